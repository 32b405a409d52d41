// Child processes on Windows. The test binary is its own child: started with
// PINFORGE_TEST_CHILD set, it does what the variable says before any test runs.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/wide_text-win32.h"
#include "pinforge/hostkit.h"
#include "windows/scratch_folder.h"

namespace {

using Host::win32::narrow;
using Host::win32::widen;
using pinforge_test::ScratchFolder;

// Each stream gets 300000 bytes, written in 1000-byte pieces over 300 rounds, so the parent
// collects 600000 in all.
constexpr size_t kFloodBytes = 300000;

// WriteFile on the standard handle writes the bytes as given, without C runtime buffering or
// newline translation, so the counts stay exact. Its result is not checked.
void writeRaw(DWORD stream, const std::string& text) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written,
              nullptr);
}

/// The child's part: flood both streams, end with a code, or echo its arguments.
[[maybe_unused]] const bool g_ChildDone = [] {
  // This initializer runs during static initialization, before main and any test. An unset
  // variable makes GetEnvironmentVariableW return 0, so an ordinary run carries on as a test run.
  wchar_t mode[32] = {};
  if (::GetEnvironmentVariableW(L"PINFORGE_TEST_CHILD", mode, 32) == 0) return false;
  const std::wstring what = mode;
  if (what == L"flood") {
    // Far more than a pipe holds, on both streams at once: a parent reading one stream to its
    // end before the other would wait forever.
    for (size_t done = 0; done < kFloodBytes; done += 1000) {
      writeRaw(STD_OUTPUT_HANDLE, std::string(1000, 'o'));
      writeRaw(STD_ERROR_HANDLE, std::string(1000, 'e'));
    }
    ::ExitProcess(0);
  }
  if (what == L"args") {
    int count = 0;
    // The command line is split by the Windows rules. Entry 0, the program path, is skipped, and
    // each argument is followed by '|' so an empty argument still shows.
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) writeRaw(STD_OUTPUT_HANDLE, narrow(words[i]) + "|");
    ::ExitProcess(0);
  }
  ::ExitProcess(static_cast<UINT>(std::wcstoul(mode, nullptr, 10)));
  return true;
}();

// Both streams reach the same collector, which appends every chunk in the order it arrives and
// returns true each time.
class Collector : public Host::ChildOutput {
 public:
  explicit Collector(std::string* into) : m_Into(into) {}
  bool OnOutput(std::string_view text) override {
    m_Into->append(text);
    return true;
  }

 private:
  std::string* m_Into;
};

// 32768 wide characters is the longest extended path. A null module handle names the running
// executable.
std::string ownPath() {
  std::wstring path(32768, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return narrow(path);
}

// The variable is set before starting, so the child inherits it; a null mode removes it. It is
// cleared afterwards so later runs start as ordinary programs.
int run(const std::vector<std::string>& argv, std::string& output,
        const wchar_t* childMode = nullptr) {
  ::SetEnvironmentVariableW(L"PINFORGE_TEST_CHILD", childMode);
  Collector collector(&output);
  const int status = Host::Process::run(argv, &collector);
  ::SetEnvironmentVariableW(L"PINFORGE_TEST_CHILD", nullptr);
  return status;
}

/// Sets PATH for the lifetime of the guard.
class PathChange {
 public:
  // The old PATH is saved first and restored by the destructor. Copying is deleted so the restore
  // happens exactly once.
  explicit PathChange(const std::wstring& value) {
    m_Saved.resize(32768);
    m_Saved.resize(
        ::GetEnvironmentVariableW(L"PATH", m_Saved.data(), static_cast<DWORD>(m_Saved.size())));
    ::SetEnvironmentVariableW(L"PATH", value.c_str());
  }
  ~PathChange() { ::SetEnvironmentVariableW(L"PATH", m_Saved.c_str()); }
  PathChange(const PathChange&) = delete;
  PathChange& operator=(const PathChange&) = delete;

 private:
  std::wstring m_Saved;
};

TEST(ProcessWin32, DrainsBothStreamsOfABusyChild) {
  std::string output;
  EXPECT_EQ(run({ownPath()}, output, L"flood"), 0);
  // Nothing may be lost from either stream: 2 × 300000 bytes, of which exactly 300000 are 'e'.
  EXPECT_EQ(output.size(), 2 * kFloodBytes);
  EXPECT_EQ(static_cast<size_t>(std::count(output.begin(), output.end(), 'e')), kFloodBytes);
}

TEST(ProcessWin32, ReturnsTheExitCode) {
  // A code of 1000 does not fit in a byte, so it checks that the full exit code comes back.
  for (const wchar_t* code : {L"7", L"255", L"1000"}) {
    std::string output;
    EXPECT_EQ(run({ownPath()}, output, code), std::wcstol(code, nullptr, 10));
  }
  std::string output;
  // A program that cannot start, an empty argument list and an empty program name each give -1.
  EXPECT_EQ(run({"C:\\pinforge\\no-such-program.exe"}, output), -1);
  EXPECT_EQ(run({}, output), -1);
  EXPECT_EQ(run({""}, output), -1);
}

TEST(ProcessWin32, ArgumentsArriveAsGiven) {
  // Spaces, backslashes, a trailing backslash before the closing quote, an embedded quote, an
  // empty argument and UTF-8 text must all survive quoting and parsing unchanged.
  const std::vector<std::string> arguments = {
      "plain", "two words",        "a\\b", "c:\\dir with space\\", "quote\"inside",
      "",      "\xc3\xa9t\xc3\xa9"};
  std::vector<std::string> argv = {ownPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  EXPECT_EQ(run(argv, output, L"args"), 0);
  std::string expected;
  for (const std::string& argument : arguments) expected += argument + "|";
  EXPECT_EQ(output, expected);
}

TEST(ProcessWin32, RunsBatchFiles) {
  ScratchFolder folder;
  // The folder name contains a space. %~1 strips the quotes from "x y", and exit /b 5 sets the
  // status.
  ASSERT_TRUE(folder.write("pf stub.cmd", "@echo stub %~1\r\n@exit /b 5\r\n"));
  std::string output;
  EXPECT_EQ(run({folder.file("pf stub.cmd"), "x y"}, output), 5);
  EXPECT_EQ(output, "stub x y\r\n");
}

TEST(ProcessWin32, FindsProgramsBesideUsThenOnPathWithTheirExtensions) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.write("pfstub.cmd", "@echo found\r\n"));
  ASSERT_TRUE(folder.write("pfdata.txt", ""));
  const std::string exeDir = Host::File::executableDirectory();
  {
    // The relative entry comes first on purpose. Once PATH holds only that entry, pfstub is no
    // longer found.
    PathChange path(L"relative;" + widen(folder.file("")) + L";C:\\windows\\system32");
    EXPECT_EQ(Host::Process::findProgram("pfstub"), folder.file("pfstub.cmd"));
    EXPECT_EQ(Host::Process::findProgram("pfstub.cmd"), folder.file("pfstub.cmd"));
    // A .txt file is not taken as a program even when its stem matches.
    EXPECT_EQ(Host::Process::findProgram("pfdata"), "");
    // The folder of the running program is searched, and .exe is appended.
    EXPECT_EQ(Host::Process::findProgram("test_windows"), exeDir + "\\test_windows.exe");
    for (const char* refused : {"", "a\\pfstub", "a/pfstub", "c:pfstub"})
      EXPECT_EQ(Host::Process::findProgram(refused), "") << refused;
    std::string output;
    EXPECT_EQ(run({Host::Process::findProgram("pfstub")}, output), 0);
    EXPECT_EQ(output, "found\r\n");
  }
  PathChange path(L"relative");
  EXPECT_EQ(Host::Process::findProgram("pfstub"), "");
}

// Started without standard input, the process finds NUL there: as its standard handle, which
// the programs it starts inherit, and as the C library's descriptor 0.
TEST(ProcessWin32, StartupOpensNulOnAClosedStandardStream) {
  // Descriptor 0 is duplicated so it can be restored at the end, leaving later tests their input.
  // It is then closed and the standard handle cleared, as if the process had been started without
  // standard input.
  const int saved = ::_dup(0);
  ASSERT_GE(saved, 0);
  ::_close(0);
  ::SetStdHandle(STD_INPUT_HANDLE, nullptr);
  Host::Process::startup(0, nullptr);
  const HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
  ASSERT_NE(handle, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // NUL is a character device, so GetFileType reports FILE_TYPE_CHAR.
  EXPECT_EQ(::GetFileType(handle), static_cast<DWORD>(FILE_TYPE_CHAR));
  // Descriptor 0 must wrap the very handle installed as standard input.
  EXPECT_EQ(::_get_osfhandle(0), reinterpret_cast<intptr_t>(handle));
  EXPECT_TRUE(Host::Process::standardStreamWasClosed(0));
  EXPECT_FALSE(Host::Process::standardStreamWasClosed(1));
  ::_dup2(saved, 0);
  ::_close(saved);
}

}  // namespace
