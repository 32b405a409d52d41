// Whole-project runs seen from outside, where a golden case cannot say it: every output is
// checked against the run's own files by identity (links followed) before anything is written,
// unit names cannot leave the output folder, two units that would write one file stop the
// run, a failed unit leaves nothing new, and a pattern costs no more than it must.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/diff_tools.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

using namespace pinforge_test;

// A single VHDL entity named top; as a design file, it is what the checks must leave as it was.
const std::string kTop = "entity top is port (a : in bit); end entity;\n";
// The template writes only the unit's name, so an output of unit top holds "top\n", which the
// after checks look for.
const std::string kTemplate = "%module%\n";

// One run and what it must leave behind: out is the whole standard output expected, and status is
// the exit code.
struct Case {
  std::string what;
  /// Files (a name ending in '/' is a folder), then symbolic links as (link, target).
  Layout files;
  std::vector<std::pair<std::string, std::string>> links;
  std::string args;  ///< after "-prj p -template t.tmpl"
  std::string out;
  int status;
  /// Files that must hold these texts afterwards; kMissing for a path that must not exist.
  std::map<std::string, std::string> after;
};

const std::string kMissing = "<missing>";

// Each case runs in a fresh folder that holds t.tmpl beside its own files. A link target is taken
// from the link's folder, so "../t.tmpl" from docs/ reaches the template.
std::vector<Case> cases() {
  // The summary line shared by the cases where the only unit is refused before anything is
  // written.
  const std::string none = "forge(vhdl) documented 0 of 1 unit; completed with errors.\n";
  return {
      {"an output that is a design file",
       {{"top.vhd", kTop}},
       {},
       "-lib work top.vhd -module * -o %module%.vhd",
       "pinforge:The output file top.vhd is the same file as the design file top.vhd; the output "
       "of work.top would destroy it.\n" +
           none,
       1,
       {{"top.vhd", kTop}}},
      {"a link in the output folder to the template",
       {{"top.vhd", kTop}, {"docs/", ""}},
       {{"docs/top.txt", "../t.tmpl"}},
       "-lib work top.vhd -module * -o docs/%module%.txt",
       "pinforge:The output file docs/top.txt is the same file as the template t.tmpl; the output "
       "of work.top would destroy it.\n" +
           none,
       1,
       {{"t.tmpl", kTemplate}}},
      {"a link in the output folder to a design file",
       {{"top.vhd", kTop}, {"docs/", ""}},
       {{"docs/top.txt", "../top.vhd"}},
       "-lib work top.vhd -module t?p -o docs/%MODULE%.txt",
       "pinforge:The output file docs/top.txt is the same file as the design file top.vhd; the "
       "output of work.top would destroy it.\n" +
           none,
       1,
       {{"top.vhd", kTop}}},
      {"an output in a folder yet to be made that leads back to a design file",
       {{"top.vhd", kTop}},
       {},
       "-lib work top.vhd -module * -o new/../%module%.vhd",
       "pinforge:The output file new/../top.vhd is the same file as the design file top.vhd; the "
       "output of work.top would destroy it.\n" +
           none,
       1,
       {{"top.vhd", kTop}}},
      {"an output that is the error file",
       {{"top.vhd", kTop}},
       {},
       "-lib work top.vhd -module * -o %module%.log -err top.log",
       "pinforge:The output file top.log is the same file as the error file top.log; the output "
       "of work.top would destroy it.\n" +
           none,
       1,
       {}},
      {"extended names stay inside the output folder",
       {{"n.vhd",
         "entity \\..\\ is end;\nentity \\.\\ is end;\nentity \\/abs\\ is end;\n"
         "entity \\c:x\\ is end;\nentity Con is end;\nentity \\a.\\ is end;\n"},
        {"README.md", "mine\n"}},
       {},
       "-lib work n.vhd -module * -o docs/%module%/README.md",
       "pinforge: \\..\\ -> docs/__/README.md\npinforge: \\.\\ -> docs/_/README.md\n"
       "pinforge: \\/abs\\ -> docs/_abs/README.md\npinforge: \\c:x\\ -> docs/c_x/README.md\n"
       "pinforge: Con -> docs/Con_/README.md\npinforge: \\a.\\ -> docs/a_/README.md\n"
       "forge(vhdl) documented 6 of 6 units; completed successfully.\n",
       0,
       {{"README.md", "mine\n"}, {"docs/__/README.md", "\\..\\\n"}}},
      {"escaped names stay inside the output folder",
       {{"n.sv", "module \\.. (input a); endmodule\nmodule \\/x/y (input a); endmodule\n"},
        {"x", "mine\n"}},
       {},
       "-lang sv -lib work n.sv -module * -o out/%module%",
       "pinforge: \\.. -> out/__\npinforge: \\/x/y -> out/_x_y\n"
       "forge(verilog) documented 2 of 2 units; completed successfully.\n",
       0,
       {{"x", "mine\n"}, {"out/__", "\\..\n"}}},
      {"names that map to one file",
       {{"n.vhd", "entity \\a/b\\ is end;\nentity a_b is end;\nentity \\a b\\ is end;\n"},
        {"out/a_b.vhd", "previous\n"}},
       {},
       "-lib work n.vhd -module * -o out/%module%.vhd",
       "pinforge:Units work.\\a/b\\ and work.a_b would both be written to out/a_b.vhd; document "
       "one of them in a run of its own.\n"
       "pinforge:Units work.\\a/b\\ and work.\\a b\\ would both be written to out/a_b.vhd; "
       "document one of them in a run of its own.\n"
       "forge(vhdl) documented 0 of 3 units; completed with errors.\n",
       1,
       {{"out/a_b.vhd", "previous\n"}}},
      {"names that differ in letter case only",
       {{"n.vhd", "entity \\Top\\ is end;\nentity top is end;\n"}},
       {},
       "-lib work n.vhd -module * -o %module%.txt",
       "pinforge:Units work.\\Top\\ and work.top would be written to Top.txt and top.txt, which "
       "are one file where letter case is ignored; document one of them in a run of its own.\n"
       "forge(vhdl) documented 0 of 2 units; completed with errors.\n",
       1,
       {{"Top.txt", kMissing}, {"top.txt", kMissing}}},
      {"one name in two libraries",
       {{"a.vhd", kTop}, {"b.vhd", kTop}},
       {},
       "-lib work a.vhd -lib other b.vhd -module * -o %module%.txt",
       "pinforge:Units work.top and other.top would both be written to top.txt; put %library% in "
       "-o to keep the libraries apart.\n"
       "forge(vhdl) documented 0 of 2 units; completed with errors.\n",
       1,
       {{"top.txt", kMissing}}},
      {"a Verilog module declared in two libraries, documented as the reader uses it",
       {{"a.sv", "module top (input a); endmodule\n"},
        {"b.sv", "module top (input b); endmodule\n"}},
       {},
       "-lang sv -lib work a.sv -lib other b.sv -module * -o %library%/%module%.txt",
       "pinforge: top -> work/top.txt\nforge(verilog) documented 1 of 1 unit; completed "
       "successfully.\n",
       0,
       {{"work/top.txt", "top\n"}, {"other/top.txt", kMissing}}},
      {"one name in two libraries, kept apart by %library%",
       {{"a.vhd", kTop}, {"b.vhd", kTop}},
       {},
       "-lib work a.vhd -lib other b.vhd -module * -o %Library%/%module%.txt",
       "pinforge: top -> work/top.txt\npinforge: top -> other/top.txt\n"
       "forge(vhdl) documented 2 of 2 units; completed successfully.\n",
       0,
       {{"work/top.txt", "top\n"}, {"other/top.txt", "top\n"}}},
  };
}

void layOut(const ScratchDir& dir, const Case& c) {
  for (const auto& [name, text] : c.files) {
    std::error_code error;
    // The error_code form means a folder that already exists throws nothing. For a name ending in
    // '/', such as "docs/", parent_path is "docs" itself, so that folder is made and no file is
    // written.
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path(), error);
    if (!name.ends_with('/')) {
      ASSERT_TRUE(dir.write(name, text)) << name;
    }
  }
  // POSIX symlink stores the target as given, so a relative target is resolved from the link's own
  // folder.
  for (const auto& [link, target] : c.links)
    ASSERT_EQ(symlink(target.c_str(), dir.file(link).c_str()), 0) << link;
}

TEST(ProjectRun, OutputsAreCheckedBeforeAnythingIsWritten) {
  // Without PINFORGE_BIN there is no program to run, so the test is skipped rather than failed.
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  for (const Case& c : cases()) {
    // The trace names the case in any failure raised inside the loop.
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(dir.write("t.tmpl", kTemplate));
    layOut(dir, c);
    // The run uses the scratch folder as its working folder, so the relative names in args and in
    // the expected output match.
    const RunResult run = runPinforge(words("-prj p -template t.tmpl " + c.args), dir.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    // Checking after the run shows both that refused outputs were never written and that design
    // files and the template still hold their text.
    for (const auto& [name, text] : c.after) EXPECT_EQ(dir.read(name), text) << name;
  }
}

// A unit whose header is in error gets no output: the previous file of that name stays, and a
// folder made for it alone is gone again.
TEST(ProjectRun, AFailedUnitLeavesNothingNew) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  // "bad" has ";;" in its port list, so its header is in error, while "good" is fine.
  ASSERT_TRUE(
      dir.write("t.tmpl", kTemplate) &&
      dir.write("n.vhd",
                "entity good is end;\nentity bad is port (a : in bit;; b : out bit); end;\n") &&
      dir.makeDir("out") && dir.write("out/bad.txt", "previous\n"));
  // Two runs in the same folder: one writes into the existing out/, and the other needs a folder
  // per unit that does not exist yet.
  for (const char* output : {"out/%module%.txt", "new/%module%/doc.txt"}) {
    const RunResult run = runPinforge(
        words("-lib work n.vhd -module * -prj p -template t.tmpl -o " + std::string(output)),
        dir.path());
    // One failed unit makes the whole run exit with 1, even though good is written.
    EXPECT_EQ(run.status, 1) << output;
  }
  EXPECT_EQ(dir.read("out/good.txt"), "good\n");
  EXPECT_EQ(dir.read("out/bad.txt"), "previous\n");
  EXPECT_EQ(dir.read("new/good/doc.txt"), "good\n");
  // new/bad was made only for the failed unit and is removed again, so new holds only good.
  EXPECT_EQ(dir.names("new"), std::set<std::string>{"good"});
}

// The script writes the output by name before it fails; the file it replaced comes back.
TEST(ProjectRun, AUnitWhoseTclTemplateFailsKeepsThePreviousFile) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  // tclsh is needed to run the .tcl template.
  DIFFTEST_FIND_TOOL(tclsh, "tclsh");
  ScratchDir dir;
  // The script opens $OutputFileName itself and writes the name before it fails for beta, so
  // beta.txt is overwritten on disk before the error is raised.
  ASSERT_TRUE(dir.write("n.vhd", "entity alpha is end;\nentity beta is end;\n") &&
              dir.write("t.tcl",
                        "set out [open $OutputFileName w]\nputs $out $ModuleName\nclose $out\n"
                        "if {$ModuleName eq \"beta\"} {error \"beta fails\"}\n") &&
              dir.makeDir("out") && dir.write("out/beta.txt", "previous\n"));
  const RunResult run = runPinforge(
      words("-lib work n.vhd -module * -prj p -template t.tcl -o out/%module%.txt"), dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("out/alpha.txt"), "alpha\n");
  EXPECT_EQ(dir.read("out/beta.txt"), "previous\n");
  // No extra file is left beside the two outputs.
  EXPECT_EQ(dir.names("out"), (std::set<std::string>{"alpha.txt", "beta.txt"}));
}

// A pattern of many stars is matched in time proportional to name times pattern; trying every
// split of the name would not end within the time limit.
TEST(ProjectRun, APatternOfManyStarsIsMatchedInLinearSteps) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  // The entity name is 90 'a's and has no 'b', so the pattern ending in "*b" can never match.
  ASSERT_TRUE(dir.write("n.vhd", "entity " + std::string(90, 'a') + " is end;\n") &&
              dir.write("t.tmpl", kTemplate));
  const RunResult run = runProgram(
      {binaryPath(), "-lib", "work", "n.vhd", "-module", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b",
       "-prj", "p", "-template", "t.tmpl", "-o", "%module%.txt"},
      dir.path(), {}, false, 30);
  // Exit 1 with "0 of 0 units" means the matcher finished and found no unit.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "pinforge:No design unit matches -module *a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b.\n"
            "forge(vhdl) documented 0 of 0 units; completed with errors.\n");
}

}  // namespace
