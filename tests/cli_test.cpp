// The command line seen from outside where a golden case cannot say it: messages that list the
// bundled templates or name the version, devices, directories, same-file refusals, errors the
// system words, and the most words a run takes. The other rows are the tests/golden/cli_* cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

using namespace pinforge_test;

// The exact usage text: it follows every fatal error on the error stream and opens the --help
// output, whose switch list the help test reads out of it.
const std::string kUsage =
    "Usage: pinforge {-lib <libname> {<vhdfile>}} \t[-lang vhdl|verilog] \t[-module "
    "<module_name>] [-prj <project>] [-template <template_file>] \t[-o <stbfile>] [-err "
    "<errfile>] [-deleteonerror] [--nodelist] [--a] [--inc] {-g <name>=<value>} {-D <macro>} "
    "{-I <incdir>} [--list] {-I<incdir>} {-D<macro>} {-bus <name>=<protocol>} {-f <filelist>} "
    "{-F <filelist>} {-toml [<file>]} {-edam <file>} [--describe] [-stdin-name <path>]\n";
// The closing line of standard output for a run that fails or succeeds.
const std::string kFailed = "forge(vhdl) completed with errors.\n";
const std::string kDone = "forge(vhdl) completed successfully.\n";
// The output-file text expected of the unknown-name case, which writes no output file.
const std::string kMissing = "<missing>";
const std::string kOther = "entity other is\nend entity other;\n";
const std::string kTopDesign = "entity top is\n  port (a : in bit);\nend entity top;\n";

/// The templates a name can be given for, as the program lists them: `names` and those of the
/// source tree, since the binary under test runs from its build folder.
std::string templateNames(std::set<std::string> names = {}) {
  std::error_code error;
  // The listing the program gives: regular files of the source tree's templates folder not
  // starting with a dot, with .tmpl or .tcl removed, merged into `names`; the set sorts them and
  // drops duplicates.
  for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/templates", error)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(error) || name.starts_with(".")) continue;
    for (const std::string suffix : {".tmpl", ".tcl"})
      if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    names.insert(name);
  }
  std::string text;
  // Joined with ", ", so {"b","a"} gives "a, b"; a missing templates folder lists only `names`.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}
// The runs set PINFORGE_TEMPLATE_PATH empty, so the user's folders cannot add to the listing after
// the open error.
const std::string kMissingTemplate =
    "FATAL ERROR: Unable to open template file missing.tpl: No such file or directory\n"
    "pinforge: no template is named missing.tpl; the templates are: " +
    templateNames() + ".\n";
const std::string kMissingOutput =
    "FATAL ERROR: Unable to open output file no/dir/out.txt: No such file or directory\n";

/// The project version the build gives the program: the VERSION of CMakeLists.txt's project().
std::string projectVersion() {
  const std::string cmake = readFile(sourceDir() + "/CMakeLists.txt");
  const std::string key = "project(pinforge VERSION ";
  // The version is the text after the key up to the next blank; without a blank after it the rest
  // of the file is taken.
  const size_t begin = cmake.find(key);
  if (begin == std::string::npos) return "<no project version>";
  return cmake.substr(begin + key.size(), cmake.find(' ', begin + key.size()) - begin - key.size());
}

/// A complete command line whose only problem is that the design has no unit "top".
const std::string kComplete =
    " -lib work other.vhd -module top -prj demo -template tpl.txt -o out.txt";
/// A run of the unit "top", which the design holds.
const std::string kTop = "-lib work top.vhd -module top -prj demo -template tpl.txt -o ";

std::string sameFile(const std::string& what) {
  return "FATAL ERROR: The " + what + "; nothing was written.\n";
}

// One run: the words, the exact standard output, standard error and exit status, and the files
// checked before and after it; `name` and `text` say which file must end with which text.
struct Row {
  std::string what;
  std::string args;  ///< words separated by blanks
  std::string out;
  std::string err;
  int status;
  std::string absent = "";  ///< a file the run must not leave
  std::string name = "";    ///< a file that must hold `text` afterwards
  std::string text = "";
  std::string before = "";  ///< out.txt before the run, when not empty
  std::string rsp = "";     ///< run.rsp, when not empty
};

std::vector<Row> rows() {
  // The standard error message for an unreadable design file, shared by the rows that name
  // gone.vhd.
  const std::string missingDesign = "gone.vhd: error: No such file or directory\n";
  // Rows with "previous" in both `before` and `text` check that a failing run leaves an existing
  // out.txt as it was, even under -deleteonerror.
  std::vector<Row> rows = {
      {"unwritable error file", kComplete + " -err no/such/dir/run.log",
       "FATAL ERROR: Unable to open log file no/such/dir/run.log in write mode: No such file or "
       "directory\n",
       "", 1, "out.txt"},
      // The first occurrence of a switch wins, so these come before the complete line.
      {"missing template keeps the previous output", "-template missing.tpl" + kComplete, kFailed,
       kMissingTemplate + kUsage, 1, "", "out.txt", "previous", "previous"},
      {"missing template, delete on error, keeps the previous output",
       "-template missing.tpl -deleteonerror" + kComplete, kFailed, kMissingTemplate + kUsage, 1,
       "", "out.txt", "previous", "previous"},
      {"template and output both unopenable", "-o no/dir/out.txt -template missing.tpl" + kComplete,
       kFailed, kMissingTemplate + kMissingOutput + kUsage, 1, "out.txt"},
      {"error file takes usage and fatal lines", "-err run.log -template missing.tpl" + kComplete,
       kFailed, "", 1, "", "run.log", kMissingTemplate + kUsage},
      {"device output", kTop + "/dev/null -deleteonerror", kDone, "", 0},
      {"one device for output and errors", kTop + "/dev/null -err /dev/null", kDone, "", 0},
      {"full output device", kTop + "/dev/full",
       "pinforge:Unable to write output file /dev/full: No space left on device\n" + kFailed, "",
       1},
      {"full error file", "-err /dev/full -template missing.tpl" + kComplete,
       "pinforge:Unable to write error file /dev/full: No space left on device\n" + kFailed, "", 1},
      {"missing design file beside the unit's", kTop + "out.txt -lib work gone.vhd",
       "pinforge:Unable to read design file gone.vhd; see the messages above.\n" + kFailed,
       missingDesign, 1, "", "out.txt", ""},
      {"directory as a design file", kTop + "out.txt -lib work /",
       "pinforge:Unable to read design file /; see the messages above.\n" + kFailed,
       "/: error: is a directory\n", 1},
      {"template is a directory", "-template /" + kComplete, kFailed,
       "FATAL ERROR: Unable to open template file /: Is a directory\n" + kUsage, 1, "out.txt"},
      {"unopenable output", "-o no/dir/out.txt" + kComplete, kFailed, kMissingOutput + kUsage, 1},
      {"missing file in a project run, whose units are still written",
       "-lib work top.vhd gone.vhd -module * -prj demo -template tpl.txt -o %module%.txt",
       "pinforge:Unable to read design file gone.vhd; see the messages above.\npinforge: top -> "
       "top.txt\nforge(vhdl) documented 1 of 1 unit; completed with errors.\n",
       missingDesign, 1, "", "top.txt", "top\n"},
      {"--list of a missing file", "--list -lib work gone.vhd -o out.txt", "", missingDesign, 1,
       "out.txt"},
      {"error file is a design file", kComplete + " -err other.vhd", "",
       sameFile("error file other.vhd is the same file as the design file other.vhd"), 1, "out.txt",
       "other.vhd", kOther},
      {"error file is the output", kComplete + " -err ./out.txt", "",
       sameFile("error file ./out.txt is the same file as the output file out.txt"), 1, "out.txt"},
      {"--version wins over everything else", "-bogus --version --help",
       "pinforge " + projectVersion() + "\n", "", 0},
  };
  // Without -module the run stops before any design file is read, so the files need not exist.
  // 2 + 995 words are the most a run takes; one more is refused.
  const std::string allButLib =
      "pinforge: missing -module <module_name>\npinforge: missing -prj <project>\n"
      "pinforge: missing -template <template_file>\npinforge: missing -o <stbfile>\n" +
      kUsage;
  // 997 is the 2 words of -lib work plus 995 file names; a run of 996 files prints nothing on
  // standard output.
  const std::string tooMany =
      "FATAL ERROR: The number of command line arguments exceeds the max allowed (997).\n" + kUsage;
  // Each count runs once as words and once from a response file with one word a line, so the limit
  // counts the words read from @run.rsp as well.
  for (const auto& [files, out, err] :
       {std::tuple{995, kFailed, allButLib}, std::tuple{996, std::string(), tooMany}}) {
    std::string list = "-lib\nwork\n";
    for (int file = 0; file < files; ++file) list += "f.vhd\n";
    const std::string what = std::to_string(files) + " files";
    rows.push_back({what, list, out, err, 1});
    rows.push_back({what + " in a response file", "@run.rsp", out, err, 1, "", "", "", "", list});
  }
  return rows;
}

TEST(CommandLine, OutputStatusAndFiles) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    // Each row gets a new scratch folder, so no file left by one row can satisfy the next.
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    // The main design holds a unit named "other" only, so asking for "top" ends at the lookup.
    ASSERT_TRUE(dir.write("other.vhd", kOther) && dir.write("tpl.txt", "%module%\n") &&
                dir.write("top.vhd", kTopDesign));
    // `before` and `rsp` are written only when set; rows leave them empty to start without out.txt
    // or run.rsp.
    ASSERT_TRUE(row.before.empty() || dir.write("out.txt", row.before));
    ASSERT_TRUE(row.rsp.empty() || dir.write("run.rsp", row.rsp));
    // An empty PINFORGE_TEMPLATE_PATH keeps the caller's environment out of the template listing
    // the rows compare.
    const RunResult run =
        runPinforge(words(row.args), dir.path(), {{"PINFORGE_TEMPLATE_PATH", ""}});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.status, row.status);
    // Either check is skipped when its file name is empty; the second prints what the file holds
    // on failure.
    EXPECT_TRUE(row.absent.empty() || !dir.exists(row.absent)) << row.absent;
    EXPECT_TRUE(row.name.empty() || dir.read(row.name) == row.text) << dir.read(row.name);
  }
}

TEST(CommandLine, HelpNamesEverySwitchExamplesAndTemplates) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  // A --help before a bad switch still ends with status 0 and nothing on standard error.
  const RunResult run = runPinforge({"-lib", "work", "--help", "-bogus"}, dir.path(),
                                    {{"PINFORGE_TEMPLATE_PATH", ""}});
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(run.out.starts_with(kUsage)) << run.out;
  const std::string help = run.out.substr(kUsage.size());
  // Every switch of the usage text, and those the parser does not declare, has its own line.
  std::vector<std::string> switches = {"--help", "--version", "-h, -help, -?", "@<file>"};
  // Captures the switch after each "[" or "{", so "[-lang vhdl|verilog]" gives -lang and
  // "{-I<incdir>}" gives -I; -I and -D match twice and are simply checked twice.
  const std::regex declared("[\\[{](--?[A-Za-z][A-Za-z-]*)");
  for (std::sregex_iterator it(kUsage.begin(), kUsage.end(), declared), end; it != end; ++it)
    switches.push_back((*it)[1]);
  // A lower bound, so a regex that stopped matching most of the usage text would fail here rather
  // than pass with few checks.
  EXPECT_GE(switches.size(), 19u);
  for (const std::string& name : switches)
    EXPECT_NE(help.find("\n  " + name + " "), std::string::npos) << name;
  size_t examples = 0;
  for (size_t at = help.find("\n  pinforge "); at != std::string::npos;
       at = help.find("\n  pinforge ", at + 1))
    ++examples;
  // The help shows four example command lines, each indented two spaces and starting with
  // pinforge.
  EXPECT_EQ(examples, 4u);
  // The binary runs from its build folder, so the source tree's templates folder appears on a line
  // of its own.
  EXPECT_NE(help.find("\n  " + sourceDir() + "/templates\n"), std::string::npos) << help;
  std::string listed;
  // 12 is the length of "\nTemplates:\n"; each following line is two spaces, a name, then a blank
  // or the line end, up to the end of the help.
  for (size_t at = help.find("\nTemplates:\n") + 12; at < help.size(); at = help.find('\n', at) + 1)
    listed += (listed.empty() ? "" : ", ") +
              help.substr(at + 2, help.find_first_of(" \n", at + 2) - at - 2);
  // The Templates section must be last and list the same names, in the same order, as
  // templateNames().
  EXPECT_EQ(listed, templateNames());
  // Each bundled template says which source languages it takes.
  EXPECT_NE(help.find("\n  vhdl_component            VHDL and Verilog/SV units\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("\n  verilog_wrapper           VHDL and Verilog/SV units\n"),
            std::string::npos);
}

TEST(CommandLine, TemplatesAreFoundByName) {
  if (binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  ScratchDir dir;
  ASSERT_TRUE(dir.makeDir("a") && dir.makeDir("b"));
  // Folder a has mine.tmpl; b has an exact mine, other.tmpl, pins.txt.tmpl and both; the scratch
  // folder itself also holds a file named both.
  for (const auto& [name, text] : Layout{{"top.vhd", kTopDesign},
                                         {"a/mine.tmpl", "a %module%\n"},
                                         {"b/mine", "b\n"},
                                         {"b/other.tmpl", "other %module%\n"},
                                         {"b/pins.txt.tmpl", "own pins\n"},
                                         {"b/both", "b both\n"},
                                         {"both", "here both\n"}})
    ASSERT_TRUE(dir.write(name, text));
  // The doubled ':' puts an empty item between a and b, which the search skips.
  const std::string path = dir.path() + "/a::" + dir.path() + "/b";
  const std::string bundled = sourceDir() + "/templates/port_table.tcl";
  // b/pins.txt.tmpl lists as pins.txt, and the both beside top.vhd is not in a searched folder, so
  // only b/both makes it listed.
  const std::string listing = "pinforge: no template is named nothing; the templates are: " +
                              templateNames({"both", "mine", "other", "pins.txt"}) + ".\n";
  // mine resolves to a/mine.tmpl, not b/mine, since folders are searched before suffixes; both is
  // taken from the scratch folder because an existing path is used before any search.
  const struct {
    const char* what;
    std::string templateName;
    int status;
    std::string output;  ///< the output file's text; empty: the same as with the bundled table
    std::string err = "";
  } cases[] = {
      {"the first folder wins over a later exact name", "mine", 0, "a top\n"},
      {"a .tmpl name", "other", 0, "other top\n"},
      {"PINFORGE_TEMPLATE_PATH before the bundled templates", "pins.txt", 0, "own pins\n"},
      {"an existing path before the search", "both", 0, "here both\n"},
      {"a .tcl name takes the Tcl path", "port_table", 0, ""},
      {"an unknown name lists the templates", "nothing", 1, kMissing,
       "FATAL ERROR: Unable to open template file nothing: No such file or directory\n" + listing +
           kUsage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases compared with the bundled Tcl table are skipped when no tclsh is on PATH.
    if (c.output.empty() && findOnPath("tclsh").empty()) continue;
    std::error_code error;
    // out.txt is removed before each case, so a failed run cannot pass on the previous case's
    // file; a missing one is not an error.
    std::filesystem::remove(dir.file("out.txt"), error);
    const RunResult run = runPinforge(
        words("-lib work top.vhd -module top -prj demo -o out.txt -template " + c.templateName),
        dir.path(), {{"PINFORGE_TEMPLATE_PATH", path}});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    std::string expected = c.output;
    if (expected.empty()) {
      // The reference names the bundled table by its full path, so it takes no part in the name
      // search.
      const RunResult direct = runPinforge({"-lib", "work", "top.vhd", "-module", "top", "-prj",
                                            "demo", "-template", bundled, "-o", "direct.txt"},
                                           dir.path());
      ASSERT_EQ(direct.status, 0) << direct.out << direct.err;
      expected = dir.read("direct.txt");
      // Checks that the reference really is a port table, so two runs that both print nothing
      // cannot agree by accident.
      ASSERT_NE(expected.find("Port table of top"), std::string::npos) << expected;
    }
    EXPECT_EQ(dir.read("out.txt"), expected);
  }
}

}  // namespace
