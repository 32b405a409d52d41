// Whole-project runs: one output per unit matching -module, a unit in error reported and
// skipped while the others are written, and the exit status and messages of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/diff_tools.h"

namespace {

using Words = std::vector<std::string>;

constexpr const char* kGood =
    "entity alpha is port (a : in bit); end entity;\n"
    "entity beta is port (b : out bit); end entity;\n";
constexpr const char* kBroken = "entity broken is port (a : in bit;; b : out bit); end entity;\n";
constexpr const char* kLater = "entity gamma is port (g : in bit); end entity;\n";

struct Project {
  difftest::ScratchDir dir;
  Project() {
    EXPECT_TRUE(dir.write("good.vhd", kGood));
    EXPECT_TRUE(dir.write("broken.vhd", kBroken));
    EXPECT_TRUE(dir.write("later.vhd", kLater));
    EXPECT_TRUE(dir.write("t.tmpl", "%module%:%port%\n"));
  }
  pinforge_test::RunResult run(const std::string& pattern, const std::string& output,
                               const Words& files = {"good.vhd", "broken.vhd", "later.vhd"}) {
    Words args = {"-lib", "work"};
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"-module", pattern, "-prj", "p", "-template", "t.tmpl", "-o", output});
    return pinforge_test::runPinforge(args, dir.path());
  }
};

TEST(ProjectRun, WritesEveryUnitAndSkipsTheOneInError) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  Project project;
  const pinforge_test::RunResult run = project.run("*", "docs/%module%.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(project.dir.read("docs/alpha.txt"), "alpha:a\n");
  EXPECT_EQ(project.dir.read("docs/beta.txt"), "beta:b\n");
  EXPECT_EQ(project.dir.read("docs/gamma.txt"), "gamma:g\n");
  EXPECT_NE(run.out.find("Errors in the declaration of broken"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("documented 3 of 4 units; completed with errors."), std::string::npos)
      << run.out;
}

TEST(ProjectRun, PatternSelectsAndAllGoodRunSucceeds) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  Project project;
  const pinforge_test::RunResult run = project.run("?LPHA", "%MODULE%.out");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(project.dir.read("alpha.out"), "alpha:a\n");
  EXPECT_FALSE(project.dir.exists("beta.out"));
  EXPECT_NE(run.out.find("documented 1 of 1 unit; completed successfully."), std::string::npos)
      << run.out;
}

TEST(ProjectRun, RefusesWhatCannotWork) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  Project project;
  pinforge_test::RunResult run = project.run("*", "all.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("-o must contain %module%"), std::string::npos) << run.err;
  EXPECT_FALSE(project.dir.exists("all.txt"));
  run = project.run("zz*", "%module%.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("No design unit matches -module zz*."), std::string::npos) << run.out;
  // Text the reader cannot read (a Verilog module read as VHDL) may hide a unit: the units
  // found are written, and the run still fails; so does a missing file.
  ASSERT_TRUE(
      project.dir.write("fifo.sv", "module fifo #(parameter W = 8) (input clk);\nendmodule\n"));
  for (const char* other : {"missing.vhd", "fifo.sv"}) {
    std::remove(project.dir.file("alpha.txt").c_str());
    run = project.run("*", "%module%.txt", {"good.vhd", other});
    EXPECT_EQ(run.status, 1) << other;
    EXPECT_EQ(project.dir.read("alpha.txt"), "alpha:a\n");
    EXPECT_NE(run.out.find("completed with errors."), std::string::npos) << run.out;
  }
}

}  // namespace
