// Process start-up on Windows. The command line arrives in UTF-16 and is handed on in UTF-8,
// the encoding the rest of the program uses for every name. Standard streams, and every file
// the program opens, are binary so no carriage return is added before a line feed. A standard
// stream the process was started without gets the null device, as on POSIX systems, so the
// program and the programs it starts always have all three.
#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostkit/wide_text-win32.h"
#include "pinforge/hostkit.h"

namespace {

bool g_WasClosed[3] = {false, false, false};
constexpr DWORD kStandardHandles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

bool isOpen(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  ::SetLastError(NO_ERROR);
  return ::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
}

/// Opens NUL for each standard handle that is missing or closed, and gives the C library's
/// descriptor of that stream the same file, so stdin, stdout and stderr reach it too.
void openClosedStandardStreams() {
  for (int number = 0; number < 3; ++number) {
    if (isOpen(::GetStdHandle(kStandardHandles[number]))) continue;
    g_WasClosed[number] = true;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const HANDLE null =
        ::CreateFileW(L"NUL", number == 0 ? GENERIC_READ : GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    if (null == INVALID_HANDLE_VALUE) continue;
    const int flags = (number == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY;
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(null), flags);
    if (descriptor < 0) {
      ::CloseHandle(null);
      continue;
    }
    if (descriptor != number) {
      ::_dup2(descriptor, number);
      ::_close(descriptor);
    }
    ::SetStdHandle(kStandardHandles[number], reinterpret_cast<HANDLE>(::_get_osfhandle(number)));
  }
}

}  // namespace

std::vector<std::string> Host::Process::startup(int argc, char** argv) {
  openClosedStandardStreams();
  _fmode = _O_BINARY;
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // Without the wide command line the C runtime's own (ANSI) one is still better than none.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(Host::win32::narrow(wide[i]));
  ::LocalFree(wide);
  return words;
}

bool Host::Process::standardStreamWasClosed(int number) {
  return number >= 0 && number < 3 && g_WasClosed[number];
}
