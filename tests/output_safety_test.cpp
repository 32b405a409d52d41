// What a run leaves when its files are hostile or change under it: a previous output that a
// failing run must keep, an output folder that takes no temporary file, the standard streams
// as Tcl outputs, a design file rewritten while it is read, and a script shell that cannot run.
// Links and FIFOs where the run writes are flow_run_test's rows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

using namespace pinforge_test;
using Args = std::vector<std::string>;

const std::string kTop = "entity top is\n  port (a : in bit);\nend entity top;\n";

/// A run of unit `module` from top.vhd with `templateFile` into `output`.
Args runOf(const std::string& module, const std::string& output,
           const std::string& templateFile = "tpl.txt") {
  return words("-lib work top.vhd -module " + module + " -prj p -template " + templateFile +
               " -o " + output);
}

class OutputSafety : public testing::Test {
 protected:
  void SetUp() override {
    if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
    ASSERT_TRUE(dir.write("top.vhd", kTop));
    ASSERT_TRUE(dir.write("tpl.txt", "%module%\n"));
  }
  ScratchDir dir;
};

TEST_F(OutputSafety, AFailedRunKeepsAPreviousOutputWithTheLongestName) {
  const std::string name(250, 'o');
  ASSERT_TRUE(dir.write(name, "previous\n"));
  Args args = runOf("missing", name);
  args.push_back("-deleteonerror");
  EXPECT_EQ(runPinforge(args, dir.path()).status, 1);
  EXPECT_EQ(dir.read(name), "previous\n");
  EXPECT_EQ(runPinforge(runOf("top", name), dir.path()).status, 0);
  EXPECT_EQ(dir.read(name), "top\n");
  EXPECT_EQ(dir.names(), (std::set<std::string>{name, "top.vhd", "tpl.txt"}));
}

/// Locks `folder` against new files: by its permissions, or for the superuser, whom they do
/// not stop, with the immutable attribute. True when a new file can no longer be made there.
bool lockFolder(const ScratchDir& dir, const std::string& folder, bool lock) {
  chmod(dir.file(folder).c_str(), lock ? 0555 : 0755);
  const std::string chattr = findOnPath("chattr");
  if (!chattr.empty() && (!lock || dir.write(folder + "/probe", "")))
    runProgram({chattr, lock ? "+i" : "-i", dir.file(folder)});
  return lock && !dir.write(folder + "/probe2", "");
}

TEST_F(OutputSafety, ATclTemplateWritesToTheStandardStreamItIsGiven) {
  if (findOnPath("tclsh").empty()) GTEST_SKIP() << "tclsh is not installed";
  ASSERT_TRUE(
      dir.write("t.tcl", "set f [open $OutputFileName w]\nputs $f $ModuleName\nclose $f\n"));
  const std::string done = "forge(vhdl) completed successfully.\n";
  const struct {
    const char* output;
    std::string out;
    std::string err;
  } cases[] = {
      {"/dev/stdout", "top\n", done},
      {"/proc/self/fd/1", "top\n", done},
      {"/dev/stderr", done, "top\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const RunResult run = runPinforge(runOf("top", c.output, "t.tcl"), dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(OutputSafety, AnOutputNoTemporaryFileCanBeMadeBesideIsNotTouched) {
  ASSERT_TRUE(dir.makeDir("locked"));
  ASSERT_TRUE(dir.write("locked/out.txt", "previous\n"));
  if (!lockFolder(dir, "locked", true)) {
    lockFolder(dir, "locked", false);
    GTEST_SKIP() << "no way to lock a folder for this user";
  }
  const RunResult run = runPinforge(runOf("top", "locked/out.txt"), dir.path());
  lockFolder(dir, "locked", false);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      run.err.starts_with("FATAL ERROR: Unable to open output file locked/out.txt: no "
                          "temporary file can be made in its folder: "))
      << run.err;
  EXPECT_EQ(dir.read("locked/out.txt"), "previous\n");
}

TEST_F(OutputSafety, AScriptShellThatCannotRunIsCalledNotExecutable) {
  const std::string program = placeCopy(dir, {{"bin/runscr", "#!/bin/sh\nexit 0\n"}});
  ASSERT_FALSE(program.empty());
  ASSERT_EQ(chmod(dir.file("bin/runscr").c_str(), 0644), 0);
  ASSERT_TRUE(dir.write("t.tcl", "set f [open $OutputFileName w]\nclose $f\n"));
  Args args = runOf("top", "out.txt", "t.tcl");
  args.insert(args.begin(), program);
  const RunResult run = runProgram(args, dir.path(), {{"PATH", "/nonexistent"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("pinforge:ERROR: ProjectMgmt(pinforge) - The script shell " +
                         dir.file("bin/runscr") + " is not executable\n"),
            std::string::npos)
      << run.out;
}

TEST_F(OutputSafety, ADesignFileRewrittenDuringTheRunFailsCleanly) {
  std::string design;
  for (int i = 0; i < 100000; ++i) design += "-- filler line " + std::to_string(i) + "\n";
  design += kTop;
  ASSERT_TRUE(dir.write("top.vhd", design));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) {
      if (::truncate(dir.file("top.vhd").c_str(), 0) != 0) return;
      writeFile(dir.file("top.vhd"), design);
    }
  });
  Args args = runOf("top", "out.txt");
  args.push_back("-deleteonerror");
  for (int attempt = 0; attempt < 10; ++attempt) {
    const RunResult run = runPinforge(args, dir.path());
    // A copy taken between the writer's steps is a consistent, if shorter, file.
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status;
    if (run.err.find("top.vhd: error: file changed while it was read") != std::string::npos) {
      EXPECT_EQ(run.status, 1);
    }
    for (const std::string& name : dir.names()) EXPECT_FALSE(name.starts_with(".")) << name;
    if (run.status == 0) {
      EXPECT_EQ(dir.read("out.txt"), "top\n");
    }
  }
  stop = true;
  writer.join();
}

}  // namespace
