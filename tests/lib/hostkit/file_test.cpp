// Files: tests and removals by name, exclusive temporary files in the directory TMPDIR
// names, file identities, and output files: checked writes, atomic replacement, what an
// interrupted or failed run leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "pinforge/hostkit.h"
#include "support/scratch_dir.h"

namespace {

// Fixture for every test below: each test gets its own ScratchDir, and SetUp stops the test before
// its body runs if that directory has no path, since every name built with file() depends on it.
class FileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(m_Dir.path().empty()); }

  pinforge_test::ScratchDir m_Dir;
};

// isfile follows a symbolic link, so it is true for a link to a regular file and false for a
// dangling link, a directory, a missing name and the empty string. remove fails once the name is
// gone, and remove_f deletes a file even with its write bits cleared.
TEST_F(FileTest, IsFileAndRemovals) {
  ASSERT_TRUE(m_Dir.write("plain.txt", ""));
  const std::string plain = m_Dir.file("plain.txt");
  ASSERT_EQ(::symlink(plain.c_str(), m_Dir.file("link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", m_Dir.file("dangling").c_str()), 0);
  const std::pair<std::string, bool> cases[] = {
      {plain, true},         {m_Dir.file("link"), true},     {m_Dir.file("dangling"), false},
      {m_Dir.path(), false}, {m_Dir.file("missing"), false}, {"", false}};
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(Host::File::isfile(path.c_str()), expected) << path;

  EXPECT_TRUE(Host::File::remove(plain.c_str()));
  EXPECT_FALSE(m_Dir.exists("plain.txt"));
  // A second removal of the same name must report failure, not success.
  EXPECT_FALSE(Host::File::remove(plain.c_str()));

  ASSERT_TRUE(m_Dir.write("locked.txt", ""));
  // Mode 0444 only clears the file's own write bits; on POSIX, unlinking depends on the
  // directory's permissions, which stay writable.
  ASSERT_EQ(::chmod(m_Dir.file("locked.txt").c_str(), 0444), 0);
  EXPECT_TRUE(Host::File::remove_f(m_Dir.file("locked.txt").c_str()));
  EXPECT_FALSE(m_Dir.exists("locked.txt"));
  EXPECT_FALSE(Host::File::remove_f(m_Dir.file("locked.txt").c_str()));
}

// Fifty calls must give fifty distinct existing files, directly in the folder TMPDIR names and
// ending in the given suffix. A suffix holding a slash is refused without touching the name
// argument, and a TMPDIR naming a missing folder makes creation fail.
TEST_F(FileTest, TemporaryFilesAreNewUniqueAndCarryTheSuffix) {
  const char* tmpdir = std::getenv("TMPDIR");
  // Kept so the variable can be set back at the end; an unset variable is kept as the empty
  // string.
  const std::string saved = tmpdir != nullptr ? tmpdir : "";
  ::setenv("TMPDIR", (m_Dir.path() + "/").c_str(), 1);
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    std::string name;
    std::FILE* file = Host::File::createTemporary(".tcl", name);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // TMPDIR was given with a trailing slash, yet the directory part of the returned name must be
    // the scratch path itself.
    EXPECT_EQ(Host::FileName(name).GetDirectory().str(), m_Dir.path());
    EXPECT_EQ(Host::FileName(name).GetExtension().str(), ".tcl");
    EXPECT_TRUE(Host::File::isfile(name.c_str()));
    names.insert(name);
  }
  // The set drops duplicates, so any name handed out twice leaves fewer than 50 entries.
  EXPECT_EQ(names.size(), 50u);

  // Preset so the check below shows that a refused call leaves the name argument as it was.
  std::string untouched = "keep";
  // A suffix with a separator would place the file outside TMPDIR, so the call must return null.
  EXPECT_EQ(Host::File::createTemporary("/escape", untouched), nullptr);
  EXPECT_EQ(untouched, "keep");

  ::setenv("TMPDIR", m_Dir.file("missing").c_str(), 1);
  // TMPDIR now names a folder that does not exist, so no file can be made there.
  EXPECT_EQ(Host::File::createTemporary(".x", untouched), nullptr);
  ::setenv("TMPDIR", saved.c_str(), 1);
}

using Placement = Host::OutputFile::Placement;

// Returns only the permission bits, or 0 when stat fails, so a missing file matches the mode 0 in
// the tables below.
mode_t modeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// True only when fwrite takes every byte. Because stdio buffers, a full device can accept the
// bytes here and fail only later, when they are flushed.
bool writeAll(Host::OutputFile& file, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), file.stream()) == text.size();
}

TEST_F(FileTest, IdentityIsTheFileNotItsSpelling) {
  ASSERT_TRUE(m_Dir.write("x", "data") && m_Dir.write("y", "data") && m_Dir.makeDir("sub"));
  ASSERT_EQ(::symlink("x", m_Dir.file("sym").c_str()), 0);
  // The hard link shares x's inode, so it can match only if identity names the file and not the
  // path spelling.
  ASSERT_EQ(::link(m_Dir.file("x").c_str(), m_Dir.file("hard").c_str()), 0);
  bool regular = false;
  const std::string x = Host::File::identity(m_Dir.file("x").c_str(), regular);
  EXPECT_TRUE(regular);
  for (const char* same : {"./x", "sym", "hard", "sub/../x"})
    EXPECT_EQ(Host::File::identity((m_Dir.path() + "/" + same).c_str(), regular), x) << same;
  EXPECT_NE(Host::File::identity(m_Dir.file("y").c_str(), regular), x);
  // Files yet to be made are told apart by their folder and name.
  const std::string fresh = Host::File::identity(m_Dir.file("new").c_str(), regular);
  EXPECT_FALSE(regular);
  EXPECT_FALSE(fresh.empty());
  // sub exists, so sub/../new resolves back to the scratch folder and matches new; sub/new lies in
  // another folder and must differ.
  EXPECT_EQ(Host::File::identity(m_Dir.file("sub/../new").c_str(), regular), fresh);
  EXPECT_NE(Host::File::identity(m_Dir.file("sub/new").c_str(), regular), fresh);
  // The folder none does not exist, so not even a not-yet-made file can be named there, and
  // identity is empty.
  EXPECT_EQ(Host::File::identity(m_Dir.file("none/new").c_str(), regular), "");
  // /dev/null has an identity, but it is a device, so regular comes back false.
  EXPECT_FALSE(Host::File::identity("/dev/null", regular).empty());
  EXPECT_FALSE(regular);
}

// With Placement::Replace, writes go elsewhere until commit. After close, out.txt still holds its
// previous content or is still missing. commit puts "new" in place, discard keeps the previous
// state, and neither leaves an extra name in the folder.
TEST_F(FileTest, ReplacedOutputAppearsOnlyWhenCommitted) {
  // With mask 027, a file created with mode 0666 gets 0666 & ~027 = 0640, which is the mode the
  // new-file case expects.
  const mode_t previousMask = ::umask(027);
  const std::string target = m_Dir.file("out.txt");
  const struct {
    const char* what;
    const char* before;  // null: no previous file
    mode_t previousMode;
    bool commit;
    const char* after;
    mode_t mode;
  } cases[] = {
      {"new file, committed", nullptr, 0, true, "new", 0640},
      {"new file, discarded", nullptr, 0, false, "<missing>", 0},
      {"previous file, committed", "old", 0604, true, "new", 0604},
      {"previous file, discarded", "old", 0604, false, "old", 0604},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(target.c_str());
    if (c.before != nullptr) {
      ASSERT_TRUE(m_Dir.write("out.txt", c.before));
      ASSERT_EQ(::chmod(target.c_str(), c.previousMode), 0);
    }
    // Taken before open, so a temporary file left behind after the block shows up as an extra
    // name.
    const std::set<std::string> before = m_Dir.names();
    {
      // The inner block destroys the OutputFile before the checks that follow it, so those checks
      // see what remains after destruction.
      Host::OutputFile file;
      std::string error;
      ASSERT_TRUE(file.open(target.c_str(), Placement::Replace, error)) << error;
      ASSERT_TRUE(writeAll(file, "new"));
      EXPECT_TRUE(file.close(error)) << error;
      // Closing alone must not touch the target; the table uses "<missing>" as read's answer for
      // an absent file.
      EXPECT_EQ(m_Dir.read("out.txt"), c.before != nullptr ? c.before : "<missing>");
      if (c.commit) {
        EXPECT_TRUE(file.commit(error)) << error;
      } else {
        file.discard();
      }
    }
    EXPECT_EQ(m_Dir.read("out.txt"), c.after);
    // A replaced file keeps its previous mode 0604 rather than the 0640 that the mask would give a
    // new file.
    EXPECT_EQ(modeOf(target), c.mode);
    std::set<std::string> expected = before;
    // In the previous-file cases out.txt is already in before, so this insert changes nothing
    // there.
    if (c.commit) expected.insert("out.txt");
    EXPECT_EQ(m_Dir.names(), expected);
  }
  ::umask(previousMask);
}

// Every failure carries the system's message. /dev/full opens and then fails when its data is
// written out with "No space left on device". The other paths fail at open, and a failed run
// leaves removeWritten false and both kept files unchanged.
TEST_F(FileTest, FailedWritesAndOpensSayWhy) {
  ASSERT_TRUE(m_Dir.write("target", "keep") && m_Dir.write("ro", "keep") &&
              m_Dir.makeDir("folder"));
  ASSERT_EQ(::symlink("target", m_Dir.file("link").c_str()), 0);
  ASSERT_EQ(::chmod(m_Dir.file("ro").c_str(), 0444), 0);
  const struct {
    std::string path;
    Placement placement;
    std::string openError;  // empty: opens
    // Expected message from close; empty for cases that stop at open.
    std::string closeError;
  } cases[] = {
      {"/dev/full", Placement::Replace, "", "No space left on device"},
      {"/dev/full", Placement::InPlace, "", "No space left on device"},
      {m_Dir.file("folder"), Placement::Replace, "Is a directory", ""},
      {m_Dir.file("missing/out"), Placement::Replace, "No such file or directory", ""},
      {m_Dir.file("target/out"), Placement::Replace, "Not a directory", ""},
      {m_Dir.file("link"), Placement::InPlaceNoFollow,
       "it is a symbolic link, which is not followed", ""},
      {m_Dir.file("ro"), Placement::Replace, "Permission denied", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.openError == "Permission denied" && ::geteuid() == 0) continue;  // root writes anything
    Host::OutputFile file;
    std::string error;
    // open must succeed exactly when no open error is expected.
    ASSERT_EQ(file.open(c.path.c_str(), c.placement, error), c.openError.empty());
    EXPECT_EQ(error, c.openError);
    if (!c.openError.empty()) continue;
    // 100000 bytes are written. Either fwrite already reports the short write or the stream's
    // error flag is set; otherwise the failure shows up at close.
    ASSERT_TRUE(writeAll(file, std::string(100000, 'x')) || std::ferror(file.stream()));
    EXPECT_FALSE(file.close(error));
    EXPECT_EQ(error, c.closeError);
    EXPECT_FALSE(file.removeWritten());
  }
  // ro was refused at open under Replace, and target was reached only through link under
  // InPlaceNoFollow, which was refused, so both keep their content.
  EXPECT_EQ(m_Dir.read("target"), "keep");
  EXPECT_EQ(m_Dir.read("ro"), "keep");
}

// removeWritten removes a committed Replace output or an InPlace output. It removes nothing for an
// uncommitted Replace, a name that another file has been renamed over since, or a name that is a
// symbolic link.
TEST_F(FileTest, RemoveWrittenTakesOnlyTheFileThisRunWrote) {
  ASSERT_TRUE(m_Dir.write("real", "old"));
  ASSERT_EQ(::symlink("real", m_Dir.file("link").c_str()), 0);
  const struct {
    const char* what;
    const char* name;
    Placement placement;
    bool commit;
    bool replacedBehind;  // another file takes the name after the run wrote it
    bool removed;
  } cases[] = {
      {"committed", "out", Placement::Replace, true, false, true},
      {"written in place", "out", Placement::InPlace, false, false, true},
      {"not committed", "out", Placement::Replace, false, false, false},
      {"replaced by someone else", "out", Placement::Replace, true, true, false},
      {"reached through a symlink", "link", Placement::Replace, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Host::OutputFile file;
    std::string error;
    ASSERT_TRUE(file.open(m_Dir.file(c.name).c_str(), c.placement, error)) << error;
    ASSERT_TRUE(writeAll(file, "run"));
    if (c.commit) {
      ASSERT_TRUE(file.commit(error));
    }
    ASSERT_TRUE(file.close(error));
    if (c.replacedBehind) {
      // Made before the run's file goes, so it cannot reuse its inode number.
      ASSERT_TRUE(m_Dir.write("theirs", "theirs"));
      // rename puts a different inode at the name, which removeWritten must recognize as not the
      // file it wrote.
      ASSERT_EQ(::rename(m_Dir.file("theirs").c_str(), m_Dir.file(c.name).c_str()), 0);
    }
    EXPECT_EQ(file.removeWritten(), c.removed);
    // Traced per case: a removed file is gone; an uncommitted Replace never appeared; the
    // renamed-over file and the link stay in place.
    EXPECT_EQ(m_Dir.exists(c.name), !c.removed && (c.commit || c.placement != Placement::Replace ||
                                                   std::string(c.name) == "link"));
    ::unlink(m_Dir.file("out").c_str());
  }
  // Only the symlink case opens link, and it never commits, yet real now reads "run"; writing
  // through link reached real, and removeWritten left it there.
  EXPECT_EQ(m_Dir.read("real"), "run");
}

// Each signal is raised in a forked child that holds an uncommitted Replace output with bytes
// already written. The parent then expects the child ended by that signal, no new name in the
// folder, and the previous content still in out.txt.
TEST_F(FileTest, AnInterruptRemovesTheUncommittedOutput) {
  ASSERT_TRUE(m_Dir.write("out.txt", "previous"));
  const std::set<std::string> before = m_Dir.names();
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    // Forking confines the signal to the child. The child leaves with _exit, which runs no atexit
    // handlers; codes 2 and 3 mark a failed open and surviving the raise, and both fail the status
    // check.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Host::Interrupt::install();
      Host::OutputFile file;
      std::string error;
      if (!file.open(m_Dir.file("out.txt").c_str(), Placement::Replace, error)) ::_exit(2);
      std::fputs("partial", file.stream());
      // Flushing puts "partial" on disk before the signal, so the interrupt handling has a
      // non-empty file to deal with.
      std::fflush(file.stream());
      ::raise(number);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Killed by the signal, or ended with the status a shell gives such a process.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == number) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 128 + number))
        << status;
    // An unchanged name set shows the temporary file was removed, not just left out of the target.
    EXPECT_EQ(m_Dir.names(), before);
    EXPECT_EQ(m_Dir.read("out.txt"), "previous");
  }
}

}  // namespace
