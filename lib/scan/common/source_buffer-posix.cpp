// Reads design files into private memory, so that a file another program shrinks or rewrites
// while the run holds it (an editor saving in place, a build regenerating it) can never fault
// the readers: a mapping of such a file would raise SIGBUS at the first access past its new
// end. The copy is one page longer than the file, which gives the NUL sentinel, and holes of
// sparse files are never read, so they stay untouched zero pages that cost no memory. A large
// file is read in pieces by two threads, each counting the line ends of its piece while the
// piece is in cache.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "scan/common/source_buffer.h"

namespace scan {

namespace {

constexpr const char* kChangedWhileRead = "file changed while it was read";

// Only a regular file has a size to read and an end to reach: a FIFO would block the open and
// a device such as /dev/zero never ends.
bool refuseIrregular(const struct stat& info, std::string& error) {
  if (S_ISREG(info.st_mode)) return false;
  error = S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
  return true;
}

bool sameVersion(const struct stat& before, const struct stat& after) {
  return before.st_size == after.st_size && before.st_mtim.tv_sec == after.st_mtim.tv_sec &&
         before.st_mtim.tv_nsec == after.st_mtim.tv_nsec;
}

/// Reads bytes [from, to) of the file to the same offsets of `into`. False with `error` set
/// when reading fails or the file ends early.
bool readRange(int fd, char* into, off_t from, off_t to, std::string& error) {
  while (from < to) {
    const ssize_t got = ::pread(fd, into + from, static_cast<size_t>(to - from), from);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? std::strerror(errno) : kChangedWhileRead;
      return false;
    }
    from += got;
  }
  return true;
}

/// Reads the data of bytes [at, size) of the file into `into`, whose bytes are zero, skipping
/// the holes the file system reports.
bool readData(int fd, char* into, off_t at, off_t size, std::string& error) {
  while (at < size) {
    off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0) {
      // ENXIO: only a hole is left, or the file is shorter now (the caller's check sees that).
      if (errno == ENXIO) return true;
      data = at;  // a file system without hole reporting: everything is data
    }
    if (data >= size) return true;
    off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    if (!readRange(fd, into, data, hole, error)) return false;
    at = hole;
  }
  return true;
}

/// The pieces of one file that the threads reading it share out in order.
struct PieceJob {
  int fd;
  char* into;
  size_t size;
  std::vector<LineEnds>& lineEnds;  // of each piece
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
};

/// One thread's share of a PieceJob.
struct PieceReader {
  PieceJob& job;
  std::string error;

  bool run() {
    for (;;) {
      const size_t piece = job.next.fetch_add(1);
      if (piece >= job.lineEnds.size() || job.failed) return error.empty();
      const size_t from = piece * SourceBuffer::kReadPiece;
      const size_t to = std::min(job.size, from + SourceBuffer::kReadPiece);
      if (!readData(job.fd, job.into, static_cast<off_t>(from), static_cast<off_t>(to), error)) {
        job.failed = true;
        return false;
      }
      job.lineEnds[piece] = lineEndsIn(job.into, from, to);
    }
  }
  static void* start(void* reader) {
    static_cast<PieceReader*>(reader)->run();
    return nullptr;
  }
};

/// Reads the file's `size` bytes into `into`, with a second thread when there is more than one
/// piece (and the system gives one), and sets each piece's line ends.
bool readPieces(int fd, char* into, size_t size, std::vector<LineEnds>& lineEnds,
                std::string& error) {
  PieceJob job{fd, into, size, lineEnds};
  PieceReader mine{job, {}};
  PieceReader other{job, {}};
  // The helper takes no signals: the interrupt handler must run on the thread that blocks
  // them while it changes what the handler reads.
  sigset_t all;
  sigset_t previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_t thread{};
  const bool helped =
      lineEnds.size() > 1 && ::pthread_create(&thread, nullptr, &PieceReader::start, &other) == 0;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  const bool ok = mine.run();
  if (helped) ::pthread_join(thread, nullptr);
  if (!ok || !other.error.empty()) {
    error = ok ? other.error : mine.error;
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<SourceBuffer> SourceBuffer::open(const std::string& path, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (refuseIrregular(info, error)) return nullptr;
  // Non-blocking, so that a file swapped for a FIFO after the stat cannot hang the open; the
  // fstat below then sees what was really opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (refuseIrregular(info, error)) return nullptr;
  std::unique_ptr<SourceBuffer> buffer(new SourceBuffer);
  buffer->m_Path = path;
  const size_t size = static_cast<size_t>(info.st_size);
  if (size == 0) return buffer;

  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t total = (size / page + 1) * page;
  void* memory = ::mmap(nullptr, total, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) {
    error = std::strerror(errno);
    return nullptr;
  }
  // Large pages where the system has them: a 100 MB file then costs a few hundred page
  // faults instead of some 25,000.
  ::madvise(memory, total, MADV_HUGEPAGE);
  buffer->m_Mapping = memory;
  buffer->m_MappingSize = total;
  std::vector<LineEnds> pieceLineEnds((size + kReadPiece - 1) / kReadPiece);
  if (!readPieces(fd, static_cast<char*>(memory), size, pieceLineEnds, error)) return nullptr;
  // A writer that truncated, extended or rewrote the file meanwhile leaves a mix of its old and
  // new bytes in the copy; that text must not be read as the design.
  struct stat after {};
  if (::fstat(fd, &after) != 0 || !sameVersion(info, after)) {
    error = kChangedWhileRead;
    return nullptr;
  }
  ::mprotect(memory, total, PROT_READ);
  buffer->m_Data = static_cast<const char*>(memory);
  buffer->m_Size = size;
  buffer->keepPieceLineEnds(std::move(pieceLineEnds));
  return buffer;
}

SourceBuffer::~SourceBuffer() {
  if (m_Mapping) ::munmap(m_Mapping, m_MappingSize);
}

}  // namespace scan
