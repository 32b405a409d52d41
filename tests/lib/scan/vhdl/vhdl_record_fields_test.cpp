// The flat form of record ports as the VHDL reader gives it (the cases of
// record_field_cases.txt): one leaf per field, nested records followed down, each with its
// declared type, kind and range evaluated with the unit's generics and `-g` values, and a
// field without a flat form saying why; then records too large to flatten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vhdl_read.h"

namespace {

const char* kindName(const ScanPort& port) {
  return port.hasRecordElements() ? "records" : pinforge_test::kindName(port.kind());
}

// One line per leaf of every record port and per array of records, as record_field_cases.txt
// writes them, each leaf followed by its context where it differs from the one before; then
// the reader's messages.
std::string flattened(const vhdl_test::Read& read) {
  std::vector<std::string> lines;
  std::string context;
  for (const ScanPort& port : read.unit.ports) {
    if (port.hasRecordElements()) lines.push_back(std::string(port.name()) + " holds records");
    for (const ScanField& field : port.fields()) {
      std::string path = port.name();
      for (const std::string& name : field.path) path += "." + name;
      const ScanPort& leaf = field.leaf;
      lines.push_back(path + " '" + leaf.declaredType() + "' " + kindName(leaf) + " " +
                      vhdl_test::directionName(leaf.direction()) + " " +
                      vhdl_test::rangeWords(leaf));
      if (field.context != context) lines.push_back("context " + field.context);
      context = field.context;
    }
  }
  lines.insert(lines.end(), read.messages.begin(), read.messages.end());
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

class RecordFields : public testing::TestWithParam<vhdl_test::Case> {};

TEST_P(RecordFields, FlattensEachRecordPort) {
  const vhdl_test::Read read = vhdl_test::read(GetParam().input);
  ASSERT_TRUE(read.found);
  EXPECT_EQ(flattened(read), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordFields,
                         testing::ValuesIn(vhdl_test::casesFromFile("record_field_cases.txt")),
                         vhdl_test::Label());

// Seventeen levels of two fields each would be 131072 leaves: the list stops at 65536 with a
// leaf that names the port, so that no template writes a partial flat form.
TEST(RecordFieldLimits, AHugeRecordEndsWithALeafThatCannotBeWritten) {
  std::string package = "package p is\n  type r17 is record a : bit; end record;\n";
  for (int level = 16; level >= 0; --level)
    package += "  type r" + std::to_string(level) + " is record a, b : r" +
               std::to_string(level + 1) + "; end record;\n";
  package += "end package;\n";
  const vhdl_test::Read read = vhdl_test::read(
      {{{"work", package}, {"work", "use work.p.all;\nentity e is port (x : in r0); end;\n"}}});
  ASSERT_EQ(read.unit.ports.size(), 1u);
  const std::vector<ScanField>& fields = read.unit.ports[0].fields();
  ASSERT_EQ(fields.size(), 65537u);
  EXPECT_EQ(fields.back().leaf.rangeProblem(), "port 'x' has more than 65536 record fields");
  EXPECT_FALSE(fields[65535].leaf.rangeUnknown());
}

}  // namespace
