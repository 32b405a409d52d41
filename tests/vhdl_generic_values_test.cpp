// User generic values of VHDL-2008 designs through the program: a logic vector for an
// unconstrained generic, written as a string, a bit-string literal or bare as simulators take
// it, sizes every port it reaches; a record value is evaluated as its generic's type; one the
// reader cannot evaluate is written as given unless a width needs it. Each instance, placed in
// a parent that declares the signals vhdl_signals writes, must elaborate with GHDL, which fails
// on any width that disagrees with the value.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/diff_tools.h"

namespace {

using Words = std::vector<std::string>;

struct Case {
  const char* label;
  Words design;              // design files (in tests/fixtures/vhdl), -module and -g
  const char* instance;      // what the instance must say
  const char* message = "";  // what the run must print on standard error, if anything
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

const Words kCrc = {"diff_crc_pkg.vhd", "diff_crc.vhd", "-module", "diff_crc"};
const Words kStream = {"diff_stream_cfg_pkg.vhd", "diff_stream_cfg.vhd", "-module",
                       "diff_stream_cfg"};

Words with(Words design, const Words& more) {
  design.insert(design.end(), more.begin(), more.end());
  return design;
}

const Case kCases[] = {
    {"BareLogicVector", with(kCrc, {"-g", "Polynomial_g=10011", "-g", "InitialValue_g=1"}),
     "Polynomial_g => \"10011\",\n    InitialValue_g => \"1\","},
    {"BitStringLiterals",
     with(kCrc,
          {"-g", "Polynomial_g=x\"1F\"", "-g", "XorOutput_g=b\"1_01\"", "-g", "DataWidth_g=12"}),
     "Polynomial_g => x\"1F\",\n    InitialValue_g => x\"FF\",\n    XorOutput_g => b\"1_01\","},
    {"RecordAggregate", with(kStream, {"-g", "Cfg_g=(data_width => 16, burst => 4)"}),
     "Cfg_g => (data_width => 16, burst => 4),"},
    {"ValueNoWidthNeeds", with(kStream, {"-g", "Opts_g=make_opts(4)"}), "Opts_g => make_opts(4)",
     "warning: -g Opts_g: cannot evaluate the value: function 'make_opts' cannot be evaluated; "
     "no port width depends on it, so its text is used as given"},
};

class VhdlGenericValues : public ::testing::TestWithParam<Case> {};

TEST_P(VhdlGenericValues, InstanceElaboratesWithTheValue) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const Case& c = GetParam();
  difftest::ToolBench bench;
  ASSERT_TRUE(bench.copyFixtures("/tests/fixtures/vhdl"));
  Words args = with(c.design, {"-prj", "p"});
  const std::string instance = bench.generate(args, "vhdl_instance", "instance.txt");
  EXPECT_NE(instance.find(c.instance), std::string::npos) << instance;
  const pinforge_test::RunResult run = pinforge_test::runPinforge(
      with({"-lib", "work"}, with(args, {"-template", "vhdl_signals", "-o", "signals.txt"})),
      bench.dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  ASSERT_TRUE(bench.dir.write("context.tmpl", "%context%\n"));
  ASSERT_TRUE(bench.dir.write(
      "parent.vhd", bench.generate(args, "context.tmpl", "context.txt") +
                        "\nentity parent is\nend entity;\n\narchitecture a of parent is\n" +
                        bench.dir.read("signals.txt") + "begin\n" + instance + "end;\n"));
  bench.expectRuns({"ghdl", "-a", "--std=08", c.design[0], c.design[1], "parent.vhd"});
  bench.expectRuns({"ghdl", "-r", "--std=08", "parent", "--stop-time=0ns"});
  if (!bench.missingTool.empty()) GTEST_SKIP() << bench.missingTool << " is not installed";
}

INSTANTIATE_TEST_SUITE_P(Cases, VhdlGenericValues, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           return std::string(row.param.label);
                         });

// A value a width needs stays an error: the widths cannot be written without it.
TEST(VhdlGenericValues, UnevaluatedValueAWidthNeedsFailsTheRun) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  difftest::ToolBench bench;
  ASSERT_TRUE(bench.copyFixtures("/tests/fixtures/vhdl"));
  const pinforge_test::RunResult run = pinforge_test::runPinforge(
      with({"-lib", "work"}, with(kStream, {"-g", "Cfg_g=make_cfg(16, 4)", "-prj", "p", "-template",
                                            "vhdl_instance", "-o", "i.txt"})),
      bench.dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("-g Cfg_g:1:1: error: -g Cfg_g: cannot evaluate the value: function "
                         "'make_cfg' cannot be evaluated\n"),
            std::string::npos)
      << run.err;
}

}  // namespace
