// Holds the reader's record fields against GHDL: a probe architecture of the stream slice
// fixture reports each leaf field's bounds as GHDL elaborates them, with the same generic
// values the reader was given, and the two lists must agree leaf for leaf.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/diff_tools.h"
#include "vhdl_read.h"

namespace {

using namespace difftest;
using Overrides = std::vector<std::pair<std::string, std::string>>;

// The probe line of one leaf: its bounds when it has a range (an integer subtype through
// 'subtype), else a comparison that only analyses when the field exists and is scalar.
std::string probeLine(size_t index, const std::string& path, const ScanPort& leaf) {
  const std::string head = "    report \"F|" + std::to_string(index) + "|\" & ";
  if (!leaf.hasRange()) return head + "boolean'image(" + path + " = " + path + ");\n";
  if (leaf.kind() == ScanPort::Kind::Integer)
    return head + "integer'image(" + path + "'subtype'left) & \" to \" & integer'image(" + path +
           "'subtype'right);\n";
  return head + "integer'image(" + path + "'left) & \"|\" & integer'image(" + path +
         "'right) & \"|\" & boolean'image(" + path + "'ascending);\n";
}

// What GHDL's report line says, in the words of vhdl_test::rangeWords.
std::string theirRange(const std::string& report) {
  static const std::regex array(R"((-?[0-9]+)\|(-?[0-9]+)\|(true|false))");
  std::smatch m;
  if (std::regex_match(report, m, array))
    return m[1].str() + (m[3] == "true" ? " to " : " downto ") + m[2].str();
  return report == "true" ? "-" : report;
}

class RecordFieldsGhdl : public testing::TestWithParam<Overrides> {};

TEST_P(RecordFieldsGhdl, LeavesMatchGhdl) {
  const std::string ghdl = findTool("ghdl");
  DIFFTEST_REQUIRE_TOOL(ghdl, "ghdl");
  vhdl_test::Input input{
      {{"work", "rec_stream_pkg.vhd", true}, {"work", "rec_stream_units.vhd", true}},
      "rec_stream_slice"};
  input.settings.genericOverrides = GetParam();
  const vhdl_test::Read read = vhdl_test::read(input);
  ASSERT_TRUE(read.found);

  std::string probe = "architecture probe of rec_stream_slice is\nbegin\n  process\n  begin\n";
  std::vector<std::string> ours;
  for (const ScanPort& port : read.unit.ports)
    for (const ScanField& field : port.fields()) {
      std::string path = port.name();
      for (const std::string& name : field.path) path += "." + name;
      probe += probeLine(ours.size(), path, field.leaf);
      ours.push_back(path + " " + vhdl_test::rangeWords(field.leaf));
    }
  probe += "    wait;\n  end process;\nend architecture;\n";
  ASSERT_EQ(ours.size(), 27u);

  ScratchDir dir;
  ASSERT_TRUE(dir.write("probe.vhd", probe));
  auto run = [&](const std::string& command, const std::vector<std::string>& rest) {
    std::vector<std::string> args{ghdl, command, "--std=08", "--workdir=" + dir.path()};
    args.insert(args.end(), rest.begin(), rest.end());
    return runTool(args, dir.path());
  };
  for (const char* file : {"rec_stream_pkg.vhd", "rec_stream_units.vhd"}) {
    const ToolRun analysis = run("-a", {vhdl_test::fixture(file)});
    ASSERT_EQ(analysis.status, 0) << analysis.output;
  }
  const ToolRun analysis = run("-a", {dir.file("probe.vhd")});
  ASSERT_EQ(analysis.status, 0) << analysis.output << probe;
  std::vector<std::string> args{"rec_stream_slice", "probe"};
  for (const auto& [name, value] : GetParam()) args.push_back("-g" + name + "=" + value);
  const ToolRun elaboration = run("--elab-run", args);
  ASSERT_EQ(elaboration.status, 0) << elaboration.output;

  std::vector<std::string> theirs(ours.size(), "nothing reported");
  static const std::regex line(R"(\(report note\): F\|([0-9]+)\|([^\n]*))");
  for (std::sregex_iterator it(elaboration.output.begin(), elaboration.output.end(), line), end;
       it != end; ++it) {
    const size_t index = std::stoul((*it)[1]);
    if (index < ours.size()) {
      const std::string& path = ours[index].substr(0, ours[index].find(' '));
      theirs[index] = path + " " + theirRange((*it)[2]);
    }
  }
  EXPECT_EQ(ours, theirs);
}

INSTANTIATE_TEST_SUITE_P(Generics, RecordFieldsGhdl,
                         testing::Values(Overrides{}, Overrides{{"DATA_W", "64"}},
                                         Overrides{{"data_w", "8"}}));

}  // namespace
