// What the tests that hold the extractor against external HDL tools share: running a tool
// with its two output streams interleaved, and the fixture files a suite runs over.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/scratch_dir.h"

namespace difftest {

using pinforge_test::readFile;
using pinforge_test::ScratchDir;
using pinforge_test::sourceDir;
using pinforge_test::writeFile;

/// The full path of `name` found on PATH, or empty when it is not installed.
inline std::string findTool(const std::string& name) { return pinforge_test::findOnPath(name); }

/// Whether the suite runs in CI, where every reference tool is installed on purpose.
inline bool inCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// A missing reference tool skips the test on a laptop but fails it under CI=true, so that a
// broken install step cannot turn the suite green. Use in the body of a TEST.
#define DIFFTEST_REQUIRE_TOOL(path, name)                                      \
  do {                                                                         \
    if ((path).empty()) {                                                      \
      if (difftest::inCi()) FAIL() << (name) << " is not installed (CI=true)"; \
      GTEST_SKIP() << (name) << " is not installed";                           \
    }                                                                          \
  } while (false)

/// Declares `variable` as the full path of the tool `name`, which the test then requires.
#define DIFFTEST_FIND_TOOL(variable, name)               \
  const std::string variable = difftest::findTool(name); \
  DIFFTEST_REQUIRE_TOOL(variable, name)

struct ToolRun {
  int status = -1;     ///< exit code; -1 when the tool could not start or was killed
  std::string output;  ///< standard output and standard error, interleaved
};

/// Runs `argv` (argv[0] a full path) in `workDir` when one is given.
inline ToolRun runTool(const std::vector<std::string>& argv, const std::string& workDir = "",
                       unsigned timeoutSeconds = 120) {
  pinforge_test::RunResult run = pinforge_test::runProgram(argv, workDir, {}, true, timeoutSeconds);
  return {run.status, std::move(run.out)};
}

/// A scratch folder where a test has pinforge write outputs and hands them to reference tools.
/// A missing tool is noted, so the test can skip at its end, or fails the test under CI=true.
struct ToolBench {
  ScratchDir dir;
  std::string missingTool;  ///< the last tool found missing, outside CI

  /// Whether `name` is on PATH.
  bool have(const std::string& name) {
    if (!findTool(name).empty()) return true;
    if (inCi())
      ADD_FAILURE() << name << " is not installed (CI=true)";
    else
      missingTool = name;
    return false;
  }
  /// `argv` run in the folder with argv[0] found on PATH; nothing when it is not installed.
  std::optional<ToolRun> tool(std::vector<std::string> argv, unsigned timeoutSeconds = 300) {
    if (!have(argv[0])) return std::nullopt;
    argv[0] = findTool(argv[0]);
    return runTool(argv, dir.path(), timeoutSeconds);
  }
  /// As `tool`, and the run must succeed.
  std::optional<ToolRun> expectRuns(const std::vector<std::string>& argv) {
    std::optional<ToolRun> run = tool(argv);
    std::string line;
    for (const std::string& word : argv) line += word + " ";
    if (run) {
      EXPECT_EQ(run->status, 0) << line << "\n" << run->output;
    }
    return run;
  }
  /// Copies the files of `folder` (below the source tree) into the scratch folder.
  bool copyFixtures(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + folder, error))
      if (entry.is_regular_file(error))
        std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()), error);
    return !error;
  }
  /// What pinforge wrote to `output` from `templateName` after "-lib work" and `args`; the run
  /// must succeed, or its messages are shown with `what`.
  std::string generate(const std::vector<std::string>& args, const std::string& templateName,
                       const std::string& output, const std::string& what = "") {
    std::vector<std::string> all = {"-lib", "work"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"-template", templateName, "-o", output});
    const pinforge_test::RunResult run = pinforge_test::runPinforge(all, dir.path());
    EXPECT_EQ(run.status, 0) << templateName << what << ": " << run.out << run.err;
    return dir.read(output);
  }
};

/// `text` in lower case (ASCII only: identifiers are compared, not prose).
inline std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

/// The first line of a tool's output that mentions an error, else its first line: enough to
/// say why a fixture was skipped without flooding the log.
inline std::string firstErrorLine(const std::string& output) {
  size_t pos = lowerCase(output).find("error");
  pos = pos == std::string::npos ? 0 : output.rfind('\n', pos);
  pos = pos == std::string::npos ? 0 : pos + (output[pos] == '\n' ? 1 : 0);
  return output.substr(pos, output.find('\n', pos) - pos);
}

/// The files directly inside tests/fixtures/<language> whose extension is one of
/// `extensions`, sorted so test names and order are stable.
inline std::vector<std::string> fixtureFiles(const std::string& language,
                                             const std::vector<std::string>& extensions) {
  std::vector<std::string> files;
  std::error_code error;
  const std::string dir = sourceDir() + "/tests/fixtures/" + language;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (entry.is_regular_file(error) &&
        std::count(extensions.begin(), extensions.end(), entry.path().extension().string()) != 0)
      files.push_back(std::filesystem::absolute(entry.path(), error).lexically_normal().string());
  std::sort(files.begin(), files.end());
  return files;
}

/// The width and height a PNG declares in its header; 0 and 0 when it is no PNG.
inline std::pair<unsigned, unsigned> pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&png](size_t at) {
    unsigned value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

/// A GoogleTest parameter name for a path: its file name with every character that is not a
/// letter or digit turned into '_'.
inline std::string fixtureTestName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  for (char& c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  return name;
}

}  // namespace difftest
