// The one conversion of a file name that the other libraries take from this one on Windows:
// the readers open files through the system's UTF-16 calls, the names they are given are UTF-8.
#include <string>
#include <string_view>

#include "hostkit/wide_text-win32.h"
#include "pinforge/hostkit.h"

namespace Host {

std::wstring File::widePath(std::string_view path) {
  return win32::usableName(path) ? win32::widen(path) : std::wstring();
}

}  // namespace Host
