// The run's standard streams as cron jobs and shells hand them over: a stream the program was
// started without never lends its number to a file the run opens, and an output that is a
// standard stream is written through the descriptor the program inherited, so a redirected
// file keeps what came before it and what follows goes after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/diff_tools.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

using namespace pinforge_test;

constexpr unsigned kInput = 1;
constexpr unsigned kOutput = 2;
constexpr unsigned kError = 4;

const std::string kDesign = "entity top is port (a : in bit); end entity;\n";
const std::string kText = "%module%\n";
const std::string kTcl =
    "set out [open $OutputFileName w]\nputs $out \"$ModuleName: $TotalPorts ports\"\nclose $out\n";

TEST(StandardStreams, AClosedStreamIsNeverAFileOfTheRun) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const struct {
    unsigned closed;
    const char* templateName;
    const char* output;
    int status;
  } cases[] = {
      {kOutput, "t.txt", "/dev/stdout", 1},
      {kOutput, "t.tcl", "/dev/stdout", 1},
      {kError, "t.txt", "/dev/stderr", 1},
      {kError, "t.tcl", "/dev/stderr", 1},
      {kOutput, "t.txt", "/proc/self/fd/1", 1},
      {kInput | kOutput | kError, "t.txt", "/dev/stdout", 1},
      {kInput | kOutput | kError, "t.tcl", "/proc/self/fd/1", 1},
      {kOutput, "t.txt", "-", 1},
      {kOutput, "t.tcl", "-", 1},
      {kInput, "t.txt", "out.txt", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.templateName) + " -o " + c.output + ", closed " +
                 std::to_string(c.closed));
    ScratchDir dir;
    ASSERT_TRUE(dir.write("design.vhd", kDesign) && dir.write("t.txt", kText) &&
                dir.write("t.tcl", kTcl));
    const RunResult run = runProgram({binaryPath(), "-lib", "work", "design.vhd", "-module", "top",
                                      "-prj", "p", "-template", c.templateName, "-o", c.output},
                                     dir.path(), {}, false, 60, c.closed);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(dir.read("t.txt"), kText);
    EXPECT_EQ(dir.read("t.tcl"), kTcl);
    EXPECT_EQ(dir.read("design.vhd"), kDesign);
    if (c.status == 0) {
      EXPECT_EQ(dir.read("out.txt"), "top\n");
    }
  }
  // The reason is told where it can still be read.
  ScratchDir dir;
  ASSERT_TRUE(dir.write("design.vhd", kDesign) && dir.write("t.txt", kText));
  const RunResult run = runProgram({binaryPath(), "-lib", "work", "design.vhd", "-module", "top",
                                    "-prj", "p", "-template", "t.txt", "-o", "-"},
                                   dir.path(), {}, false, 60, kOutput);
  EXPECT_NE(run.err.find("FATAL ERROR: Unable to open output file -: standard output is closed\n"),
            std::string::npos)
      << run.err;
}

// The shell opened the file; pinforge writes at the offset the shell left, in its mode.
TEST(StandardStreams, ARedirectedOutputKeepsWhatCameBeforeAndAfter) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  DIFFTEST_FIND_TOOL(tclsh, "tclsh");
  const std::string sh = findOnPath("sh");
  ASSERT_FALSE(sh.empty());
  const struct {
    const char* templateName;
    const char* output;
    const char* generated;
  } cases[] = {
      {"t.txt", "-", "top\n"},
      {"t.tcl", "-", "top: 1 ports\n"},
      {"t.txt", "/dev/stdout", "top\n"},
      {"t.tcl", "/dev/stdout", "top: 1 ports\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.templateName) + " -o " + c.output);
    ScratchDir dir;
    ASSERT_TRUE(dir.write("design.vhd", kDesign) && dir.write("t.txt", kText) &&
                dir.write("t.tcl", kTcl) && dir.write("log", "earlier\n"));
    const std::string run = "\"$0\" -lib work design.vhd -module top -prj p -template " +
                            std::string(c.templateName) + " -o " + c.output + " 2>/dev/null";
    const RunResult appended = runProgram({sh, "-c", run + " >> log", binaryPath()}, dir.path());
    EXPECT_EQ(appended.status, 0);
    EXPECT_EQ(dir.read("log"), std::string("earlier\n") + c.generated);
    const RunResult grouped = runProgram(
        {sh, "-c", "{ echo HEAD; " + run + "; echo TAIL; } > f", binaryPath()}, dir.path());
    EXPECT_EQ(grouped.status, 0);
    EXPECT_EQ(dir.read("f"), std::string("HEAD\n") + c.generated + "TAIL\n");
  }
}

}  // namespace
