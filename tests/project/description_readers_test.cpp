// vhdl_ls.toml library maps and EDAM files read into project sources: libraries, patterns,
// third-party libraries, file types, include files, the top unit, parameters; the search for
// a map when none is named; and the errors placed in the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "project/edam_reader.h"
#include "project/file_glob.h"
#include "project/library_map_reader.h"
#include "support/scratch_dir.h"

namespace {

using pinforge_test::ScratchDir;

// One scratch folder, the project the readers fill and the messages they report; each test builds
// its own bench, so files and messages never carry over between cases.
struct DescriptionBench {
  ScratchDir dir;
  ProjectSource project;
  std::vector<ProjectMessage> messages;

  // Each design file gets the placeholder text "-- x". Parent folders are made first, so a name
  // such as "rtl/deep/x/c.vhd" can be written in one call.
  void files(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
      EXPECT_TRUE(dir.write(name, "-- x\n")) << name;
    }
  }
  // Only a path that starts with the scratch folder plus a slash is shortened; any other path,
  // such as one that is already relative, comes back unchanged.
  std::string relative(const std::string& path) const {
    return path.starts_with(dir.path() + "/") ? path.substr(dir.path().size() + 1) : path;
  }
  /// "library path language[ third-party]" for each file, paths relative to the scratch folder.
  std::vector<std::string> fileLines() const {
    std::vector<std::string> lines;
    for (const ProjectFile& file : project.files)
      lines.push_back(file.library + " " + relative(file.path) +
                      (file.language == ScanExtractor::Vhdl ? " vhdl" : " verilog") +
                      (file.thirdParty ? " third-party" : ""));
    return lines;
  }
  // Every occurrence of the scratch folder and its slash is erased, and the search starts again
  // from the beginning after each erase, so messages read "m.toml:2:11: ..." whatever folder the
  // test ran in.
  std::string printed() const {
    std::string text;
    for (const ProjectMessage& message : messages) text += formatProjectMessage(message);
    for (size_t at; (at = text.find(dir.path() + "/")) != std::string::npos;)
      text.erase(at, dir.path().size() + 1);
    return text;
  }
};

// Answers that no variable is set, so any $NAME in a pattern leads to the unset-variable error.
std::optional<std::string> noEnvironment(const std::string&) { return std::nullopt; }

// The files are written b before a, yet the map lists a first: a pattern's matches come out sorted
// by name. Each path keeps the "cfg/.." it was resolved with, because patterns are taken from the
// map's own folder and are not normalised.
TEST(LibraryMap, RegistersEachLibrarysFilesInOrder) {
  DescriptionBench bench;
  bench.files(
      {"rtl/b.vhd", "rtl/a.vhd", "rtl/deep/x/c.vhd", "rtl/v.sv", "ip/osvvm/o.vhd", "tb/tb.vhd"});
  // The map sits in a subfolder, so the expected paths show that "../rtl" is resolved against the
  // map's folder and not the current one.
  bench.dir.makeDir("cfg");
  // Both the dotted-key form (osvvm.files) and the table-header form ([libraries.tb]) appear, with
  // single and double quoted strings; the [lint] table sits outside [libraries].
  ASSERT_TRUE(bench.dir.write("cfg/vhdl_ls.toml",
                              "[libraries]\n"
                              "lib1.files = ['../rtl/*.vhd', '../rtl/**/c.vhd', '../rtl/v.sv']\n"
                              "osvvm.files = ['../ip/osvvm/*.vhd']\n"
                              "osvvm.is_third_party = true\n"
                              "[libraries.tb]\n"
                              "files = [\"../tb/tb.vhd\", '../rtl/a.vhd']\n"
                              "[lint]\nunused = 'error'\n"));
  EXPECT_TRUE(readLibraryMap(bench.dir.file("cfg/vhdl_ls.toml"), bench.project, bench.messages,
                             noEnvironment))
      << bench.printed();
  // No message at all: neither the [lint] table nor a.vhd, named by two libraries, produces a
  // warning.
  EXPECT_EQ(bench.printed(), "");
  // A file named by two libraries stays in the first.
  EXPECT_EQ(bench.fileLines(),
            (std::vector<std::string>{
                "lib1 cfg/../rtl/a.vhd vhdl", "lib1 cfg/../rtl/b.vhd vhdl",
                "lib1 cfg/../rtl/deep/x/c.vhd vhdl", "lib1 cfg/../rtl/v.sv verilog",
                "osvvm cfg/../ip/osvvm/o.vhd vhdl third-party", "tb cfg/../tb/tb.vhd vhdl"}));
}

// One failing map. The name becomes the test's suffix, the text is the whole map, and the message
// is the first printed line expected.
struct FailingMap {
  const char* name;
  const char* text;
  std::string message;
};

class LibraryMapErrors : public testing::TestWithParam<FailingMap> {};

TEST_P(LibraryMapErrors, ArePlacedInTheMap) {
  DescriptionBench bench;
  ASSERT_TRUE(bench.dir.write("m.toml", GetParam().text));
  // The result is not checked because NothingMatches is only a warning; every case is judged by
  // its first message line alone.
  readLibraryMap(bench.dir.file("m.toml"), bench.project, bench.messages, noEnvironment);
  const std::string printed = bench.printed();
  // Only the text before the first newline is compared. Columns point at the offending token: in
  // "l.files = 'a.vhd'" the quote that opens the value is column 11, in "l.files = ['none.vhd']"
  // the element's quote is column 12, and in "[libraries" the newline is column 11.
  EXPECT_EQ(printed.substr(0, printed.find('\n')), GetParam().message) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryMapErrors,
    testing::Values(
        FailingMap{"Syntax", "[libraries\n",
                   "m.toml:1:11: error: Error while parsing table header: expected ']', saw '\\n'"},
        FailingMap{"FilesNotAList", "[libraries]\nl.files = 'a.vhd'\n",
                   "m.toml:2:11: error: l.files is a list of file names or patterns"},
        FailingMap{"MissingFile", "[libraries]\nl.files = ['none.vhd']\n",
                   "m.toml:2:12: error: design file none.vhd does not exist"},
        FailingMap{"UnsetVariable", "[libraries]\nl.files = ['$NOPE/*.vhd']\n",
                   "m.toml:2:12: error: environment variable NOPE is not set; set it before the "
                   "run"},
        FailingMap{"NothingMatches", "[libraries]\nl.files = ['*.vhd']\n",
                   "m.toml:2:12: warning: no file matches *.vhd"}),
    [](const testing::TestParamInfo<FailingMap>& param) { return std::string(param.param.name); });

// The map in HOME is dotted, ".vhdl_ls.toml", and the one in the working folder is not. The first
// search runs before the working folder has a map, so it falls back to HOME and returns that full
// path; the second search finds "vhdl_ls.toml" and returns it relative.
TEST(LibraryMap, WithoutANameTheCurrentFolderComesBeforeTheHome) {
  ScratchDir home;
  ScratchDir work;
  ASSERT_TRUE(home.write(".vhdl_ls.toml", "[libraries]\n"));
  const auto environment = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "HOME") return home.path();
    return std::nullopt;
  };
  // The working folder belongs to the whole process, so it is put back before the checks run.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work.path());
  const std::string fromHome = findLibraryMap(environment);
  ASSERT_TRUE(work.write("vhdl_ls.toml", "[libraries]\n"));
  const std::string here = findLibraryMap(environment);
  std::filesystem::current_path(before);
  EXPECT_EQ(fromHome, home.file(".vhdl_ls.toml"));
  EXPECT_EQ(here, "vhdl_ls.toml");
}

// '?' stands for exactly one character, so "x12.v" fails; "[!...]" negates a range; and '*' also
// matches the empty name.
TEST(FileGlob, NamePatterns) {
  for (const auto& [name, pattern, matches] :
       std::vector<std::tuple<const char*, const char*, bool>>{
           {"a.vhd", "*.vhd", true},
           {"a.vhdl", "*.vhd", false},
           {"core_pkg.vhd", "*_pkg.*", true},
           {"x1.v", "x?.v", true},
           {"x12.v", "x?.v", false},
           {"b.v", "[abc].v", true},
           {"d.v", "[a-c].v", false},
           {"d.v", "[!a-c].v", true},
           {"", "*", true},
       })
    EXPECT_EQ(matchesNamePattern(name, pattern), matches) << name << " " << pattern;
}

TEST(Edam, FilesTopLevelAndParameters) {
  DescriptionBench bench;
  // The .xdc file is written but is not expected among the design files. defs.svh, marked as an
  // include file, is not listed either; only its include_path is kept.
  bench.files({"src/core/rtl/top.sv", "src/core/rtl/pkg.vhd", "src/core/rtl/defs.svh",
               "src/core/data/c.xdc"});
  bench.dir.makeDir("build");
  ASSERT_TRUE(bench.dir.write("build/core.eda.yml",
                              "name: core_0\n"
                              "files:\n"
                              "- {name: ../src/core/rtl/defs.svh, file_type: systemVerilogSource,"
                              " is_include_file: true, include_path: ../src/core/rtl}\n"
                              "- name: ../src/core/rtl/pkg.vhd\n"
                              "  file_type: vhdlSource-2008\n"
                              "  logical_name: corelib\n"
                              "- {name: ../src/core/rtl/top.sv, file_type: systemVerilogSource}\n"
                              "- {name: ../src/core/data/c.xdc, file_type: xdc}\n"
                              "parameters:\n"
                              "  WIDTH: {datatype: int, paramtype: vlogparam, default: 16}\n"
                              "  NAME: {datatype: str, paramtype: generic, default: 'a\"b'}\n"
                              "  FAST: {datatype: bool, paramtype: vlogparam, default: true}\n"
                              "  SIM: {datatype: bool, paramtype: vlogdefine, default: true}\n"
                              "  SEED: {datatype: int, paramtype: plusarg, default: 3}\n"
                              "toplevel: top\n"));
  EXPECT_TRUE(readEdam(bench.dir.file("build/core.eda.yml"), bench.project, bench.messages))
      << bench.printed();
  // pkg.vhd takes its library from logical_name; top.sv has none and goes into work.
  EXPECT_EQ(bench.fileLines(),
            (std::vector<std::string>{"corelib build/../src/core/rtl/pkg.vhd vhdl",
                                      "work build/../src/core/rtl/top.sv verilog"}));
  // The include path is resolved against the EDAM file's folder and kept as
  // "build/../src/core/rtl", without normalising.
  EXPECT_EQ(bench.project.includeDirectories,
            (std::vector<std::string>{bench.dir.file("build/../src/core/rtl")}));
  EXPECT_EQ(bench.project.topLevel, "top");
  // Only vlogparam and generic parameters become generics, in file order. The int 16 stays "16",
  // the string a"b is quoted with its inner quote doubled as "a""b", and the bool true becomes
  // "1". The plusarg SEED is dropped.
  EXPECT_EQ(bench.project.generics, (std::vector<std::pair<std::string, std::string>>{
                                        {"WIDTH", "16"}, {"NAME", "\"a\"\"b\""}, {"FAST", "1"}}));
  // The vlogdefine SIM becomes a macro, with true written as "1".
  ASSERT_EQ(bench.project.macros.size(), 1U);
  EXPECT_EQ(bench.project.macros[0].second, "1");
}

TEST(Edam, JsonIsReadToo) {
  DescriptionBench bench;
  bench.files({"t.v"});
  // The same description in JSON, with toplevel given as a list and an empty parameters object.
  ASSERT_TRUE(
      bench.dir.write("e.json", R"({"files": [{"name": "t.v", "file_type": "verilogSource-2005"}],
                   "toplevel": ["t", "u"], "parameters": {}})"));
  EXPECT_TRUE(readEdam(bench.dir.file("e.json"), bench.project, bench.messages)) << bench.printed();
  EXPECT_EQ(bench.fileLines(), (std::vector<std::string>{"work t.v verilog"}));
  // From a toplevel list only the first name, "t", is kept.
  EXPECT_EQ(bench.project.topLevel, "t");
}

// Each case gets its own bench. The column points at the offending value: in "files: x" the x is
// column 8, in "- {file_type" the brace is column 3, and in "- {name: gone.vhd" the name starts at
// column 10.
TEST(Edam, ErrorsArePlacedInTheFile) {
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {"files: [", "e.yml:1:1: error: end of sequence flow not found"},
           {"files: x\n",
            "e.yml:1:8: error: files is a list of maps, each with a name and a "
            "file_type"},
           {"files:\n- {file_type: vhdlSource}\n",
            "e.yml:2:3: error: each entry of files is a map with a name and a file_type"},
           {"files:\n- {name: gone.vhd, file_type: vhdlSource}\n",
            "e.yml:2:10: error: design file gone.vhd does not exist"},
       }) {
    DescriptionBench bench;
    ASSERT_TRUE(bench.dir.write("e.yml", text));
    // Every case here is an error, so the reader must report failure.
    EXPECT_FALSE(readEdam(bench.dir.file("e.yml"), bench.project, bench.messages));
    const std::string printed = bench.printed();
    EXPECT_EQ(printed.substr(0, printed.find('\n')), message) << text;
  }
}

}  // namespace
