// The Windows file functions: temporary files made exclusively in the temporary folder and
// written as bytes, UTF-8 names, output files, identities, and the executable's folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

#include "hostkit/wide_text-win32.h"
#include "pinforge/hostkit.h"
#include "support/scratch_dir.h"
#include "windows/scratch_folder.h"

namespace {

using Host::File;
using pinforge_test::readFile;
using pinforge_test::ScratchFolder;

// GetTempPathW returns the number of characters it wrote, so the resize trims the buffer to the
// path. That path ends with a backslash, so file names can be appended to it directly.
std::string temporaryFolder() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  folder.resize(::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
  return Host::win32::narrow(folder);
}

// Three files are made, written and removed in turn. Every name must differ, sit in the temporary
// folder with the pinforge- prefix, and keep the requested suffix.
TEST(FileWin32, TemporaryFilesAreNewUniqueAndBinary) {
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    std::string name;
    std::FILE* stream = File::createTemporary(".tcl", name);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(name.rfind(temporaryFolder() + "pinforge-", 0), 0u) << name;
    EXPECT_TRUE(name.ends_with(".tcl")) << name;
    // Line ends are written as given: a template's LF stays LF.
    EXPECT_GE(std::fputs("a\nb\r\n", stream), 0);
    std::fclose(stream);
    // Reading the size from the file system checks the bytes on disk, not what the stream
    // buffered.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(
        ::GetFileAttributesExW(Host::win32::widen(name).c_str(), GetFileExInfoStandard, &data));
    // "a\nb\r\n" is a, LF, b, CR, LF, which is 5 bytes. A text-mode stream would turn each LF into
    // CR LF and give 7.
    EXPECT_EQ(data.nFileSizeLow, 5u);
    names.insert(name);
    EXPECT_TRUE(File::remove(name.c_str()));
  }
  // Each file is removed before the next is made, so 3 distinct names shows a freed name is not
  // simply handed out again.
  EXPECT_EQ(names.size(), 3u);
  std::string name;
  // A suffix holding a folder separator or a drive colon must be refused with a null stream,
  // whatever name is passed in.
  for (const char* suffix : {"a\\b", "a/b", "c:d"})
    EXPECT_EQ(File::createTemporary(suffix, name), nullptr) << suffix;
}

TEST(FileWin32, TestsAndRemovesByUtf8Name) {
  ScratchFolder folder;
  const std::string name = folder.file("\xc3\xa9t\xc3\xa9.txt");  // "été.txt"
  ASSERT_TRUE(folder.write("\xc3\xa9t\xc3\xa9.txt", "x"));
  EXPECT_TRUE(File::isfile(name.c_str()));
  // An empty file name yields the scratch folder itself, which isfile must not count as a file.
  EXPECT_FALSE(File::isfile(folder.file("").c_str()));
  EXPECT_FALSE(File::isfile(folder.file("other.txt").c_str()));
  EXPECT_TRUE(File::remove(name.c_str()));
  EXPECT_FALSE(File::isfile(name.c_str()));
  // Removing a file that is already gone reports failure.
  EXPECT_FALSE(File::remove(name.c_str()));

  ASSERT_TRUE(folder.write("locked.txt", "x"));
  const std::wstring locked = Host::win32::widen(folder.file("locked.txt"));
  // The read-only attribute is set so that remove_f is checked on a file that cannot simply be
  // deleted.
  ASSERT_NE(::SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  EXPECT_TRUE(File::remove_f(folder.file("locked.txt").c_str()));
  EXPECT_FALSE(File::isfile(folder.file("locked.txt").c_str()));
}

TEST(FileWin32, ExecutableFolderHoldsTheRunningProgram) {
  const std::string folder = File::executableDirectory();
  ASSERT_FALSE(folder.empty());
  // The folder is returned without a trailing separator, so callers add the backslash themselves.
  EXPECT_NE(folder.back(), '\\');
  EXPECT_TRUE(File::isfile((folder + "\\test_windows.exe").c_str())) << folder;
}

// A Replace output writes elsewhere until commit, so the target keeps its old text while open and
// after being dropped.
TEST(FileWin32, ReplacedOutputAppearsOnlyOnCommit) {
  ScratchFolder folder;
  const std::string target = folder.file("out.txt");
  ASSERT_TRUE(folder.write("out.txt", "old"));
  std::string error;
  {
    Host::OutputFile output;
    ASSERT_TRUE(output.open(target.c_str(), Host::OutputFile::Placement::Replace, error)) << error;
    std::fputs("new\n", output.stream());
    EXPECT_EQ(readFile(target), "old");
  }
  EXPECT_EQ(readFile(target), "old");  // dropped without commit
  Host::OutputFile output;
  ASSERT_TRUE(output.open(target.c_str(), Host::OutputFile::Placement::Replace, error)) << error;
  std::fputs("new\n", output.stream());
  ASSERT_TRUE(output.commit(error)) << error;
  EXPECT_EQ(readFile(target), "new\n");
  // removeWritten deletes the committed target.
  EXPECT_TRUE(output.removeWritten());
  EXPECT_FALSE(File::isfile(target.c_str()));
  // This counts folder entries other than "." and "..". "." fails the test because its second
  // character is the terminator, and ".." because its second character is '.'.
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(Host::win32::widen(folder.file("*")).c_str(), &found);
  int entries = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.cFileName[0] != L'.' || found.cFileName[1] > L'.') ++entries;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  EXPECT_EQ(entries, 0) << "a temporary file was left behind";
}

// Each case must fail to open and give the exact message, and the read-only file must keep its
// content.
TEST(FileWin32, OutputsThatCannotBeWritten) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.write("ro.txt", "keep"));
  ASSERT_TRUE(::SetFileAttributesW(Host::win32::widen(folder.file("ro.txt")).c_str(),
                                   FILE_ATTRIBUTE_READONLY));
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {folder.file("ro.txt"), "Permission denied"},
      {folder.file(""), "Is a directory"},
      {folder.file("no\\such\\out.txt"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Host::OutputFile output;
    std::string error;
    EXPECT_FALSE(output.open(c.path.c_str(), Host::OutputFile::Placement::Replace, error));
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(readFile(folder.file("ro.txt")), "keep");
  ::SetFileAttributesW(Host::win32::widen(folder.file("ro.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The identity of an existing file must not change with letter case or with forward slashes.
TEST(FileWin32, IdentityIgnoresSpelling) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.write("In.vhd", "x"));
  bool regular = false;
  const std::string file = File::identity(folder.file("In.vhd").c_str(), regular);
  EXPECT_TRUE(regular);
  // Upper case plus slashes in place of backslashes spell the same file differently.
  std::string forward = folder.file("IN.VHD");
  for (char& c : forward)
    if (c == '\\') c = '/';
  EXPECT_EQ(File::identity(forward.c_str(), regular), file);
  // A file not yet created gets an identity starting with "new ", with regular left false. It is
  // still matched across case, and a missing parent folder gives an empty identity.
  const std::string fresh = File::identity(folder.file("New.txt").c_str(), regular);
  EXPECT_FALSE(regular);
  EXPECT_TRUE(fresh.starts_with("new ")) << fresh;
  EXPECT_EQ(File::identity(folder.file("NEW.TXT").c_str(), regular), fresh);
  EXPECT_EQ(File::identity(folder.file("none\\x.txt").c_str(), regular), "");
}

}  // namespace
