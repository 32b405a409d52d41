// The header-value variables (%module%, %date%, ...) and the case conversion that the case
// mode applies to every value and port text the processor writes.
#include <utility>

#include "engine/forge.h"
#include "pinforge/ascii.h"

namespace {

/// `c` in the other letter case; bytes outside A-Z and a-z as they are.
char swapCase(char c) {
  const char lower = asciiLower(c);
  return lower != c ? lower : asciiUpper(c);
}

}  // namespace

Flow Forge::writeScalarVariable(const std::string StbDataList::*value) {
  std::string copy = m_DataList->*value;
  // The module is a name of the design, which may be an escaped or extended identifier.
  if (value == &StbDataList::m_Module) return continueIf(writeName(nameInCase(std::move(copy))));
  return continueIf(writeText(applyCase(copy), false));
}

std::string& Forge::applyCase(std::string& text) const {
  switch (m_Style.m_Case) {
    case OutputStyle::INVCASE:
      return invertCase(text);
    case OutputStyle::LOWCASE:
      for (char& c : text) c = asciiLower(c);
      return text;
    case OutputStyle::UPCASE:
      for (char& c : text) c = asciiUpper(c);
      return text;
    default:
      return text;
  }
}

std::string& Forge::invertCase(std::string& text) {
  for (char& c : text) c = swapCase(c);
  return text;
}
