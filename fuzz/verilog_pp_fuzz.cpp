// libFuzzer entry for the Verilog preprocessor: the input is a small file set, served from
// memory under a folder that does not exist, so `include searches, `define/`undef, macro
// arguments and conditional blocks all run as over real files without one disk write per run.
// The first part is top.v; each line "//--- NAME" starts another file, inc/NAME, found
// through an include folder. Must never crash or hang.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pinforge/scan.h"
#include "scan/common/diagnostics.h"
#include "scan/verilog/verilog_reader.h"

namespace {

constexpr std::string_view kFileMarker = "//--- ";
constexpr size_t kMaxFiles = 8;
constexpr size_t kMaxNameLength = 32;
// Absent on disk, so every file under it is one the input made.
constexpr std::string_view kRoot = "/nonexistent-pinforge-fuzz";

struct SourcePart {
  std::string name;
  std::string text;
};

/// File names keep to a plain alphabet, so an input names only files of its own set.
std::string safeName(std::string_view wanted, size_t index) {
  std::string name;
  for (char c : wanted) {
    if (name.size() == kMaxNameLength) break;
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') name += c;
  }
  if (name.empty() || name[0] == '.') name = "f" + std::to_string(index) + ".vh";
  return name;
}

std::vector<SourcePart> splitParts(std::string_view input) {
  std::vector<SourcePart> parts{{"top.v", ""}};
  size_t at = 0;
  while (at <= input.size()) {
    size_t end = input.find('\n', at);
    std::string_view line = input.substr(at, end == std::string_view::npos ? end : end - at + 1);
    if (line.substr(0, kFileMarker.size()) == kFileMarker && parts.size() < kMaxFiles) {
      std::string_view name = line.substr(kFileMarker.size());
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.remove_suffix(1);
      parts.push_back({safeName(name, parts.size()), ""});
    } else {
      parts.back().text.append(line);
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return parts;
}

/// Unit names the text puts after "module ", for units the index may not list.
std::vector<std::string> namedModules(const std::string& text) {
  std::vector<std::string> names;
  size_t at = 0;
  while (names.size() < 4 && (at = text.find("module ", at)) != std::string::npos) {
    at += 7;
    size_t end = at;
    while (end < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
      ++end;
    std::string name(text, at, end - at);
    // A unit read once covers what reading it again would.
    if (end > at && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root(kRoot);
  const std::string includes = root + "/inc";
  // The include folder is named twice, as -I and as PINFORGE_INCLUDE, so both searches run.
  static const bool environmentSet = setenv("PINFORGE_INCLUDE", includes.c_str(), 1) == 0;
  if (!environmentSet) return 0;

  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<SourcePart> parts = splitParts(input);

  ScanSettings settings;
  settings.macros = {{"FUZZ", std::nullopt}, {"WIDTH", "8"}};
  // The top file's folder last, as the design files' folders come in a run.
  settings.includeDirectories = {includes, root};
  scan::Diagnostics diagnostics(nullptr);
  scan::verilog::VerilogReader reader(diagnostics, settings);
  const std::string top = root + "/" + parts[0].name;
  reader.addFileText(top, std::move(parts[0].text));
  for (size_t i = 1; i < parts.size(); ++i)
    reader.addFileText(includes + "/" + parts[i].name, std::move(parts[i].text));
  reader.indexFiles({{"work", top}});

  std::vector<std::string> names = namedModules(input);
  for (const ScanUnitInfo& unit : reader.listUnits())
    if (names.size() < 8) names.push_back(unit.name);
  for (const std::string& name : names) {
    if (!reader.selectUnit("work", name)) continue;
    scan::UnitDescription unit;
    // A header in error still describes what it could read: that is fuzzed too.
    (void)reader.readUnit(unit);
  }
  return 0;
}
