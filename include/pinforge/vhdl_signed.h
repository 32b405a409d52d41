// Which VHDL array types hold two's complement numbers: one rule for the VHDL reader, which
// follows a port's subtypes down to the type they narrow, and for the program's printers,
// which read the type mark of a subtype written in a -g value.
#pragma once

#include <string_view>

#include "pinforge/ascii.h"

/// Whether `mark`, the simple name of a VHDL array type in any letter case, is numeric_std's
/// (or numeric_bit's) `signed` or fixed_pkg's `sfixed`, by its resolved or unresolved name.
inline bool isSignedVhdlArrayName(std::string_view mark) {
  for (std::string_view name :
       {"signed", "unresolved_signed", "u_signed", "sfixed", "unresolved_sfixed", "u_sfixed"})
    if (equalsIgnoringCase(mark, name)) return true;
  return false;
}
