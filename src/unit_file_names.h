// The output names of a project run: the -o pattern with "%module%" and "%library%" replaced
// by each unit's name and library, each written as one path component that cannot leave the
// pattern's folder, name a device or be refused by a file system.
#pragma once

#include <string>
#include <string_view>

/// `name` (a unit or library name as its reader gives it) as one file-name component:
/// the delimiters of a VHDL extended or Verilog escaped name dropped (the leading backslash,
/// and for VHDL the closing one); every byte but ASCII letters, digits, `_`, `-`, `.` and `$`
/// written as `_`; a `.` at either end written as `_`, so no result is "." or ".." or hidden;
/// an empty result made "_"; and a Windows device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9 in
/// any letter case, before the first dot) followed by `_`, on every system alike.
std::string pathComponentOf(std::string_view name, bool vhdl);

/// `pattern` with every "%module%" and "%library%" (any letter case) replaced by the path
/// components of `unit` and `library`.
std::string outputNameFor(std::string_view pattern, std::string_view unit, std::string_view library,
                          bool vhdl);

/// True when `pattern` names a file of its own for every unit, that is when it holds
/// "%module%".
bool namesEachUnit(std::string_view pattern);
