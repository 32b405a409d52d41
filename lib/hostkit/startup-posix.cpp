// Process start-up on POSIX systems: the command line is already bytes, and the standard
// streams never translate line ends. A standard stream the process was started without (a
// cron job's `>&-`) gets the null device, so the next file opened cannot take its number and
// be written as "standard output" by a name such as /dev/stdout.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "pinforge/hostkit.h"

namespace {

bool g_WasClosed[3] = {false, false, false};

/// Puts the null device on each of descriptors 0 to 2 that is not open. Taken in order, the
/// lowest free descriptor is always the one wanted; the copy is for a system where it is not.
void openClosedStandardStreams() {
  for (int number = 0; number < 3; ++number) {
    if (::fcntl(number, F_GETFD) != -1 || errno != EBADF) continue;
    g_WasClosed[number] = true;
    const int null = ::open("/dev/null", number == 0 ? O_RDONLY : O_WRONLY);
    if (null < 0 || null == number) continue;
    ::dup2(null, number);
    ::close(null);
  }
}

}  // namespace

std::vector<std::string> Host::Process::startup(int argc, char** argv) {
  openClosedStandardStreams();
  return std::vector<std::string>(argv, argv + argc);
}

bool Host::Process::standardStreamWasClosed(int number) {
  return number >= 0 && number < 3 && g_WasClosed[number];
}
