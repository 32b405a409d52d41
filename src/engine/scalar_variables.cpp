// The header-value variables (%module%, %date%, ...) and the case conversion that the case
// mode applies to every value and port text the processor writes.
#include <utility>

#include "engine/forge.h"
#include "engine/keyword_table.h"
#include "pinforge/ascii.h"

namespace {

/// `c` in the other letter case; bytes outside A-Z and a-z as they are.
char swapCase(char c) {
  const char lower = asciiLower(c);
  return lower != c ? lower : asciiUpper(c);
}

}  // namespace

bool Forge::writeScalarVariable(int index) {
  const StbDataList& data = *m_DataList;
  const std::string* value = &data.m_Ver;
  switch (index) {
    case kKwDate:
      value = &data.m_Date;
      break;
    case kKwDesign:
    case kKwProject:
      value = &data.m_Project;
      break;
    case kKwExt:
      value = &data.m_Ext;
      break;
    case kKwFileName:
      value = &data.m_FileName;
      break;
    case kKwModule:
      value = &data.m_Module;
      break;
    case kKwTitle:
      value = &data.m_Title;
      break;
    case kKwTool:
      value = &data.m_Tool;
      break;
    default:
      break;
  }
  std::string copy = *value;
  if (index == kKwModule) return writeName(nameInCase(std::move(copy)));
  return writeText(applyCase(copy), false);
}

std::string& Forge::applyCase(std::string& text) const {
  switch (m_Case) {
    case INVCASE:
      return invertCase(text);
    case LOWCASE:
      for (char& c : text) c = asciiLower(c);
      return text;
    case UPCASE:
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
