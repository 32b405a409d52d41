// A unit's name becomes part of a path only through pathComponentOf, so the pattern's folder
// is the boundary of everything a project run writes.
#include "unit_file_names.h"

#include <array>

#include "pinforge/ascii.h"

namespace {

constexpr std::string_view kModuleWord = "%module%";
constexpr std::string_view kLibraryWord = "%library%";

/// True when `text` at `at` holds `word` (lowercase) in any letter case.
bool wordAt(std::string_view text, size_t at, std::string_view word) {
  return text.size() - at >= word.size() && equalsIgnoringCase(text.substr(at, word.size()), word);
}

/// Windows opens these as devices whatever extension follows, in any folder.
bool isWindowsDeviceName(std::string_view stem) {
  constexpr std::array<std::string_view, 4> kDevices = {"con", "prn", "aux", "nul"};
  for (std::string_view device : kDevices)
    if (equalsIgnoringCase(stem, device)) return true;
  return stem.size() == 4 &&
         (equalsIgnoringCase(stem.substr(0, 3), "com") ||
          equalsIgnoringCase(stem.substr(0, 3), "lpt")) &&
         stem[3] >= '0' && stem[3] <= '9';
}

}  // namespace

std::string pathComponentOf(std::string_view name, bool vhdl) {
  if (name.starts_with('\\')) {
    name.remove_prefix(1);
    if (vhdl && name.ends_with('\\')) name.remove_suffix(1);
  }
  std::string component(name);
  for (char& c : component)
    if (!isAsciiWordChar(c) && c != '-' && c != '.' && c != '$') c = '_';
  if (component.empty()) return "_";
  if (component.front() == '.') component.front() = '_';
  if (component.back() == '.') component.back() = '_';
  const size_t dot = component.find('.');
  if (isWindowsDeviceName(std::string_view(component).substr(0, dot)))
    component.insert(dot == std::string::npos ? component.size() : dot, 1, '_');
  return component;
}

std::string outputNameFor(std::string_view pattern, std::string_view unit, std::string_view library,
                          bool vhdl) {
  std::string name;
  for (size_t at = 0; at < pattern.size();) {
    if (wordAt(pattern, at, kModuleWord)) {
      name += pathComponentOf(unit, vhdl);
      at += kModuleWord.size();
    } else if (wordAt(pattern, at, kLibraryWord)) {
      name += pathComponentOf(library, vhdl);
      at += kLibraryWord.size();
    } else {
      name += pattern[at++];
    }
  }
  return name;
}

bool namesEachUnit(std::string_view pattern) {
  for (size_t at = 0; at < pattern.size(); ++at)
    if (wordAt(pattern, at, kModuleWord)) return true;
  return false;
}
