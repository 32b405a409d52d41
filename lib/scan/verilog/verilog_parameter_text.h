// How a parameter's value is written back into Verilog so that an instance given it means
// what the unit's default means: width, signedness and every bit kept, or the default's text
// where the value is not known exactly; and a type parameter's type with every name resolved.
#pragma once

#include <optional>
#include <string>

#include "scan/common/value.h"
#include "scan/verilog/verilog_scope.h"

namespace scan::verilog {

class Evaluator;

/// The literal for `value`, the evaluated value of `parameter` declared in `scope`; nothing
/// when no literal keeps its meaning exactly (the caller then writes the default's text).
///
/// - `int`, `integer` and untyped parameters holding a signed integer: plain decimal ("8",
///   "-3"); so are the other integer atoms (`byte`, `shortint`, `longint`, `int unsigned`)
///   while the value fits a 32-bit signed integer.
/// - Every other integer value: a sized based literal of the parameter's width and
///   signedness, `W'h` or `W'sh` with every hex digit written ("64'h0000000200000002"),
///   `1'b0`/`1'b1` for one bit. An untyped parameter takes its value's width, as Verilog does.
/// - Reals and strings as Verilog writes them ("1.5", "\"abc\"").
/// - Structs and packed arrays as structValueText writes them.
/// - Nothing for enum-typed parameters (the enumerator's name is the default's text),
///   parameter arrays, widths over 64 bits, and untyped values built from x/z or fill
///   literals or from literals wider than 64 bits.
std::optional<std::string> parameterValueText(const Parameter& parameter, const Value& value,
                                              Scope& scope, Evaluator& evaluator);

/// Struct values with more leaves than this are never written out: their text stays the
/// source's or the user's.
inline constexpr size_t kShortStructLeaves = 16;

/// The value of a struct or packed-array parameter as an instance can write it:
/// - nothing when the default's text means the same anywhere (literals and package-qualified
///   names only: `cfg_pkg::Default`, `'0`, `'{XLEN: 32, default: 0}`), so that it stands;
/// - a bare name a package declares, qualified (packageNameText);
/// - else an assignment pattern of the value (`'{XLEN: 32, Bus: '{IdWidth: 4}}`), when every
///   leaf has an exact literal and there are at most kShortStructLeaves of them;
/// - else nothing.
/// With `exact`, only the assignment pattern: the value differs from what any text of the
/// source says (members were set one by one).
std::optional<std::string> structValueText(const Parameter& parameter, const Value& value,
                                           Scope& scope, Evaluator& evaluator, bool exact);

/// The value of a parameter whose default is a bare name that a package declares (an
/// enumerator of the parameter's enum type, or a package parameter), qualified so that an
/// instance can write it without the unit's imports ("prim_mubi_pkg::MuBi4False"); nothing
/// otherwise (the default's text then stands).
std::optional<std::string> packageNameText(const Parameter& parameter, Scope& scope,
                                           Evaluator& evaluator);

/// `type` as a data type an instance can write: packed dimensions evaluated and the typedefs
/// and type parameters of `unit` replaced by what they stand for ("logic [7:0]",
/// "pkg::word_t [1:0]"); nothing when it cannot be written so (an inline struct or enum, a
/// dimension that cannot be evaluated).
std::optional<std::string> typeValueText(const TypeSpec& type, Scope& scope, Scope& unit,
                                         Evaluator& evaluator);

}  // namespace scan::verilog
