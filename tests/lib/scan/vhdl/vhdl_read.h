// The one way the VHDL reader tests read a design: fixtures and in-memory texts indexed in
// their libraries, one unit selected and described, and the first line of every message; and
// the loader of the case files (reader_cases.txt, description_cases.txt) they run over.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"
#include "scan/vhdl/vhdl_reader.h"
#include "support/case_file.h"
#include "support/scan_names.h"
#include "support/scratch_dir.h"

namespace vhdl_test {

using Label = pinforge_test::CaseLabel;
using pinforge_test::sourcePath;

/// The path of `name` under tests/fixtures/vhdl.
inline std::string fixture(const std::string& name) {
  return sourcePath("tests/fixtures/vhdl/" + name);
}

/// A design file in `library`: the fixture named `text`, or `text` itself, indexed as "t.vhd",
/// "t1.vhd", ... in the order of the texts.
struct File {
  std::string library = "work";
  std::string text;
  bool isFixture = false;
};

struct Input {
  std::vector<File> files;  ///< indexed in this order
  std::string unit = "e";
  ScanSettings settings = {};
};

struct Read {
  bool found = false;
  bool ok = false;  ///< readUnit's verdict
  scan::UnitDescription unit;
  std::vector<std::string> units;     ///< "library kind name file:line" of the listing
  std::vector<std::string> messages;  ///< first line of every message, fixture paths cut
};

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

/// Reads `input` with every message kept. The unit is looked up in work, then in the other
/// libraries in the order the files name them, and described when it is found.
inline Read read(const Input& input) {
  Read result;
  pinforge_test::FilePtr sink(std::tmpfile());
  if (!sink) {
    ADD_FAILURE() << "no temporary file for the reader's messages";
    return result;
  }
  {
    scan::Diagnostics diagnostics(sink.get());
    scan::vhdl::VhdlReader reader(diagnostics, input.settings);
    std::vector<std::string> libraries{"work"};
    size_t texts = 0;
    for (const File& file : input.files) {
      if (file.isFixture) {
        reader.indexFiles({{file.library, fixture(file.text)}});
      } else {
        const std::string name = texts == 0 ? "t.vhd" : "t" + std::to_string(texts) + ".vhd";
        reader.indexSource(scan::SourceBuffer::fromText(name, file.text), file.library);
        ++texts;
      }
      libraries.push_back(file.library);
    }
    for (const std::string& library : libraries)
      if (!result.found) result.found = reader.selectUnit(library, input.unit);
    if (result.found) result.ok = reader.readUnit(result.unit);
    for (const ScanUnitInfo& info : reader.listUnits())
      result.units.push_back(pinforge_test::unitLine(info));
  }
  std::string log = pinforge_test::readBack(sink.get());
  replaceAll(log, fixture(""), "");
  result.messages = pinforge_test::messageHeads(log);
  return result;
}

/// "(7 downto 0)" or "(0 to 7)"; "" for a port without a range.
inline std::string bounds(const ScanPort& port) {
  if (!port.hasRange()) return "";
  int64_t left = 0;
  int64_t right = 0;
  port.getBounds(left, right);
  return "(" + std::to_string(left) + (port.isAscending() ? " to " : " downto ") +
         std::to_string(right) + ")";
}

/// "31 downto 0", "-" for a port without a range, "? " and the reason for one that cannot be
/// evaluated.
inline std::string rangeWords(const ScanPort& port) {
  if (port.rangeUnknown()) return "? " + port.rangeProblem();
  const std::string text = bounds(port);
  return text.empty() ? "-" : text.substr(1, text.size() - 2);
}

using pinforge_test::directionName;

/// "in std_logic_vector d(7 downto 0) @3": direction, type name, name, bounds and line, with
/// " ?" and the reason after a range that cannot be evaluated.
inline std::string portText(const ScanPort& port) {
  std::string text = directionName(port.direction()) + (" " + std::string(port.typeName())) + " " +
                     port.name() + bounds(port) + " @" + std::to_string(port.sourceLine());
  if (port.rangeUnknown()) text += " ? " + port.rangeProblem();
  return text;
}

/// One design read and what it must give; "outcome" is in the form of the suite it is in.
struct Case {
  std::string label;
  Input input;
  std::string outcome;
};

/// A failing case is named by its label, not dumped byte by byte.
inline void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

/// The cases of `name` in this folder, a file whose first lines describe its format; one
/// failing case when the file cannot be read.
inline std::vector<Case> casesFromFile(const std::string& name) {
  std::vector<Case> cases = pinforge_test::casesOf<Case>(
      "tests/lib/scan/vhdl/" + name, &Case::outcome,
      [](Case& c, const std::string& option, std::string* into) -> std::string* {
        std::vector<File>& files = c.input.files;
        const size_t equals = option.find('=');
        if (option.empty() || option == "next file")
          return &files.emplace_back(File{files.empty() ? "work" : files.back().library, ""}).text;
        if (option == "outcome") return &c.outcome;
        if (option.starts_with("library ")) {
          files.back().library = option.substr(8);
        } else if (option.starts_with("unit ")) {
          c.input.unit = option.substr(5);
        } else if (option.starts_with("fixture ")) {
          // Read where it stands among the texts; the text being written goes on after it.
          files.insert(files.end() - 1, File{files.back().library, option.substr(8), true});
          return &files.back().text;
        } else if (option.starts_with("-g ") && equals != std::string::npos) {
          c.input.settings.genericOverrides.emplace_back(option.substr(3, equals - 3),
                                                         option.substr(equals + 1));
        } else {
          return nullptr;
        }
        return into;
      });
  for (Case& c : cases) {
    // The outcome's lines are joined, not ended, by line breaks.
    if (c.outcome.ends_with('\n')) c.outcome.pop_back();
    std::erase_if(c.input.files, [](const File& f) { return !f.isFixture && f.text.empty(); });
  }
  return cases;
}

/// "ok" or "bad" (readUnit's verdict; "not found" without the unit), each port's text after
/// "; ", then each message on a line of its own.
inline std::string outcome(const Read& result) {
  std::string out = !result.found ? "not found" : result.ok ? "ok" : "bad";
  for (const ScanPort& port : result.unit.ports) out += "; " + portText(port);
  for (const std::string& message : result.messages) out += "\n" + message;
  return out;
}

}  // namespace vhdl_test
