// The language printers on their own: every literal kind of each language written in the
// other, the port types both ways and with evaluated bounds, and the refusals that keep a
// translation from writing text that looks right and is not. The rows are in
// language_printer_cases.txt; the cases that need more than a type and a value are here.
#include "engine/language_printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/case_file.h"

namespace {

/// The fields of a row, split at "|" with the blanks around each one dropped.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> result;
  // Each pass takes the text up to the next bar, or the rest of the line once find returns npos,
  // which also ends the loop; so "a | b" gives two fields and a line with no bar gives one.
  for (size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
    end = line.find('|', at);
    const std::string field = line.substr(at, end == std::string::npos ? end : end - at);
    const size_t first = field.find_first_not_of(' ');
    // Only spaces are trimmed: a field of spaces alone becomes empty, and in " x y " the first
    // non-space is at 1 and the last at 3, leaving "x y".
    result.push_back(first == std::string::npos
                         ? ""
                         : field.substr(first, field.find_last_not_of(' ') - first + 1));
  }
  return result;
}

/// A port record of the declared type, kind name and range ("7 downto 0", "0 to 3", "-");
/// the kind "PackedArray" is a packed array of structs or enums, and a kind followed by
/// " signed" has signed values, as the reader tells.
PortRecord port(const std::string& type, const std::string& kind, const std::string& range) {
  using K = PortTypeKind;
  // Kind names are matched exactly against the word before the first blank; a kind not listed here
  // leaves m_Kind untouched.
  const std::pair<const char*, PortTypeKind> kinds[] = {{"Bit", K::Bit},
                                                        {"BitVector", K::BitVector},
                                                        {"Integer", K::Integer},
                                                        {"Record", K::Record},
                                                        {"Array", K::Array},
                                                        {"Enum", K::Enum},
                                                        {"Interface", K::Interface}};
  std::optional<PortRecord::DeclaredRange> bounds;
  if (range != "-") {
    const size_t blank = range.find(' ');
    const bool ascending = range.find(" to ") != std::string::npos;
    // The left bound is the text before the first blank and the right bound the text from the last
    // blank on, whose leading blank stoi skips: "7 downto 0" gives 7, 0 and descending, while "0
    // to 3" gives 0, 3 and ascending.
    bounds = {std::stoi(range.substr(0, blank)), std::stoi(range.substr(range.rfind(' '))),
              ascending};
  }
  PortRecord record("p", bounds ? bounds->left : -1, bounds ? bounds->right : -1, 'I');
  record.m_DeclaredType = type;
  record.m_Signed = kind.ends_with(" signed");
  // This is the word before the first blank, so "Integer signed" matches Integer; "PackedArray"
  // and "Enum:..." match no entry in the table and are set below.
  const std::string bare = kind.substr(0, kind.find(' '));
  for (const auto& [name, value] : kinds)
    if (bare == name) record.m_Kind = value;
  if (kind == "PackedArray") {
    record.m_Kind = K::Array;
    record.m_PackedArray = true;
  }
  record.m_DeclaredRange = bounds;
  // "Enum:A,B,C": an enumeration whose literals the reader knows.
  if (kind.starts_with("Enum:")) {
    record.m_Kind = K::Enum;
    ScanLayout layout;
    // Starting at 5 skips "Enum:", so "Enum:A,B,C" gives the literals A, B and C.
    for (size_t at = 5, end = 0; end != std::string::npos; at = end + 1) {
      end = kind.find(',', at);
      layout.literals.push_back(kind.substr(at, end == std::string::npos ? end : end - at));
    }
    record.m_Layout = std::make_shared<const ScanLayout>(std::move(layout));
  }
  return record;
}

/// `printed` against the row's last fields: the text expected, or "!" and part of the refusal.
void expectPrinted(const std::vector<Printed>& printed, const std::vector<std::string>& expected) {
  std::string problems;
  // The problems of all parts are joined, so a refusal by either printer of a pair satisfies a "!"
  // row.
  for (const Printed& part : printed) problems += part.problem;
  if (expected.back().starts_with("!")) {
    // substr(2) drops the "!" and the one character after it, and the rest must appear somewhere
    // in the joined problems.
    EXPECT_NE(problems.find(expected.back().substr(2)), std::string::npos) << problems;
    return;
  }
  EXPECT_EQ(problems, "");
  // Texts are compared part by part, in the order the parts were passed.
  for (size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(printed[i].text, expected[i]);
}

TEST(LanguagePrinter, Cases) {
  std::vector<pinforge_test::CaseBlock> cases;
  ASSERT_TRUE(pinforge_test::readCaseFile("tests/engine/language_printer_cases.txt", cases));
  size_t rows = 0;
  for (const pinforge_test::CaseBlock& c : cases) {
    for (const pinforge_test::CaseSection& section : c.sections) {
      // A section's directive names the printer its rows go through, and each line of its text is
      // one row.
      const std::string& printer = section.directive;
      for (size_t at = 0, end = 0; at < section.text.size(); at = end + 1, ++rows) {
        end = section.text.find('\n', at);
        const std::string line = section.text.substr(at, end - at);
        SCOPED_TRACE(c.label + ": " + line);
        const std::vector<std::string> f = fields(line);
        // The first two fields are inputs and the rest are the expected result, one field per
        // printed part.
        const std::vector<std::string> expected(f.begin() + 2, f.end());
        // The generic is named P, and the row's second field fills both of its value fields; only
        // the "verilog type generic" directive makes it a type generic.
        const GenericRecord g{
            "P", f[0], f[1], f[1],
            printer == "verilog type generic" ? GenericKind::Type : GenericKind::Constant};
        if (printer == "vhdl generic") {
          expectPrinted({vhdlGenericType(g), vhdlGenericValue(g, f[1])}, expected);
        } else if (printer == "verilog generic" || printer == "verilog type generic") {
          expectPrinted({verilogGenericType(g), verilogGenericValue(g, f[1], true)}, expected);
        } else if (printer.starts_with("name ")) {
          const std::string language = printer.substr(5);
          // For a name row, the second field is the exact text identifierProblem must return; any
          // language other than vhdl or verilog is taken as SystemVerilog.
          EXPECT_EQ(
              identifierProblem(f[0], language == "vhdl"      ? OutputLanguage::Vhdl
                                      : language == "verilog" ? OutputLanguage::Verilog
                                                              : OutputLanguage::SystemVerilog),
              f[1]);
        } else {
          // A port row has exactly four fields: type, kind, range and the expected text.
          ASSERT_EQ(f.size(), 4u);
          const PortRecord p = port(f[0], f[1], f[2]);
          // An unknown directive becomes a problem, so the row fails unless it expects that
          // refusal.
          const Printed printed =
              printer == "vhdl port"             ? vhdlPortType(p, false)
              : printer == "vhdl port flattened" ? vhdlPortType(p, true)
              : printer == "verilog port"        ? verilogPortType(p, true)
              : printer == "verilog port wire"   ? verilogPortType(p, false)
              : printer == "evaluated vhdl"      ? evaluatedPortType(p, DesignLanguage::Vhdl)
              : printer == "evaluated verilog"   ? evaluatedPortType(p, DesignLanguage::Verilog)
                                                 : Printed{"", "no printer is named " + printer};
          expectPrinted({printed}, {f[3]});
        }
      }
    }
  }
  // This keeps an empty or cut-short case file from passing with nothing checked.
  EXPECT_GT(rows, 70u) << "too few rows were read";
}

TEST(LanguagePrinter, WhatARowCannotSay) {
  // These generics need fields a row does not hold, such as an array dimension, or they are
  // printed with SystemVerilog turned off.
  const GenericRecord array{"LUT", "int", "'{1, 2}", "'{1, 2}", GenericKind::Constant, "[2]"};
  EXPECT_NE(vhdlGenericType(array).problem.find("LUT cannot be written in VHDL: it is a parameter "
                                                "array"),
            std::string::npos);
  GenericRecord fill{"F", "std_logic_vector(7 downto 0)", "(others => '1')", "(others => '1')"};
  // The width comes from the declared range: 7 downto 0 is eight bits, each set to the others
  // value '1'.
  EXPECT_EQ(verilogGenericValue(fill, fill.m_Value, false).text, "8'b11111111");
  GenericRecord delay{"D", "time", "1 ns", "1 ns"};
  EXPECT_NE(verilogGenericValue(delay, delay.m_Value, false).problem.find("needs a SystemVerilog"),
            std::string::npos);
  GenericRecord big{"B", "integer", "", "4294967296"};
  // 4294967296 is 2 to the 32nd, beyond 32 bits, so the signed literal is written 64 bits wide.
  EXPECT_EQ(verilogGenericValue(big, big.m_Value, true).text, "64'sd4294967296");
  GenericRecord type{"T", "", "", "", GenericKind::Type};
  EXPECT_NE(verilogGenericType(type).problem.find("T cannot be written in Verilog: it is a "
                                                  "VHDL-2008 generic type"),
            std::string::npos);
  const GenericRecord given{"T", "", "", "std_logic_vector(7 downto 0)", GenericKind::Type};
  EXPECT_NE(verilogGenericValue(given, given.m_Value, false).problem.find("needs a SystemVerilog"),
            std::string::npos);
  PortRecord mode("m", -1, -1, 'I');
  mode.m_DeclaredType = "mode_t";
  mode.m_Kind = PortTypeKind::Enum;
  ScanLayout literals;
  literals.literals = {"IDLE", "RUN", "DONE"};
  mode.m_Layout = std::make_shared<const ScanLayout>(literals);
  // Each literal is numbered by its position in the layout, starting from 0.
  EXPECT_EQ(positionEncoding(mode), "IDLE=0, RUN=1, DONE=2");
  mode.m_Kind = PortTypeKind::Array;
  // The literals alone are not enough; a port of another kind gets an empty encoding.
  EXPECT_EQ(positionEncoding(mode), "");
  PortRecord unknown("u", -1, -1, 'I');
  unknown.m_DeclaredType = "std_logic_vector(N - 1 downto 0)";
  unknown.m_Kind = PortTypeKind::BitVector;
  // A range that could not be evaluated makes every port printer ask for one rather than print a
  // guess.
  unknown.setRangeUnknown("N has no value");
  EXPECT_TRUE(vhdlPortType(unknown, false).needsRange);
  EXPECT_TRUE(verilogPortType(unknown, true).needsRange);
  EXPECT_TRUE(evaluatedPortType(unknown, DesignLanguage::Vhdl).needsRange);
}

}  // namespace
