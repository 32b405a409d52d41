// Designs whose unit, ports and generics have Verilog escaped or VHDL extended names, through
// the bundled templates: every output must be accepted by the tool that reads it (GHDL, Icarus,
// Python), derived names ("tb_" + unit) must be names of their own, and -g must set exactly
// the extended generic it names. A missing tool skips its check, except under CI=true.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/diff_tools.h"

namespace {

using Words = std::vector<std::string>;

constexpr const char* kVerilog =
    "module \\esc+top #(parameter \\W+ = 4) (input \\clk+i , input [\\W+ -1:0] \\d-in ,\n"
    "                                        output [3:0] q);\n"
    "  assign q = \\d-in ;\n"
    "endmodule\n";

constexpr const char* kVhdl =
    "library ieee;\nuse ieee.std_logic_1164.all;\n\n"
    "entity \\ext top\\ is\n"
    "  generic (\\Depth\\ : natural := 4; \\DEPTH\\ : natural := 2);\n"
    "  port (\\clk i\\ : in std_logic; \\d\\\\in\\ : in std_logic_vector(3 downto 0);\n"
    "        q : out std_logic_vector(3 downto 0));\n"
    "end entity;\n\n"
    "architecture rtl of \\ext top\\ is\nbegin\n  q <= \\d\\\\in\\;\nend architecture;\n";

enum class Tool { Ghdl, Icarus, Python };

struct Case {
  const char* templateName;
  bool verilog;
  Tool tool;
  const char* mustContain;  // a derived or quoted name as it has to be written
  const char* parent = "";  // declarations of a module the output is placed in, if any
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.templateName << (c.verilog ? " (Verilog)" : " (VHDL)");
}

const Case kCases[] = {
    {"verilog_instance", true, Tool::Icarus, "\\esc+top #(\n  .\\W+ (4)\n) \\u_esc+top (",
     "module parent;\n  wire \\clk+i ;\n  wire [3:0] \\d-in , q;\n"},
    {"verilog_wrapper", true, Tool::Icarus, "module \\esc+top_wrapper #("},
    {"sv_testbench", true, Tool::Icarus, "module \\tb_esc+top ;"},
    {"cocotb_test", true, Tool::Python, "    \"\\\\clk+i\",\n"},
    {"vhdl_wrapper", false, Tool::Ghdl, "end entity \\ext top_wrapper\\;"},
    {"vhdl_testbench", false, Tool::Ghdl, "architecture sim of \\tb_ext top\\ is"},
    {"cocotb_test", false, Tool::Python, "async def test_ext_top(dut):"},
};

class EscapedNames : public ::testing::TestWithParam<Case> {};

TEST_P(EscapedNames, OutputIsAcceptedByItsReader) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const Case& c = GetParam();
  difftest::ScratchDir dir;
  const std::string source = c.verilog ? "top.v" : "top.vhd";
  ASSERT_TRUE(dir.write(source, c.verilog ? kVerilog : kVhdl));
  const std::string output = std::string("out") + (c.tool == Tool::Python ? ".py" : "");
  Words args = {"-lib", "work", source, "-prj", "p", "-template", c.templateName, "-o", output};
  if (c.verilog) args.insert(args.end(), {"-lang", "verilog", "-module", "\\esc+top"});
  if (!c.verilog) args.insert(args.end(), {"-module", "\\ext top\\"});
  const pinforge_test::RunResult run = pinforge_test::runPinforge(args, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string text = dir.read(output);
  EXPECT_NE(text.find(c.mustContain), std::string::npos) << text;
  if (*c.parent != '\0') {
    ASSERT_TRUE(dir.write(output, c.parent + text + "endmodule\n"));
  }

  Words check;
  if (c.tool == Tool::Ghdl) check = {"ghdl", "-a", "--std=08", source, output};
  if (c.tool == Tool::Icarus) check = {"iverilog", "-g2012", "-o", "sim.vvp", source, output};
  if (c.tool == Tool::Python) check = {"python3", "-W", "error", "-m", "py_compile", output};
  const std::string path = difftest::findTool(check[0]);
  DIFFTEST_REQUIRE_TOOL(path, check[0]);
  check[0] = path;
  const difftest::ToolRun tool = difftest::runTool(check, dir.path());
  EXPECT_EQ(tool.status, 0) << tool.output << "\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Bundled, EscapedNames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           return difftest::fixtureTestName(row.param.templateName) +
                                  (row.param.verilog ? "_verilog" : "_vhdl");
                         });

// VHDL compares extended identifiers by their exact text, so -g must too.
TEST(EscapedNames, OverrideSetsOnlyTheExtendedGenericOfThatExactName) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  difftest::ScratchDir dir;
  ASSERT_TRUE(dir.write("top.vhd", kVhdl));
  ASSERT_TRUE(dir.write("g.tmpl", "@ITERATE@%GENERIC%@ITERATOR@=@GENERIC_VALUE@@ENDITERATE@"));
  for (const auto& [setting, status, text] :
       {std::tuple{"\\Depth\\=9", 0, "\\Depth\\=9, \\DEPTH\\=2"},
        std::tuple{"\\depth\\=9", 1, "has no generic \\depth\\"}}) {
    Words args = pinforge_test::words("-lib work top.vhd -prj p -template g.tmpl -o g.txt -g");
    args.insert(args.end(), {setting, "-module", "\\ext top\\"});
    const pinforge_test::RunResult run = pinforge_test::runPinforge(args, dir.path());
    EXPECT_EQ(run.status, status) << run.out << run.err;
    if (status == 0) {
      EXPECT_EQ(dir.read("g.txt"), text);
    } else {
      EXPECT_NE((run.out + run.err).find(text), std::string::npos) << run.out << run.err;
    }
  }
}

}  // namespace
