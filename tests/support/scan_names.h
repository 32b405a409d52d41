// The words the reader suites write for a port's direction and kind in their expected texts,
// the same for both languages so that their case files read alike.
#pragma once

#include "pinforge/scan.h"

namespace pinforge_test {

/// "in", "out", "inout", "buffer", "linkage", "ref" or "interface"; "?" for anything else.
inline const char* directionName(int direction) {
  static const char* const names[] = {"?",      "in",      "out", "inout",
                                      "buffer", "linkage", "ref", "interface"};
  return direction >= 1 && direction <= 7 ? names[direction] : names[0];
}

/// "bit", "vector", "integer", "record", "array", "enum", "interface" or "other".
inline const char* kindName(ScanPort::Kind kind) {
  static const char* const names[] = {"bit",   "vector", "integer",   "record",
                                      "array", "enum",   "interface", "other"};
  return names[static_cast<int>(kind)];
}

}  // namespace pinforge_test
