// Literal values of VHDL and Verilog/SystemVerilog read from the text the readers give, so that
// the language printers can write them in the other language without going through a number
// that may be too small for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The widest bit-vector value the printers write as a literal: as wide as a sized literal may
/// be read, and far beyond any real parameter.
inline constexpr uint64_t kMaxLiteralBits = uint64_t{1} << 20;

/// One literal value, as far as a translation cares.
struct HdlLiteral {
  enum class Kind { Integer, Bits, Fill, Boolean, Real, String, Physical, Unknown };
  Kind kind = Kind::Unknown;
  /// Integer: decimal digits with an optional leading '-'; Real and Physical: as written;
  /// String: the characters, escapes and doubled quotes resolved.
  std::string text;
  /// Bits: the bits, most significant first, each one of "01xz" (VHDL adds "uwlh-"); Fill: the
  /// one bit that fills every position.
  std::string bits;
  /// Bits: the literal fixes its own width (Verilog `8'hA5`, VHDL `x"A5"`), not only its value.
  bool sized = false;
  /// Bits: the base it was written in ('b', 'o', 'h' or 'd'), kept where the other language
  /// has that base and the width allows it.
  char base = 'b';
  /// Bits: a VHDL character literal (`'1'`), one bit of a scalar type.
  bool character = false;
  /// Boolean: its value.
  bool truth = false;
};

/// Reads a Verilog/SystemVerilog literal: a decimal number, a sized or unsized based number
/// (`64'h0000000200000002`, `'hFF`, `4'sb1010`), a fill literal (`'1`), a real or a string.
/// Anything else (an expression, an enumerator, a type) is Kind::Unknown.
[[nodiscard]] HdlLiteral parseVerilogLiteral(std::string_view text);

/// Reads a VHDL literal: an integer (also based, `16#FF#`), `true`/`false`, a character
/// literal, a string or bit-string literal (`x"FF"`, `8ux"F"`), a real, a physical literal
/// (`100 MHz`) or `(others => '0')`. Anything else is Kind::Unknown.
[[nodiscard]] HdlLiteral parseVhdlLiteral(std::string_view text);

/// The value of a decimal integer text; nothing when it does not fit 64 bits.
[[nodiscard]] std::optional<int64_t> integerValue(std::string_view decimal);

/// `bits` as `width` bits: cut at the high end, or widened with zeros (with the top bit when it
/// is x or z, as Verilog widens a based literal).
std::string fitBits(std::string_view bits, size_t width);

/// The bits of a non-negative decimal integer of at most 64 bits, most significant first, in
/// `width` bits (two's complement for a negative value); nothing when it does not fit 64 bits.
[[nodiscard]] std::optional<std::string> integerBits(std::string_view decimal, size_t width);

/// The bounds of a range whose bounds are integer literals.
struct LiteralRange {
  int64_t left = 0;
  int64_t right = 0;
  /// The number of elements; 0 for a null range.
  uint64_t width(bool ascending) const;
};

/// The one packed dimension `[L:R]` of a Verilog type text (`logic [7:0]`, `[63:0]`) when its
/// bounds are literals; nothing when there is none, more than one, or a bound is a name.
[[nodiscard]] std::optional<LiteralRange> verilogPackedRange(std::string_view typeText);
/// Whether the type text has a packed dimension at all.
bool hasPackedDimension(std::string_view typeText);

/// The index constraint `(L downto R)` or `(L to R)` that ends a VHDL type text, when its bounds
/// are literals; `ascending` tells which. Nothing otherwise.
[[nodiscard]] std::optional<LiteralRange> vhdlConstraintRange(std::string_view typeText,
                                                              bool& ascending);
