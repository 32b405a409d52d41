// Design files named by filelists and standard input, through the program: variables from the
// environment (and the error for an unset one), +define+ and +incdir+ reaching the reader, a
// list of more files than the command line may hold, and standard input named by -stdin-name,
// whose extension picks the language and whose folder is searched for includes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

using namespace pinforge_test;

// The DEPTH macro comes from the included defs.svh and W from a define. Each test supplies both,
// so the top module's range and parameter can be evaluated.
const char* kTop =
    "`include \"defs.svh\"\n"
    "module top #(parameter N = `DEPTH) (input [`W-1:0] d, output [N-1:0] q);\n"
    "endmodule\n";

TEST(DesignSources, FilelistVariablesComeFromTheEnvironment) {
  // Tests that run the built program skip when its path is not given in the environment.
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  ASSERT_TRUE(dir.makeDir("rtl"));
  ASSERT_TRUE(dir.makeDir("inc"));
  ASSERT_TRUE(dir.write("rtl/top.v", kTop));
  ASSERT_TRUE(dir.write("inc/defs.svh", "`define DEPTH 3\n"));
  // The list uses both the $ROOT and ${ROOT} forms. The incdir lets the include find inc/defs.svh,
  // and W=5 is defined on the list rather than in a file.
  ASSERT_TRUE(dir.write("l.f", "+incdir+$ROOT/inc +define+W=5\n${ROOT}/rtl/top.v\n"));
  const std::vector<std::string> args = {"-f", "l.f", "-module", "top", "--describe"};
  // ROOT is set only in the child's environment, so its expansion must come from there.
  const RunResult run = runPinforge(args, dir.path(), {{"ROOT", dir.path()}});
  EXPECT_EQ(run.status, 0) << run.err;
  // The default is kept as written ("`DEPTH"), while the value is 3 from the included file.
  EXPECT_NE(run.out.find(R"("name": "N", "type": "", "default": "`DEPTH", "value": "3")"),
            std::string::npos)
      << run.out;
  // The left bound is 4 because `W-1 with W=5 gives 4.
  EXPECT_NE(run.out.find(R"("name": "d", "direction": "in", "type": "[`W-1:0]", "left": 4)"),
            std::string::npos)
      << run.out;
}

TEST(DesignSources, AnUnsetVariableNamesTheListAndLine) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  ASSERT_TRUE(dir.write("l.f", "// the core\n  ${PINFORGE_TEST_NOT_SET}/top.v\n"));
  const RunResult run = runPinforge(
      {"-f", "l.f", "-module", "top", "-prj", "p", "-template", "t", "-o", "o.txt"}, dir.path());
  // A filelist error exits with status 1 and writes no output file, even though every other option
  // was given.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "l.f:2:3: error: environment variable PINFORGE_TEST_NOT_SET is not set; set it before "
            "the run\n"
            "    ${PINFORGE_TEST_NOT_SET}/top.v\n"
            "    ^\n");
  EXPECT_EQ(run.out,
            "pinforge:Unable to read filelist l.f; see the messages above.\n"
            "forge(vhdl) completed with errors.\n");
  EXPECT_FALSE(dir.exists("o.txt"));
}

TEST(DesignSources, AFileTwoDescriptionsNameIsReadOnce) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  ASSERT_TRUE(dir.write("top.v", "module top; endmodule\n"));
  ASSERT_TRUE(dir.write("a.f", "top.v\n"));
  ASSERT_TRUE(dir.write("b.f", "./top.v\n"));
  // "top.v" and "./top.v" name one file, so the module is listed a single time.
  const RunResult run = runPinforge({"-F", "a.f", "-F", "b.f", "--list"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "work module top top.v:1\n");
}

TEST(DesignSources, AFilelistHoldsMoreFilesThanTheCommandLine) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  std::string list;
  // 1500 files make a list far longer than a typical command-line limit. The list is read from the
  // file, not passed as arguments.
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "m" + std::to_string(i);
    ASSERT_TRUE(dir.write(name + ".v", "module " + name + "; endmodule\n"));
    list += name + ".v\n";
  }
  ASSERT_TRUE(dir.write("all.f", list));
  const RunResult run = runPinforge({"-F", "all.f", "--list"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // There is one line per module. The last line ending in m1499 shows the list order is kept.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1500);
  EXPECT_TRUE(run.out.ends_with("work module m1499 m1499.v:1\n"));
}

TEST(DesignSources, StandardInputTakesItsNameLanguageAndFolderFromStdinName) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  ASSERT_TRUE(dir.makeDir("rtl"));
  ASSERT_TRUE(dir.write("rtl/defs.svh", "`define DEPTH 2\n`define W 8\n"));
  // The buffer an editor sends differs from the file on disk, which does not exist yet.
  ASSERT_TRUE(dir.write("buffer.txt", kTop));
  // A shell is used for the input redirect. The binary path is single-quoted so blanks in it
  // survive.
  const std::string command = "'" + binaryPath() +
                              "' -lib work - -stdin-name rtl/top.sv -module top --describe "
                              "< buffer.txt";
  const RunResult run = runProgram({"/bin/sh", "-c", command}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // The .sv extension of the -stdin-name value alone picks Verilog, since no -lang is given.
  EXPECT_NE(run.out.find(R"("language": "verilog")"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(R"("file": "rtl/top.sv",)"), std::string::npos) << run.out;
  // DEPTH is 2 only if rtl/defs.svh was found, that is, if the folder of the -stdin-name path is
  // searched for includes.
  EXPECT_NE(run.out.find(R"("value": "2")"), std::string::npos) << run.out;

  // Without -stdin-name, -lang sv chooses the language and the file is reported as <stdin>.
  const RunResult unnamed = runProgram(
      {"/bin/sh", "-c",
       "echo 'module m; endmodule' | '" + binaryPath() + "' -lang sv -lib work - --list"},
      dir.path());
  EXPECT_EQ(unnamed.out, "work module m <stdin>:1\n");
}

}  // namespace
