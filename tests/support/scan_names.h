// The words the reader suites write for a port's direction and kind, and for a whole port or
// generic, in their expected texts, the same for both languages so their case files read alike.
#pragma once

#include <string>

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

/// "data in 'bit_vector(W-1 downto 0)' vector (7 downto 0)": name, direction, declared type,
/// kind and `bounds` in the language's form ("?" for an unknown range, "-" for none), then any
/// unpacked dimensions and default (" = '\"00\"'").
inline std::string portLine(const ScanPort& port, const std::string& bounds) {
  std::string line = std::string(port.name()) + " " + directionName(port.direction()) + " '" +
                     port.declaredType() + "' " + kindName(port.kind()) + " " +
                     (port.rangeUnknown() ? "?"
                      : port.hasRange()   ? bounds
                                          : "-");
  if (!port.unpackedDims().empty())
    line += " unpacked '" + port.unpackedDims() + "' x" + std::to_string(port.unpackedCount());
  if (!port.defaultText().empty()) line += " = '" + port.defaultText() + "'";
  return line;
}

/// "W 'natural' = '8' -> 8 @2": a generic other than a constant is marked with its kind, a
/// missing value is "none", a -g value written otherwise than given follows as "written TEXT";
/// unpacked dimensions follow, then why no text gives the value.
inline std::string genericLine(const ScanGeneric& generic) {
  static const char* const kinds[] = {"", " type", " package", " subprogram"};
  return generic.name + kinds[static_cast<int>(generic.kind)] + " '" + generic.typeText + "' = '" +
         generic.defaultText + "' -> " + generic.value.value_or("none") +
         (generic.overrideText.empty() ? "" : " written " + generic.overrideText) + " @" +
         std::to_string(generic.sourceLine) +
         (generic.unpackedDims.empty() ? "" : " unpacked '" + generic.unpackedDims + "'") +
         (generic.valueProblem.empty() ? "" : " (" + generic.valueProblem + ")");
}

/// "work entity top t.vhd:5": library, kind, name, file without its folder and line of a
/// listed unit.
inline std::string unitLine(const ScanUnitInfo& info) {
  return info.library + " " + info.kind + " " + info.name + " " +
         info.file.substr(info.file.rfind('/') + 1) + ":" + std::to_string(info.line);
}

}  // namespace pinforge_test
