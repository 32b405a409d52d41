// Whole runs of the binary where the golden format cannot say enough: the trace file exists
// only in debug mode once the unit is found, and one that is no regular file (a folder, a FIFO,
// a symlink) is never written; a file-size limit fails the run cleanly; links cannot make an
// input the output; -deleteonerror on the Tcl path; an interrupted run leaves the previous
// output and no temporary file; the script shell is found beside tclsh, and one that cannot run
// is named; the shipped demo keeps its reviewed outputs. And what a run leaves when its files
// are hostile or change under it: the longest output name, an output folder that takes no
// temporary file, a design file rewritten while read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

using namespace pinforge_test;

constexpr const char* kDesign =
    "library ieee;\nuse ieee.std_logic_1164.all;\n"
    "entity top is\n  port (clk : in std_logic; q : out std_logic_vector(3 downto 0));\n"
    "end entity top;\n";

/// A run of unit `module` from design.vhd with `templateName` into `output`.
std::vector<std::string> argsFor(const std::string& module, const std::string& templateName,
                                 const std::string& output = "out.txt") {
  return words("-lib work design.vhd -module " + module + " -prj demo -template " + templateName +
               " -o " + output);
}

/// What stands where the trace file goes before the run.
enum class Trace { Nothing, Folder, Fifo, LinkToFile, DanglingLink };

// The Tcl rows run a stand-in script shell beside a copy of the program. A trace file that is
// no regular file is never written (nor waited for), and the run goes on without it.
TEST(FlowRun, TraceFileAndTclFailures) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const char* succeeds = "exit 0\n";
  const char* fails = "echo partial > out.txt\nexit 1\n";
  const std::string link =
      "pinforge:WARNING: Unable to open trace file forge.deb: it is a symbolic "
      "link, which is not followed; the run goes on without it.\n";
  const struct {
    const char* what;
    const char* module;
    const char* templateName;  // ".tcl" takes the Tcl path
    const char* extra;
    const char* runscr;
    Trace trace;
    int status;
    const char* output;
    bool traced;               // forge.deb exists afterwards
    std::string warning = "";  // a line of standard output
    const char* before = "";   // out.txt before the run, when not empty
  } cases[] = {
      {"no debug", "top", "t.txt", "", succeeds, Trace::Nothing, 0, "top\n", false},
      {"debug", "top", "t.txt", "--a", succeeds, Trace::Nothing, 0, "top\n", true},
      {"debug, unit missing", "other", "t.txt", "--a", succeeds, Trace::Nothing, 1, "", false},
      {"debug, Tcl path", "top", "t.tcl", "--a", succeeds, Trace::Nothing, 0, "", true},
      {"unwritable trace", "top", "t.txt", "--a", succeeds, Trace::Folder, 0, "top\n", true},
      {"trace a FIFO", "top", "t.txt", "--a", succeeds, Trace::Fifo, 0, "top\n", true,
       "pinforge:WARNING: Unable to open trace file forge.deb: not a regular file; the run goes "
       "on without it.\n"},
      {"trace a link", "top", "t.txt", "--a", succeeds, Trace::LinkToFile, 0, "top\n", true, link},
      {"trace a dangling link", "top", "t.txt", "--a", succeeds, Trace::DanglingLink, 0, "top\n",
       false, link},
      {"failed script keeps its output", "top", "t.tcl", "", fails, Trace::Nothing, 1, "partial\n",
       false},
      {"failed script, delete on error", "top", "t.tcl", "-deleteonerror", fails, Trace::Nothing, 1,
       "<missing>", false},
      {"failed script puts the previous output back", "top", "t.tcl", "-deleteonerror", fails,
       Trace::Nothing, 1, "previous\n", false, "", "previous\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::vector<std::string> args = argsFor(c.module, c.templateName);
    if (*c.extra != '\0') args.push_back(c.extra);
    Layout files = {{"bin/runscr", std::string("#!/bin/sh\n") + c.runscr},
                    {"work/design.vhd", kDesign},
                    {"work/victim", "keep"},
                    {std::string("work/") + c.templateName, "%module%\n"}};
    if (*c.before != '\0') files.push_back({"work/out.txt", c.before});
    if (c.trace == Trace::Folder) files.push_back({"work/forge.deb/", ""});
    args.insert(args.begin(), placeCopy(dir, files));
    ASSERT_FALSE(args.front().empty());
    const std::string trace = dir.file("work/forge.deb");
    const int made = c.trace == Trace::Fifo           ? ::mkfifo(trace.c_str(), 0600)
                     : c.trace == Trace::LinkToFile   ? ::symlink("victim", trace.c_str())
                     : c.trace == Trace::DanglingLink ? ::symlink("absent", trace.c_str())
                                                      : 0;
    ASSERT_EQ(made, 0);
    const RunResult run = runProgram(args, dir.file("work"), {}, false, 20);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.out.find(c.warning), std::string::npos) << run.out;
    EXPECT_EQ(dir.read("work/out.txt"), c.output);
    EXPECT_EQ(dir.exists("work/forge.deb"), c.traced);
    EXPECT_EQ(dir.read("work/victim"), "keep");
    EXPECT_FALSE(dir.exists("work/absent"));
    for (const std::string& name : dir.names("work"))
      EXPECT_FALSE(name.starts_with(".")) << "a temporary file was left: " << name;
  }
}

TEST(FlowRun, FileSizeLimitFailsTheRun) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  std::string templateText, expected;
  for (int line = 0; line < 4000; ++line) {
    templateText += "%module%\n";
    expected += "top\n";
  }
  for (bool deleteOnError : {false, true}) {
    SCOPED_TRACE(deleteOnError);
    ScratchDir dir;
    ASSERT_TRUE(dir.write("design.vhd", kDesign) && dir.write("t.txt", templateText));
    // The shell sets the limit (in blocks of 512 or 1024 bytes) and leaves SIGXFSZ as it is.
    std::vector<std::string> args = {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" \"$@\"",
                                     binaryPath()};
    for (const std::string& arg : argsFor("top", "t.txt")) args.push_back(arg);
    if (deleteOnError) args.push_back("-deleteonerror");
    const RunResult run = runProgram(args, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "pinforge:Unable to write output file out.txt: File too large\n"
              "forge(vhdl) completed with errors.\n");
    EXPECT_EQ(run.err, "");
    const std::string partial = dir.read("out.txt");
    if (deleteOnError) {
      EXPECT_FALSE(dir.exists("out.txt"));
    } else {
      EXPECT_FALSE(partial.empty());
      EXPECT_LE(partial.size(), 1024u);
      EXPECT_TRUE(expected.starts_with(partial));
    }
    EXPECT_EQ(dir.names().size(), deleteOnError ? 2u : 3u) << "a temporary file was left behind";
  }
}

// A link to a file the run reads or writes makes it the same file; a dangling one too.
TEST(FlowRun, LinksCannotMakeOneFileTwo) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  ASSERT_TRUE(dir.write("design.vhd", kDesign) && dir.write("t.txt", "%module%\n") &&
              dir.makeDir("sub"));
  ASSERT_EQ(link(dir.file("t.txt").c_str(), dir.file("hard.txt").c_str()), 0);
  ASSERT_EQ(symlink("design.vhd", dir.file("sym.vhd").c_str()), 0);
  ASSERT_EQ(symlink("err.txt", dir.file("out.lnk").c_str()), 0);
  const std::set<std::string> before = dir.names();
  for (const auto& [output, message] :
       {std::pair{"hard.txt", "output file hard.txt is the same file as the template t.txt"},
        std::pair{"sym.vhd", "output file sym.vhd is the same file as the design file design.vhd"},
        std::pair{"sub/../t.txt",
                  "output file sub/../t.txt is the same file as the template t.txt"},
        std::pair{"out.lnk -err err.txt",
                  "error file err.txt is the same file as the output file out.lnk"}}) {
    SCOPED_TRACE(output);
    const RunResult run =
        runPinforge(words("-lib work design.vhd -module top -prj demo -template t.txt -o " +
                          std::string(output)),
                    dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("FATAL ERROR: The ") + message + "; nothing was written.\n");
    EXPECT_EQ(dir.names(), before);
    EXPECT_EQ(dir.read("t.txt"), "%module%\n");
    EXPECT_EQ(dir.read("design.vhd"), kDesign);
  }
}

TEST(FlowRun, InterruptedRunLeavesThePreviousOutput) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  using namespace std::chrono_literals;
  for (int number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(number);
    ScratchDir dir;
    ASSERT_TRUE(dir.write("design.vhd", kDesign) && dir.write("out.txt", "previous"));
    // A template fed through a FIFO holds the run in the middle of its expansion.
    ASSERT_EQ(mkfifo(dir.file("t.txt").c_str(), 0600), 0);
    const std::set<std::string> before = dir.names();
    std::vector<std::string> args = argsFor("top", "t.txt");
    args.insert(args.begin(), binaryPath());
    const pid_t child = startQuietly(args, dir.path());
    ASSERT_GE(child, 0);
    int writer = -1;
    bool temporarySeen = false;
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !temporarySeen && std::chrono::steady_clock::now() < deadline;) {
      if (writer < 0) writer = open(dir.file("t.txt").c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0 && dir.names().size() > before.size()) temporarySeen = true;
      std::this_thread::sleep_for(10ms);
    }
    if (writer >= 0) {
      EXPECT_EQ(write(writer, "%module%\n", 9), 9);
    }
    std::this_thread::sleep_for(50ms);
    kill(child, number);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (writer >= 0) close(writer);
    EXPECT_TRUE(temporarySeen);
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == number) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 128 + number))
        << status;
    EXPECT_EQ(dir.names(), before);
    EXPECT_EQ(dir.read("out.txt"), "previous");
  }
}

TEST(FlowRun, ScriptShellFoundBesideTclshWhenNotOnPath) {
  const std::string tclsh = findOnPath("tclsh");
  if (tclsh.empty() || binaryPath().empty()) GTEST_SKIP() << "tclsh or PINFORGE_BIN missing";
  const std::string tclDir = std::filesystem::path(tclsh).parent_path().string();
  if (access((tclDir + "/runscr").c_str(), F_OK) == 0)
    GTEST_SKIP() << "a runscr is installed beside tclsh";
  ScratchDir work;
  ASSERT_TRUE(work.write("design.vhd", kDesign));
  ASSERT_TRUE(work.write("t.tcl",
                         "set f [open $OutputFileName w]\n"
                         "puts $f \"$ModuleName $TotalPorts $PortName\"\n"
                         "close $f\n"));
  const RunResult run = runPinforge(argsFor("top", "t.tcl"), work.path(), {{"PATH", tclDir}});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(work.read("out.txt"), "top 2 clk q\n");
}

TEST(FlowRun, DemoProducesTheReviewedOutputs) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const std::string source = sourceDir();
  ScratchDir out;
  const RunResult run =
      runProgram({"/bin/sh", source + "/examples/demo.sh", binaryPath(), out.path()}, source);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Outputs are in "), std::string::npos) << run.out;
  // The port tables come from the Tcl template, which needs tclsh.
  const bool haveTcl = !findOnPath("tclsh").empty();
  std::error_code error;
  int compared = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(source + "/examples/expected", error)) {
    const std::string name = entry.path().filename().string();
    if (!haveTcl && name.ends_with("_ports.txt")) continue;
    EXPECT_EQ(out.read(name), readFile(entry.path().string())) << name;
    ++compared;
  }
  EXPECT_GE(compared, 6);
}

// ---- Runs whose files are hostile or change under them -------------------------------

class OutputSafety : public testing::Test {
 protected:
  void SetUp() override {
    if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
    ASSERT_TRUE(dir.write("design.vhd", kDesign) && dir.write("t.txt", "%module%\n"));
  }
  ScratchDir dir;
};

TEST_F(OutputSafety, AFailedRunKeepsAPreviousOutputWithTheLongestName) {
  const std::string name(250, 'o');
  ASSERT_TRUE(dir.write(name, "previous\n"));
  std::vector<std::string> args = argsFor("missing", "t.txt", name);
  args.push_back("-deleteonerror");
  EXPECT_EQ(runPinforge(args, dir.path()).status, 1);
  EXPECT_EQ(dir.read(name), "previous\n");
  EXPECT_EQ(runPinforge(argsFor("top", "t.txt", name), dir.path()).status, 0);
  EXPECT_EQ(dir.read(name), "top\n");
  EXPECT_EQ(dir.names(), (std::set<std::string>{name, "design.vhd", "t.txt"}));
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

TEST_F(OutputSafety, AnOutputNoTemporaryFileCanBeMadeBesideIsNotTouched) {
  ASSERT_TRUE(dir.makeDir("locked"));
  ASSERT_TRUE(dir.write("locked/out.txt", "previous\n"));
  if (!lockFolder(dir, "locked", true)) {
    lockFolder(dir, "locked", false);
    GTEST_SKIP() << "no way to lock a folder for this user";
  }
  const RunResult run = runPinforge(argsFor("top", "t.txt", "locked/out.txt"), dir.path());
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
  std::vector<std::string> args = argsFor("top", "t.tcl");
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
  design += kDesign;
  ASSERT_TRUE(dir.write("design.vhd", design));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) {
      if (::truncate(dir.file("design.vhd").c_str(), 0) != 0) return;
      writeFile(dir.file("design.vhd"), design);
    }
  });
  std::vector<std::string> args = argsFor("top", "t.txt");
  args.push_back("-deleteonerror");
  for (int attempt = 0; attempt < 10; ++attempt) {
    const RunResult run = runPinforge(args, dir.path());
    // A copy taken between the writer's steps is a consistent, if shorter, file.
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status;
    if (run.err.find("design.vhd: error: file changed while it was read") != std::string::npos) {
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
