// The one way the Verilog reader tests read a design: fixtures and in-memory texts indexed as
// one compilation unit, one unit selected and described, and the first line of every message;
// and the loader of the case files (reader_cases.txt, description_cases.txt) they run over.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scan/common/diagnostics.h"
#include "scan/verilog/verilog_reader.h"
#include "support/case_file.h"
#include "support/scan_names.h"
#include "support/scratch_dir.h"

namespace verilog_test {

using Label = pinforge_test::CaseLabel;
using pinforge_test::sourcePath;

/// The path of `name` under tests/fixtures/verilog.
inline std::string fixture(const std::string& name) {
  return sourcePath("tests/fixtures/verilog/" + name);
}

struct Input {
  std::vector<std::string> texts;  ///< indexed after the files as "t.v", "t1.v", ...
  const char* unit = "m";
  ScanSettings settings = {};
  std::vector<std::string> files = {};  ///< paths, indexed first
};

struct Read {
  bool found = false;
  bool ok = false;  ///< readUnit's verdict
  scan::UnitDescription unit;
  std::vector<std::string> units;     ///< "library kind name file:line" of the listing
  std::vector<std::string> messages;  ///< first line of every message
  /// The parameters of the interface each interface port names, in port order.
  std::vector<std::pair<std::string, std::vector<ScanGeneric>>> interfaces;
};

/// Reads `input` with every message kept; the unit is described only when it is found.
inline Read read(const Input& input) {
  Read result;
  pinforge_test::FilePtr sink(std::tmpfile());
  if (!sink) {
    ADD_FAILURE() << "no temporary file for the reader's messages";
    return result;
  }
  {
    scan::Diagnostics diagnostics(sink.get(), 1000);
    scan::verilog::VerilogReader reader(diagnostics, input.settings);
    std::vector<scan::DesignFileEntry> files;
    for (const std::string& path : input.files) files.push_back({"work", path});
    if (!files.empty()) reader.indexFiles(files);
    for (size_t i = 0; i < input.texts.size(); ++i)
      reader.indexText(i == 0 ? "t.v" : "t" + std::to_string(i) + ".v", input.texts[i], "work");
    result.found = reader.selectUnit("work", input.unit);
    if (result.found) result.ok = reader.readUnit(result.unit);
    for (const ScanPort& port : result.unit.ports)
      if (port.direction() == ScanPort::InterfacePort)
        result.interfaces.emplace_back(port.typeName(),
                                       reader.interfaceParameters("work", port.typeName()));
    for (const ScanUnitInfo& info : reader.listUnits())
      result.units.push_back(pinforge_test::unitLine(info));
  }
  result.messages = pinforge_test::messageHeads(pinforge_test::readBack(sink.get()));
  return result;
}

/// "[left:right]", or "" for a port without a range.
inline std::string bounds(const ScanPort& port) {
  if (!port.hasRange()) return "";
  int64_t left = 0;
  int64_t right = 0;
  port.getBounds(left, right);
  return "[" + std::to_string(left) + ":" + std::to_string(right) + "]";
}

using pinforge_test::directionName;

/// "in byte a[7:0]": direction, type name when there is one, name and bounds, then " asc" for
/// ascending bounds and " ?" with the reason for a range that cannot be evaluated.
inline std::string portText(const ScanPort& port) {
  std::string text = directionName(port.direction()) + std::string(" ") + port.typeName();
  text += (text.back() == ' ' ? "" : " ") + std::string(port.name()) + bounds(port);
  if (port.hasRange() && port.isAscending()) text += " asc";
  if (port.rangeUnknown()) text += " ? " + port.rangeProblem();
  return text;
}

/// One design read and what it must give; "outcome" is in the form of the suite it is in.
struct Case {
  std::string label;
  std::vector<std::string> texts;
  std::string outcome;
  ScanSettings settings = {};
  std::vector<std::string> files = {};
  std::string unit = "m";

  Input input() const { return {texts, unit.c_str(), settings, files}; }
};

/// A failing case is named by its label, not dumped byte by byte.
inline void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

/// The cases of `name` in this folder, a file whose first lines describe its format; one
/// failing case when the file cannot be read.
inline std::vector<Case> casesFromFile(const std::string& name) {
  std::vector<Case> cases = pinforge_test::casesOf<Case>(
      "tests/lib/scan/verilog/" + name, &Case::outcome,
      [](Case& c, const std::string& option, std::string* into) -> std::string* {
        const size_t equals = option.find('=');
        const std::string value = option.substr(std::min(equals + 1, option.size()));
        if (option.empty() || option == "next file") return &c.texts.emplace_back();
        if (option == "outcome") return &c.outcome;
        if (option.starts_with("unit ")) {
          c.unit = option.substr(5);
        } else if (option.starts_with("fixture ")) {
          c.files.push_back(fixture(option.substr(8)));
        } else if (option.starts_with("-g ")) {
          c.settings.genericOverrides.emplace_back(option.substr(3, equals - 3), value);
        } else if (option.starts_with("-D ")) {
          c.settings.macros.emplace_back(
              option.substr(3, equals - 3),
              equals == std::string::npos ? std::nullopt : std::optional<std::string>(value));
        } else {
          return nullptr;
        }
        return into;
      });
  for (Case& c : cases) {
    // The outcome's lines are joined, not ended, by line breaks.
    if (c.outcome.ends_with('\n')) c.outcome.pop_back();
    if (c.texts == std::vector<std::string>{""}) c.texts.clear();
  }
  return cases;
}

/// "ok" or "bad" (readUnit's verdict), each port's text after "; ", then each message on a
/// line of its own.
inline std::string outcome(const Read& result) {
  std::string out = result.ok ? "ok" : "bad";
  for (const ScanPort& port : result.unit.ports) out += "; " + portText(port);
  for (const std::string& message : result.messages) out += "\n" + message;
  return out;
}

}  // namespace verilog_test
