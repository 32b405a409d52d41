// The header-value variables (%module%, %date%, ...) and the case conversion that the case
// mode applies to every value and port text the processor writes.
#include <utility>

#include "engine/forge.h"

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

Flow Forge::writeScalarVariable(const std::string StbDataList::*value) {
  std::string copy = m_DataList->*value;
  // The module is a name of the design, which may be an escaped or extended identifier.
  if (value == &StbDataList::m_Module) return stopIf(writeName(nameInCase(std::move(copy))));
  return stopIf(writeText(applyCase(copy), false));
}

std::string& Forge::applyCase(std::string& text) const {
  switch (m_Case) {
    case INVCASE:
      return invertCase(text);
    case LOWCASE:
      for (char& c : text) c = toLower(c);
      return text;
    case UPCASE:
      for (char& c : text) c = toUpper(c);
      return text;
    default:
      return text;
  }
}

std::string& Forge::invertCase(std::string& text) {
  for (char& c : text) c = isUpper(c) ? toLower(c) : toUpper(c);
  return text;
}
