// Filelists as simulators read them: nesting with -f and -F and where their names are relative
// to, comments, quotes, variables, +incdir+/+define+/+libext+, -y/-v, other tools' switches,
// and the errors that name the list, line and column.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "project/filelist_reader.h"
#include "support/scratch_dir.h"

namespace {

using pinforge_test::ScratchDir;

/// A scratch folder with lists and design files, and the result of reading one list.
struct ListBench {
  ScratchDir dir;
  // Stands in for the process environment: any name missing from the map reads as unset.
  std::map<std::string, std::string> environment;
  ProjectSource project;
  std::vector<ProjectMessage> messages;

  // Each design file holds a one-line Verilog module; parent folders are created first.
  void files(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
      EXPECT_TRUE(dir.write(name, "module m; endmodule\n")) << name;
    }
  }
  // With the default ListFolder base, names in the list are taken from the list's own folder. The
  // lambda answers variable lookups from environment and returns nullopt for any name it lacks.
  bool read(const std::string& list, FilelistBase base = FilelistBase::ListFolder) {
    return readFilelist(dir.file(list), base, project, messages,
                        [this](const std::string& name) -> std::optional<std::string> {
                          auto found = environment.find(name);
                          if (found == environment.end()) return std::nullopt;
                          return found->second;
                        });
  }
  /// The messages as printed, with the scratch folder written as "D".
  std::string printed() const {
    std::string text;
    for (const ProjectMessage& message : messages) text += formatProjectMessage(message);
    // This replaces the folder without its slash, so the separator stays and names print as
    // "D/a.f".
    for (size_t at; (at = text.find(dir.path())) != std::string::npos;)
      text.replace(at, dir.path().size(), "D");
    return text;
  }
  /// The design files, the scratch folder written as "D", each with its library and language.
  std::vector<std::string> fileNames() const {
    std::vector<std::string> names;
    for (const ProjectFile& file : project.files) {
      std::string name = file.path;
      // Only a leading scratch folder is replaced. A relative path, as when the list is read from
      // the current folder, stays as it is.
      if (name.starts_with(dir.path())) name.replace(0, dir.path().size(), "D");
      names.push_back(name + (file.language == ScanExtractor::Vhdl ? " vhdl" : " verilog"));
    }
    return names;
  }
};

// lib/cells.v is named by -v, so it is a library source and not a design file. lib2 is made empty
// because a -y folder that does not exist is an error.
TEST(FilelistReader, NestedListsResolveNamesAsSimulatorsDo) {
  ListBench bench;
  bench.files({"a.sv", "sub/b.v", "sub/with space.v", "sub/c.vhd", "r.v", "lib/cells.v"});
  bench.dir.makeDir("lib2");
  // The list covers a comment line, +incdir+ and +define+ with several items joined by '+', two -y
  // folders around +libext+, a -v file and a nested -F list.
  ASSERT_TRUE(bench.dir.write("top.f",
                              "// the core\n"
                              "+incdir+inc+inc2 +define+W=8+SYN\n"
                              "-y lib +libext+.v+.sv -y lib2\n"
                              "-v lib/cells.v\n"
                              "a.sv\n"
                              "-F sub/inner.f\n"));
  // Inside a -F list a nested list is named from the list's folder; the names in a -f list
  // are relative to the current folder, here given absolute through a variable.
  ASSERT_TRUE(bench.dir.write("sub/inner.f",
                              "  # a comment line\n"
                              "b.v \"with space.v\" /* a block\n comment */ c.vhd\n"
                              "-f rel.f\n"));
  // ROOT is the scratch folder, so both the "${ROOT}" and the "$ROOT" spelling give absolute
  // names.
  ASSERT_TRUE(bench.dir.write("sub/rel.f", "${ROOT}/r.v $ROOT/a.sv\n"));
  bench.environment["ROOT"] = bench.dir.path();
  EXPECT_TRUE(bench.read("top.f")) << bench.printed();
  EXPECT_EQ(bench.printed(), "");
  // a.sv is listed twice and read once.
  EXPECT_EQ(bench.fileNames(), (std::vector<std::string>{"D/a.sv verilog", "D/sub/b.v verilog",
                                                         "D/sub/with space.v verilog",
                                                         "D/sub/c.vhd vhdl", "D/r.v verilog"}));
  // Include folders are resolved against top.f's folder and keep their order.
  EXPECT_EQ(bench.project.includeDirectories,
            (std::vector<std::string>{bench.dir.file("inc"), bench.dir.file("inc2")}));
  // "+define+W=8+SYN" gives two macros: W with the text 8, and SYN with no text, held as nullopt
  // and not as an empty string.
  ASSERT_EQ(bench.project.macros.size(), 2U);
  EXPECT_EQ(bench.project.macros[0].first, "W");
  EXPECT_EQ(bench.project.macros[0].second, "8");
  EXPECT_EQ(bench.project.macros[1].second, std::nullopt);
  // Library sources keep command order: lib, then lib2 (the -y after +libext+), then the -v file,
  // which is not a folder.
  ASSERT_EQ(bench.project.librarySources.size(), 3U);
  EXPECT_EQ(bench.project.librarySources[1].path, bench.dir.file("lib2"));
  EXPECT_FALSE(bench.project.librarySources[2].isFolder);
  // The extensions keep their leading dots and their order.
  EXPECT_EQ(bench.project.libraryExtensions, (std::vector<std::string>{".v", ".sv"}));
}

// "rtl/x.v" must be found from the current folder; taken from the list's folder it would be
// lists/rtl/x.v, which does not exist.
TEST(FilelistReader, DashLowerFNamesAreRelativeToTheCurrentFolder) {
  ListBench bench;
  bench.files({"rtl/x.v", "lists/x.v"});
  ASSERT_TRUE(bench.dir.write("lists/l.f", "rtl/x.v\n"));
  // The current folder is switched to the scratch folder for the read and restored before the
  // checks.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(bench.dir.path());
  const bool read =
      readFilelist("lists/l.f", FilelistBase::CurrentFolder, bench.project, bench.messages);
  std::filesystem::current_path(before);
  EXPECT_TRUE(read) << bench.printed();
  // The design file's name stays relative, as the list gave it.
  EXPECT_EQ(bench.fileNames(), (std::vector<std::string>{"rtl/x.v verilog"}));
}

TEST(FilelistReader, OtherToolsSwitchesAreSkippedWithAWarning) {
  ListBench bench;
  bench.files({"a.v"});
  // -timescale takes a value, so "1ns/1ps" is skipped with it; "--lint-only" and "+notimingchecks"
  // are single words. The design file after them is still read.
  ASSERT_TRUE(bench.dir.write("l.f", "-timescale 1ns/1ps --lint-only\n+notimingchecks a.v\n"));
  EXPECT_TRUE(bench.read("l.f"));
  EXPECT_EQ(bench.fileNames(), (std::vector<std::string>{"D/a.v verilog"}));
  // Columns count from 1: after "-timescale 1ns/1ps " the next word starts at column 20. Each
  // warning echoes its line indented by two spaces, with a caret under that column.
  EXPECT_EQ(bench.printed(),
            "D/l.f:1:1: warning: -timescale 1ns/1ps is another tool's switch, which pinforge "
            "does not use; both words are skipped\n"
            "  -timescale 1ns/1ps --lint-only\n"
            "  ^\n"
            "D/l.f:1:20: warning: --lint-only is another tool's switch, which pinforge does not "
            "use; it is skipped\n"
            "  -timescale 1ns/1ps --lint-only\n"
            "                     ^\n"
            "D/l.f:2:1: warning: +notimingchecks is another tool's switch, which pinforge does "
            "not use; it is skipped\n"
            "  +notimingchecks a.v\n"
            "  ^\n");
}

struct FailingList {
  const char* name;
  // (name, text) pairs written before the read; the first one is the list that is read.
  std::vector<std::pair<std::string, std::string>> lists;
  /// The first message's first line, the scratch folder written as "D".
  std::string message;
};

class FilelistErrors : public testing::TestWithParam<FailingList> {};

TEST_P(FilelistErrors, NameTheListAndLine) {
  ListBench bench;
  bench.files({"a.v"});
  for (const auto& [name, text] : GetParam().lists) ASSERT_TRUE(bench.dir.write(name, text));
  // Every case must make the read fail.
  EXPECT_FALSE(bench.read(GetParam().lists.front().first));
  const std::string printed = bench.printed();
  EXPECT_EQ(printed.substr(0, printed.find('\n')), GetParam().message) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilelistErrors,
    testing::Values(
        FailingList{"Cycle",
                    {{"a.f", "a.v\n-F b.f\n"}, {"b.f", "// back\n-F a.f\n"}},
                    "D/b.f:2:4: error: filelist D/a.f is already being read: D/a.f -> D/b.f -> "
                    "D/a.f"},
        FailingList{"UndefinedVariable",
                    {{"a.f", "a.v\n  ${NOT_SET}/b.v\n"}},
                    "D/a.f:2:3: error: environment variable NOT_SET is not set; set it before "
                    "the run"},
        FailingList{"MissingFile",
                    {{"a.f", "a.v\nmissing.v\n"}},
                    "D/a.f:2:1: error: design file D/missing.v does not exist"},
        FailingList{"MissingNestedList",
                    {{"a.f", "-F none.f\n"}},
                    "D/a.f:1:4: error: cannot read filelist D/none.f: No such file or directory"},
        FailingList{"MissingLibraryFolder",
                    {{"a.f", "-y nolib\n"}},
                    "D/a.f:1:4: error: library folder D/nolib does not exist"},
        FailingList{"SwitchWithoutArgument",
                    {{"a.f", "a.v -y\n"}},
                    "D/a.f:1:5: error: -y needs a folder after it"},
        FailingList{"UnclosedQuote",
                    {{"a.f", "\"a.v\n"}},
                    "D/a.f:1:1: error: this quoted name is not closed on its line"},
        FailingList{"UnclosedComment",
                    {{"a.f", "a.v /* to the end\n"}},
                    "D/a.f:1:5: error: this /* comment is not closed"},
        FailingList{"MacroWithoutName",
                    {{"a.f", "+define+=1\n"}},
                    "D/a.f:1:1: error: a macro is defined as NAME or NAME=TEXT, for example "
                    "+define+SYNTHESIS"}),
    [](const testing::TestParamInfo<FailingList>& param) { return std::string(param.param.name); });

// No scratch folder here: the relative name does not exist, and the message names the list as
// given, with no line or column.
TEST(FilelistReader, AListThatCannotBeReadIsNamed) {
  ProjectSource project;
  std::vector<ProjectMessage> messages;
  EXPECT_FALSE(readFilelist("no/such.f", FilelistBase::CurrentFolder, project, messages));
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(formatProjectMessage(messages[0]),
            "no/such.f: error: cannot read the filelist: No such file or directory\n");
}

}  // namespace
