// The flat form of record ports as the VHDL reader gives it (the cases of
// record_field_cases.txt): one leaf per field, nested records followed down, each with its
// declared type, kind and range evaluated with the unit's generics and `-g` values, and a
// field without a flat form saying why; then records too large to flatten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_file.h"
#include "vhdl_test_support.h"

namespace {

const char* kindName(ScanPort::Kind kind) {
  static const char* const names[] = {"bit",   "vector", "integer",   "record",
                                      "array", "enum",   "interface", "other"};
  return names[static_cast<int>(kind)];
}

// One line per leaf of every record port and per array of records, as record_field_cases.txt
// writes them, each leaf followed by its context where it differs from the one before; then
// the reader's messages.
std::string flattened(const vhdl_test::Read& read) {
  std::string out;
  std::string context;
  for (const ScanPort& port : read.unit.ports) {
    if (port.hasRecordElements()) out += std::string(port.name()) + " holds records\n";
    for (const ScanField& field : port.fields()) {
      std::string path = port.name();
      for (const std::string& name : field.path) path += "." + name;
      const ScanPort& leaf = field.leaf;
      const std::string range =
          leaf.rangeUnknown() ? "? " + leaf.rangeProblem() : vhdl_test::rangeOf(leaf);
      out += path + " '" + leaf.declaredType() + "' " +
             (leaf.hasRecordElements() ? "records" : kindName(leaf.kind())) + " " +
             std::to_string(leaf.direction()) + " " + range + "\n";
      if (field.context != context) out += "context " + field.context + "\n";
      context = field.context;
    }
  }
  return out + read.messages;
}

struct FieldCase {
  std::string label;
  vhdl_test::Files files;
  std::string unit = "t";
  vhdl_test::Overrides overrides;
  std::string expected;
};

std::vector<FieldCase> casesFromFile() {
  std::vector<pinforge_test::CaseBlock> blocks;
  if (!pinforge_test::readCaseFile("tests/lib/scan/vhdl/record_field_cases.txt", blocks))
    ADD_FAILURE() << "record_field_cases.txt cannot be read";
  std::vector<FieldCase> cases;
  for (const pinforge_test::CaseBlock& block : blocks) {
    FieldCase c;
    c.label = block.label;
    std::string text;
    for (const pinforge_test::CaseSection& section : block.sections) {
      const std::string& option = section.directive;
      if (option.rfind("unit ", 0) == 0) c.unit = option.substr(5);
      if (option.rfind("fixture ", 0) == 0) {
        const size_t in = option.find(" in ");
        c.files.push_back({in == std::string::npos ? "work" : option.substr(in + 4),
                           option.substr(8, in == std::string::npos ? std::string::npos : in - 8)});
      }
      if (option.rfind("-g ", 0) == 0) {
        const size_t equals = option.find('=');
        c.overrides.push_back({option.substr(3, equals - 3), option.substr(equals + 1)});
      }
      if (option == "fields")
        c.expected = section.text;
      else if (!section.text.empty())  // the text follows the options
        text = section.text;
    }
    if (!text.empty()) c.files.push_back({"work", text});
    cases.push_back(std::move(c));
  }
  return cases;
}

class RecordFields : public testing::TestWithParam<FieldCase> {};

TEST_P(RecordFields, FlattensEachRecordPort) {
  const FieldCase& c = GetParam();
  const vhdl_test::Read read = vhdl_test::read(c.files, c.unit, c.overrides);
  ASSERT_TRUE(read.found) << read.messages;
  EXPECT_EQ(flattened(read), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordFields, testing::ValuesIn(casesFromFile()),
                         vhdl_test::ByLabel());

// Seventeen levels of two fields each would be 131072 leaves: the list stops at 65536 with a
// leaf that names the port, so that no template writes a partial flat form.
TEST(RecordFieldLimits, AHugeRecordEndsWithALeafThatCannotBeWritten) {
  std::string package = "package p is\n  type r17 is record a : bit; end record;\n";
  for (int level = 16; level >= 0; --level)
    package += "  type r" + std::to_string(level) + " is record a, b : r" +
               std::to_string(level + 1) + "; end record;\n";
  package += "end package;\n";
  const vhdl_test::Read read = vhdl_test::read(
      {{"work", package}, {"work", "use work.p.all;\nentity t is port (x : in r0); end;\n"}}, "t");
  ASSERT_EQ(read.unit.ports.size(), 1u);
  const std::vector<ScanField>& fields = read.unit.ports[0].fields();
  ASSERT_EQ(fields.size(), 65537u);
  EXPECT_EQ(fields.back().leaf.rangeProblem(), "port 'x' has more than 65536 record fields");
  EXPECT_FALSE(fields[65535].leaf.rangeUnknown());
}

}  // namespace
