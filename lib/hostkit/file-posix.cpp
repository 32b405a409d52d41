// Files on a POSIX system: tests and removals by name, temporary files created exclusively,
// the directory of the running executable, file identities, and the run's checked output
// files with their atomic replacement.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "pinforge/hostkit.h"

namespace {

std::string temporaryDirectory() {
  const char* fromEnvironment = std::getenv("TMPDIR");
  std::string directory =
      (fromEnvironment != nullptr && fromEnvironment[0] != '\0') ? fromEnvironment : "/tmp";
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

std::string_view directoryPrefix(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view lastComponent(std::string_view path) {
  return path.substr(directoryPrefix(path).size());
}

/// The path `path` ends at when every symlink on the way is followed: `path` itself when it is
/// no symlink, empty when the chain does not end (a loop) or cannot be read.
std::string danglingTarget(std::string path) {
  // As many links as the system follows before it reports a loop.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? path : std::string();
    if (!S_ISLNK(status.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<size_t>(length) >= link.size()) return std::string();
    link.resize(static_cast<size_t>(length));
    path = link.starts_with('/') ? link : std::string(directoryPrefix(path)) + link;
  }
  return std::string();
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

/// An oversize write must fail with EFBIG and be reported like any other write error, not
/// kill the process before it can say what happened or clean up.
void ignoreOversizeSignal() {
  static const bool ignored = ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignored;
}

/// A new file beside `path`, created exclusively, with the permissions the target has or, for
/// a new target, would get. -1 when it cannot be made. Its name is short whatever the target's
/// is, so a target with a name of the longest length a folder allows still gets one.
int createBeside(const std::string& path, const struct stat* existing, std::string& name) {
  name = std::string(directoryPrefix(path)) + ".pinforge-XXXXXX";
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (existing != nullptr) {
    // Keeping the owner needs privileges most users lack; the permission bits are what count.
    if (::fchown(descriptor, existing->st_uid, existing->st_gid) != 0) errno = 0;
    ::fchmod(descriptor, existing->st_mode & 0777);
  } else {
    ::fchmod(descriptor, 0666 & ~currentUmask());
  }
  return descriptor;
}

int openInPlace(const std::string& path, std::string& error) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) error = std::strerror(errno);
  return descriptor;
}

/// Opens, creating or truncating, only a regular file: a symlink is not followed, and the open
/// does not block, so a FIFO without a reader cannot stall it; ENXIO is what such a FIFO gives.
int openRegularOnly(const std::string& path, std::string& error) {
  int descriptor = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  struct stat status {};
  if (descriptor < 0) {
    error = errno == ELOOP   ? "it is a symbolic link, which is not followed"
            : errno == ENXIO ? "not a regular file"
                             : std::strerror(errno);
    return -1;
  }
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "not a regular file";
    ::close(descriptor);
    return -1;
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

}  // namespace

namespace Host {

bool File::isfile(const char* path) {
  struct stat status {};
  return path != nullptr && ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool File::remove(const char* path) { return path != nullptr && ::unlink(path) == 0; }

// The folder's permission decides whether a name can be unlinked, not the file's own: a
// read-only file goes as any other, and a failed removal leaves its mode as it was.
bool File::remove_f(const char* path) { return remove(path); }

StringBase File::tmpnam(const char* /*buffer*/) {
  // Reserve a name by creating the file, then free it again for the caller to create.
  std::string name;
  std::FILE* reserved = createTemporary("", name);
  if (reserved == nullptr) return StringBase();
  std::fclose(reserved);
  ::unlink(name.c_str());
  return StringBase(std::move(name));
}

std::string File::temporaryDirectory() { return ::temporaryDirectory(); }

std::FILE* File::createTemporary(std::string_view suffix, std::string& name) {
  if (suffix.find('/') != std::string_view::npos || suffix.find('\0') != std::string_view::npos ||
      suffix.size() > INT_MAX)
    return nullptr;
  std::string pattern = temporaryDirectory() + "/pinforge-XXXXXX";
  pattern.append(suffix);
  const int descriptor = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (descriptor < 0) return nullptr;
  std::FILE* stream = ::fdopen(descriptor, "w");
  if (stream == nullptr) {
    ::close(descriptor);
    ::unlink(pattern.c_str());
    return nullptr;
  }
  name = std::move(pattern);
  return stream;
}

std::string File::executableDirectory() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return std::string();
  path.resize(static_cast<size_t>(length));
  return FileName(path).GetDirectory().str();
}

std::string File::identity(const char* path, bool& regular) {
  regular = false;
  if (path == nullptr || path[0] == '\0') return std::string();
  struct stat status {};
  if (::stat(path, &status) == 0) {
    regular = S_ISREG(status.st_mode);
    return "file " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  }
  if (errno != ENOENT) return std::string();
  // Writing through a dangling link creates the file it names, so that file is the identity.
  const std::string target = danglingTarget(path);
  if (target.empty()) return std::string();
  const std::string_view prefix = directoryPrefix(target);
  const std::string folder = prefix.empty() ? std::string(".") : std::string(prefix);
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::string();
  return "new " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + "/" +
         std::string(lastComponent(target));
}

bool File::readStandardInput(std::string& text, std::string& error) {
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      return false;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
}

int File::standardStreamOf(const char* path) {
  struct stat named {};
  struct stat link {};
  if (path == nullptr || ::stat(path, &named) != 0 || ::lstat(path, &link) != 0) return 0;
  // A link such as /dev/stdout reaches the stream whatever it is. Named directly, a regular
  // file stays a file of its own (a replaced output gets a new inode) and /dev/null is
  // everybody's, so only a pipe, socket or terminal is taken for the stream.
  const bool stream = S_ISLNK(link.st_mode) || S_ISFIFO(named.st_mode) || S_ISSOCK(named.st_mode) ||
                      S_ISCHR(named.st_mode);
  for (const int number : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open {};
    if (stream && ::fstat(number, &open) == 0 && open.st_dev == named.st_dev &&
        open.st_ino == named.st_ino &&
        (S_ISLNK(link.st_mode) || !S_ISCHR(named.st_mode) || ::isatty(number) != 0))
      return number;
  }
  return 0;
}

std::FILE* File::openRegular(const char* path, bool& notRegular) {
  notRegular = false;
  if (path == nullptr) return nullptr;
  // The open does not block (a FIFO without a writer would stall it), and the file is looked
  // at before a byte is read.
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    // O_NONBLOCK means nothing for a regular file, so the stream reads it as usual.
    std::FILE* stream = ::fdopen(descriptor, "r");
    if (stream != nullptr) return stream;
  }
  ::close(descriptor);
  // Some systems open a directory for reading; it is no more a regular file there than where
  // the open fails.
  notRegular = !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode);
  return nullptr;
}

/// The descriptor behind an output stream and the first failure met on it.
struct OutputFile::Sink {
  int descriptor = -1;
  int firstError = 0;

  void fail(int code) {
    if (firstError == 0) firstError = code != 0 ? code : EIO;
  }

  static ssize_t write(void* cookie, const char* data, size_t size) {
    Sink& sink = *static_cast<Sink*>(cookie);
    size_t done = 0;
    while (done < size) {
      const ssize_t written = ::write(sink.descriptor, data + done, size - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        sink.fail(written < 0 ? errno : ENOSPC);
        return -1;
      }
      done += static_cast<size_t>(written);
    }
    return static_cast<ssize_t>(size);
  }

  static int close(void* cookie) {
    Sink& sink = *static_cast<Sink*>(cookie);
    // Some file systems (NFS among them) only report a failed write when the file is closed.
    const int result = ::close(sink.descriptor);
    if (result != 0 && errno != EINTR) sink.fail(errno);
    sink.descriptor = -1;
    return result == 0 ? 0 : -1;
  }
};

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
  discard();
  dropPrevious();
}

bool OutputFile::open(const char* path, Placement placement, std::string& error) {
  discard();
  dropPrevious();
  m_Sink.reset();
  m_Removable = false;
  m_Path = path != nullptr ? path : "";
  ignoreOversizeSignal();

  int descriptor = -1;
  struct stat status {};
  if (placement == Placement::Replace) {
    const bool exists = ::lstat(m_Path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
      error = std::strerror(errno);
      return false;
    }
    if (exists && S_ISDIR(status.st_mode)) {
      error = std::strerror(EISDIR);
      return false;
    }
    // Renaming over a read-only file would succeed where a plain open refuses to write it.
    if (exists && S_ISREG(status.st_mode) && ::access(m_Path.c_str(), W_OK) != 0) {
      error = std::strerror(errno);
      return false;
    }
    // Writing in place would lose the previous file to a failing run, so a regular target
    // that no file can be made beside (its folder is read-only, say) is not touched at all.
    if (!exists || S_ISREG(status.st_mode)) {
      descriptor = createBeside(m_Path, exists ? &status : nullptr, m_Temporary);
      if (descriptor < 0) {
        error = exists ? "no temporary file can be made in its folder: " : "";
        error += std::strerror(errno);
        m_Temporary.clear();
        return false;
      }
    }
  }
  if (descriptor < 0) {
    m_Temporary.clear();
    descriptor = placement == Placement::InPlaceNoFollow ? openRegularOnly(m_Path, error)
                                                         : openInPlace(m_Path, error);
    if (descriptor < 0) return false;
  } else if (!Interrupt::removeOnSignal(m_Temporary)) {
    // Without the signal guard an interrupted run could leave the temporary file behind.
    ::close(descriptor);
    ::unlink(m_Temporary.c_str());
    m_Temporary.clear();
    error = "too many files to clean up on an interrupt";
    return false;
  }

  return attach(descriptor, error);
}

bool OutputFile::openStandardStream(int number, std::string& error) {
  discard();
  m_Sink.reset();
  m_Removable = false;
  m_Path.clear();
  ignoreOversizeSignal();
  // A copy of the descriptor, so closing the stream leaves the process's standard output open.
  const int descriptor = ::fcntl(number == 2 ? STDERR_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return false;
  }
  return attach(descriptor, error);
}

bool OutputFile::attach(int descriptor, std::string& error) {
  struct stat status {};
  struct stat opened {};
  ::fstat(descriptor, &opened);
  m_Device = static_cast<uint64_t>(opened.st_dev);
  m_Inode = static_cast<uint64_t>(opened.st_ino);
  // A file written in place is ours to remove only when it is the regular file at m_Path
  // itself, not one reached through a symlink.
  if (m_Temporary.empty())
    m_Removable = S_ISREG(opened.st_mode) && ::lstat(m_Path.c_str(), &status) == 0 &&
                  S_ISREG(status.st_mode) && status.st_ino == opened.st_ino &&
                  status.st_dev == opened.st_dev;

  m_Sink = std::make_unique<Sink>();
  m_Sink->descriptor = descriptor;
  const cookie_io_functions_t functions = {nullptr, &Sink::write, nullptr, &Sink::close};
  m_Stream = ::fopencookie(m_Sink.get(), "w", functions);
  if (m_Stream == nullptr) {
    error = std::strerror(errno);
    ::close(descriptor);
    m_Sink.reset();
    m_Removable = false;
    discard();
    return false;
  }
  return true;
}

bool OutputFile::close(std::string& error) {
  if (m_Stream != nullptr) {
    const bool flushed = std::fflush(m_Stream) == 0 && std::ferror(m_Stream) == 0;
    const bool closed = std::fclose(m_Stream) == 0;
    m_Stream = nullptr;
    if (!flushed || !closed) m_Sink->fail(0);
  }
  if (m_Sink == nullptr || m_Sink->firstError == 0) return true;
  error = std::strerror(m_Sink->firstError);
  return false;
}

bool OutputFile::commit(std::string& error, bool keepPrevious) {
  std::string ignored;
  close(ignored);
  if (m_Temporary.empty()) return true;
  struct stat status {};
  // The temporary name is ours alone, so a name derived from it is free for the kept file.
  if (keepPrevious && ::lstat(m_Path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      ::link(m_Path.c_str(), (m_Temporary + "-previous").c_str()) == 0) {
    m_Previous = m_Temporary + "-previous";
    if (!Interrupt::removeOnSignal(m_Previous)) dropPrevious();
  }
  const bool renamed = ::rename(m_Temporary.c_str(), m_Path.c_str()) == 0;
  if (!renamed) {
    error = std::strerror(errno);
    ::unlink(m_Temporary.c_str());
    dropPrevious();
  }
  Interrupt::forget(m_Temporary);
  m_Temporary.clear();
  m_Removable = renamed;
  return renamed;
}

void OutputFile::discard() {
  if (m_Stream != nullptr) std::fclose(m_Stream);
  m_Stream = nullptr;
  if (m_Temporary.empty()) return;
  ::unlink(m_Temporary.c_str());
  Interrupt::forget(m_Temporary);
  m_Temporary.clear();
}

bool OutputFile::removeWritten() {
  if (!m_Removable || !m_Temporary.empty()) return false;
  m_Removable = false;
  struct stat status {};
  if (::lstat(m_Path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_dev) != m_Device ||
      static_cast<uint64_t>(status.st_ino) != m_Inode)
    return false;
  if (m_Previous.empty()) return ::unlink(m_Path.c_str()) == 0;
  const bool restored = ::rename(m_Previous.c_str(), m_Path.c_str()) == 0;
  if (restored) {
    Interrupt::forget(m_Previous);
    m_Previous.clear();
  }
  return restored;
}

void OutputFile::dropPrevious() {
  if (m_Previous.empty()) return;
  ::unlink(m_Previous.c_str());
  Interrupt::forget(m_Previous);
  m_Previous.clear();
}

}  // namespace Host
