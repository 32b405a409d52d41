// Reading the literal forms of both languages into HdlLiteral.
#include "engine/hdl_literal.h"

#include <charconv>

#include "pinforge/ascii.h"

namespace {

/// `text` without underscores; the digits of both languages may carry them.
std::string withoutUnderscores(std::string_view text) {
  // Builds a copy because the digits must be contiguous for allDigits, integerValue and
  // digitsToBits; "1_000" becomes "1000".
  std::string out;
  for (char c : text)
    if (c != '_') out += c;
  return out;
}

// An empty text counts as no digits, so a lone sign or a text of only underscores fails.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isAsciiDigit(c)) return false;
  return true;
}

/// A decimal integer, optional sign first, underscores allowed between digits.
bool readDecimal(std::string_view text, HdlLiteral& out) {
  // The sign is read before the underscores go, so "-_5" is rejected by the edge check below.
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::string digits = withoutUnderscores(text);
  // An underscore is allowed only between digits: "1_0" passes, while "_10" and "10_" fail even
  // though their digits alone would pass.
  if (!allDigits(digits) || text.front() == '_' || text.back() == '_') return false;
  // Leading zeros are dropped so equal values give equal text: "007" gives "7" and "000" gives
  // "0".
  const size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  out.kind = HdlLiteral::Kind::Integer;
  // A negative zero is written without its sign, so "-0" and "0" give the same text.
  out.text = negative && digits != "0" ? "-" + digits : digits;
  return true;
}

/// A real number: digits, a point and digits, an optional exponent (or an exponent alone).
bool readReal(std::string_view text, HdlLiteral& out) {
  // The sign is skipped only for the check; the stored text below keeps it and any underscores as
  // written.
  std::string_view body = text;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
  const std::string plain = withoutUnderscores(body);
  const size_t exponent = plain.find_first_of("eE");
  const std::string mantissa = plain.substr(0, exponent);
  const size_t point = mantissa.find('.');
  // Both sides of a point need digits, so "1." and ".5" fail because allDigits rejects an empty
  // part.
  bool valid = point == std::string::npos
                   ? allDigits(mantissa)
                   : allDigits(mantissa.substr(0, point)) && allDigits(mantissa.substr(point + 1));
  if (exponent != std::string::npos) {
    std::string_view power = std::string_view(plain).substr(exponent + 1);
    if (!power.empty() && (power[0] == '-' || power[0] == '+')) power.remove_prefix(1);
    valid = valid && allDigits(power);
  } else {
    // Without an exponent a point is required, so plain integers are left to readDecimal; "1e3"
    // passes through the exponent branch with no point.
    valid = valid && point != std::string::npos;
  }
  if (!valid) return false;
  out.kind = HdlLiteral::Kind::Real;
  out.text = std::string(text);
  return true;
}

// Only lowercase hex letters are known, so callers lower the digit first; -1 marks anything else.
int digitValue(char c) {
  if (isAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// Appends the bits of one digit of a binary, octal or hex number; x, z and ? fill the digit.
bool appendDigitBits(char digit, int bitsPerDigit, std::string& bits) {
  // The digit '?' is stored as 'z', and a digit of x or z fills every bit of its place: "x" in hex
  // gives "xxxx".
  digit = asciiLower(digit);
  if (digit == 'x' || digit == 'z' || digit == '?') {
    bits.append(static_cast<size_t>(bitsPerDigit), digit == '?' ? 'z' : digit);
    return true;
  }
  const int value = digitValue(digit);
  // A digit too large for the base fails, such as '8' in octal or '2' in binary; hex 'a' gives
  // "1010".
  if (value < 0 || value >= (1 << bitsPerDigit)) return false;
  for (int bit = bitsPerDigit - 1; bit >= 0; --bit) bits += ((value >> bit) & 1) != 0 ? '1' : '0';
  return true;
}

// Decimal never reaches this, because digitsToBits handles 'd' on its own path.
int bitsPerDigit(char base) { return base == 'h' ? 4 : base == 'o' ? 3 : 1; }

/// The bits of `digits` (underscores removed) in `base` ('b', 'o', 'h' or 'd').
std::optional<std::string> digitsToBits(std::string_view digits, char base) {
  // A decimal number gives its minimal binary: "5" becomes "101". A single x or z stands for one
  // unknown bit.
  if (base == 'd') {
    if (digits.size() == 1 && (asciiLower(digits[0]) == 'x' || asciiLower(digits[0]) == 'z'))
      return std::string(1, asciiLower(digits[0]));
    if (!allDigits(digits)) return std::nullopt;
    return integerBits(digits, 0);
  }
  std::string bits;
  for (char c : digits)
    if (!appendDigitBits(c, bitsPerDigit(base), bits)) return std::nullopt;
  return bits;
}

}  // namespace

// from_chars accepts no '+' and no blanks, and the whole text must be consumed; a value outside
// int64_t fails.
std::optional<int64_t> integerValue(std::string_view decimal) {
  int64_t value = 0;
  const auto [end, error] =
      std::from_chars(decimal.data(), decimal.data() + decimal.size(), value, 10);
  if (error != std::errc() || end != decimal.data() + decimal.size()) return std::nullopt;
  return value;
}

// A narrower width keeps the low bits: "10110" at width 3 gives "110". A wider one pads on the
// left with the top bit if that is x or z, else with '0': "x1" at width 4 gives "xxx1", "11" gives
// "0011".
std::string fitBits(std::string_view bits, size_t width) {
  if (bits.size() >= width) return std::string(bits.substr(bits.size() - width));
  const char top = bits.empty() ? '0' : bits.front();
  const char fill = top == 'x' || top == 'z' ? top : '0';
  return std::string(width - bits.size(), fill) + std::string(bits);
}

std::optional<std::string> integerBits(std::string_view decimal, size_t width) {
  const std::optional<int64_t> value = integerValue(decimal);
  if (!value) return std::nullopt;
  const auto word = static_cast<uint64_t>(*value);
  // Counts the bits up to the highest set one, with at least one for zero: for 5, shifts by 1 and
  // 2 stay nonzero, so 3 bits.
  size_t needed = 1;
  while (needed < 64 && (word >> needed) != 0) ++needed;
  // A negative value takes all 64 bits of its two's complement.
  if (*value < 0) needed = 64;
  const size_t count = width == 0 ? needed : width;
  std::string bits;
  // Bits are written most significant first; places above bit 63 repeat the sign, so -1 at width
  // 70 gives 70 ones.
  for (size_t i = count; i-- > 0;)
    bits += i < 64 && ((word >> i) & 1) != 0 ? '1' : (*value < 0 ? '1' : '0');
  return bits;
}

HdlLiteral parseVerilogLiteral(std::string_view text) {
  HdlLiteral out;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      char c = text[i];
      if (c == '\\') {
        c = i + 2 < text.size() ? text[++i] : '\\';
        if (c != '\\' && c != '"') return HdlLiteral{};
      }
      out.text += c;
    }
    out.kind = HdlLiteral::Kind::String;
    return out;
  }
  // The unsized fills '0, '1, 'x and 'z carry a single bit that the caller spreads.
  if (text.size() == 2 && text[0] == '\'' &&
      std::string_view("01xzXZ").find(text[1]) != std::string_view::npos) {
    out.kind = HdlLiteral::Kind::Fill;
    out.bits = std::string(1, asciiLower(text[1]));
    return out;
  }
  const size_t tick = text.find('\'');
  if (tick == std::string_view::npos) {
    if (readDecimal(text, out) || readReal(text, out)) return out;
    return HdlLiteral{};
  }
  // The size is the text before the tick with underscores removed; it may be empty, otherwise it
  // must be all digits.
  const std::string size = withoutUnderscores(text.substr(0, tick));
  std::string_view rest = text.substr(tick + 1);
  // The signed marker 's' is accepted and not recorded.
  if (!rest.empty() && asciiLower(rest[0]) == 's') rest.remove_prefix(1);
  if (rest.empty() || std::string_view("bodh").find(asciiLower(rest[0])) == std::string_view::npos)
    return HdlLiteral{};
  const char base = asciiLower(rest[0]);
  const std::optional<std::string> bits = digitsToBits(withoutUnderscores(rest.substr(1)), base);
  if (!bits || (!size.empty() && !allDigits(size))) return HdlLiteral{};
  out.kind = HdlLiteral::Kind::Bits;
  out.base = base;
  out.bits = *bits;
  // A size resizes the bits: 4'hFA keeps "1010", and 8'd5 pads "101" to "00000101". A size of 0 or
  // above kMaxLiteralBits fails.
  if (!size.empty()) {
    const std::optional<int64_t> width = integerValue(size);
    if (!width || *width <= 0 || static_cast<uint64_t>(*width) > kMaxLiteralBits)
      return HdlLiteral{};
    out.bits = fitBits(out.bits, static_cast<size_t>(*width));
    out.sized = true;
  }
  return out;
}

HdlLiteral parseVhdlLiteral(std::string_view text) {
  HdlLiteral out;
  // The literal is compared in lower case, since VHDL words and base letters ignore case.
  const std::string low = asciiLowered(text);
  if (low == "true" || low == "false") {
    out.kind = HdlLiteral::Kind::Boolean;
    out.truth = low == "true";
    return out;
  }
  // Only std_logic characters are accepted; the single bit counts as sized and is flagged as a
  // character literal.
  if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') {
    if (std::string_view("01xzuwlh-").find(asciiLower(text[1])) == std::string_view::npos)
      return HdlLiteral{};
    out.kind = HdlLiteral::Kind::Bits;
    out.bits = std::string(1, asciiLower(text[1]));
    out.sized = true;
    out.character = true;
    return out;
  }
  std::string squeezed;
  for (char c : low)
    if (c != ' ') squeezed += c;
  // Blanks are removed first, so "(others => '1')" also matches; index 10 is the character after
  // "(others=>'".
  if (squeezed == "(others=>'0')" || squeezed == "(others=>'1')") {
    out.kind = HdlLiteral::Kind::Fill;
    out.bits = std::string(1, squeezed[10]);
    return out;
  }
  const size_t quote = text.find('"');
  if (quote != std::string_view::npos && text.size() >= quote + 2 && text.back() == '"') {
    const std::string_view body = text.substr(quote + 1, text.size() - quote - 2);
    std::string prefix = asciiLowered(text.substr(0, quote));
    // With no prefix this is a string literal, where each doubled quote stands for one.
    if (prefix.empty()) {
      for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '"') ++i;  // a doubled quote stands for one
        out.text += body[i];
      }
      out.kind = HdlLiteral::Kind::String;
      return out;
    }
    size_t digits = 0;
    while (digits < prefix.size() && isAsciiDigit(prefix[digits])) ++digits;
    const std::string width = prefix.substr(0, digits);
    std::string base = prefix.substr(digits);
    // For the prefix "8ux", the width is "8", the u or s is dropped, and x maps to the Verilog
    // base 'h'. Bit strings are always sized.
    if (base.size() == 2 && (base[0] == 'u' || base[0] == 's')) base.erase(0, 1);
    if (base.size() != 1 || std::string_view("bxod").find(base[0]) == std::string_view::npos)
      return HdlLiteral{};
    const char verilogBase = base[0] == 'x' ? 'h' : base[0];
    const std::optional<std::string> bits = digitsToBits(withoutUnderscores(body), verilogBase);
    if (!bits) return HdlLiteral{};
    out.kind = HdlLiteral::Kind::Bits;
    out.base = verilogBase;
    out.bits = *bits;
    out.sized = true;
    if (!width.empty()) {
      const std::optional<int64_t> count = integerValue(width);
      if (!count || *count <= 0 || static_cast<uint64_t>(*count) > kMaxLiteralBits)
        return HdlLiteral{};
      out.bits = fitBits(out.bits, static_cast<size_t>(*count));
    }
    return out;
  }
  const size_t hash = text.find('#');
  // A based literal such as 16#FF# needs at least one digit between the hashes; the base must be 2
  // to 16 and every digit below it, giving "255" here.
  if (hash != std::string_view::npos && text.size() > hash + 2 && text.back() == '#') {
    const std::optional<int64_t> base = integerValue(withoutUnderscores(text.substr(0, hash)));
    if (!base || *base < 2 || *base > 16) return HdlLiteral{};
    uint64_t value = 0;
    for (char c : withoutUnderscores(low.substr(hash + 1, low.size() - hash - 2))) {
      const int digit = digitValue(c);
      if (digit < 0 || digit >= *base) return HdlLiteral{};
      // Stops before value * base + digit would pass the 64-bit range; the next check then limits
      // the result to int64_t.
      if (value > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(*base))
        return HdlLiteral{};
      value = value * static_cast<uint64_t>(*base) + static_cast<uint64_t>(digit);
    }
    if (value > static_cast<uint64_t>(INT64_MAX)) return HdlLiteral{};
    out.kind = HdlLiteral::Kind::Integer;
    out.text = std::to_string(value);
    return out;
  }
  // A physical literal is a number and one unit word, as in "10 ns" or "1.5 ms". A text with any
  // other blank is not a literal.
  const size_t blank = text.find(' ');
  if (blank != std::string_view::npos) {
    HdlLiteral number;
    const std::string_view unit = text.substr(blank + 1);
    if ((readDecimal(text.substr(0, blank), number) || readReal(text.substr(0, blank), number)) &&
        !unit.empty() && unit.find(' ') == std::string_view::npos) {
      out.kind = HdlLiteral::Kind::Physical;
      out.text = std::string(text);
      return out;
    }
    return HdlLiteral{};
  }
  if (readDecimal(text, out) || readReal(text, out)) return out;
  return HdlLiteral{};
}

// The direction picks which bound is low: for 7 downto 0 it is 0 to 7, width 8. A null range such
// as 0 downto 7 gives 0.
uint64_t LiteralRange::width(bool ascending) const {
  const int64_t low = ascending ? left : right;
  const int64_t high = ascending ? right : left;
  return high < low ? 0 : static_cast<uint64_t>(high - low) + 1;
}

bool hasPackedDimension(std::string_view typeText) {
  return typeText.find('[') != std::string_view::npos;
}

// Only one bracket pair with plain decimal bounds is read: "logic [7:0]" gives {7, 0}, while
// "[W-1:0]" or a second dimension gives none.
std::optional<LiteralRange> verilogPackedRange(std::string_view typeText) {
  const size_t open = typeText.find('[');
  const size_t close = typeText.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
      typeText.find('[', close) != std::string_view::npos)
    return std::nullopt;
  const std::string_view inside = typeText.substr(open + 1, close - open - 1);
  const size_t colon = inside.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto bound = [](std::string_view text) -> std::optional<int64_t> {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    HdlLiteral literal;
    if (!readDecimal(text, literal)) return std::nullopt;
    return integerValue(literal.text);
  };
  const std::optional<int64_t> left = bound(inside.substr(0, colon));
  const std::optional<int64_t> right = bound(inside.substr(colon + 1));
  if (!left || !right) return std::nullopt;
  return LiteralRange{*left, *right};
}

// The constraint runs from the first '(' to the closing ')', lowered. " downto " is tried before "
// to " and skipped by its 8 or 4 characters. ascending is set only once the parentheses are found;
// "(7 downto 0)" gives {7, 0} with ascending false.
std::optional<LiteralRange> vhdlConstraintRange(std::string_view typeText, bool& ascending) {
  const size_t open = typeText.find('(');
  if (open == std::string_view::npos || typeText.back() != ')') return std::nullopt;
  const std::string inside = asciiLowered(typeText.substr(open + 1, typeText.size() - open - 2));
  size_t word = inside.find(" downto ");
  size_t length = 8;
  ascending = false;
  if (word == std::string::npos) {
    word = inside.find(" to ");
    length = 4;
    ascending = true;
  }
  if (word == std::string::npos) return std::nullopt;
  HdlLiteral left;
  HdlLiteral right;
  if (!readDecimal(inside.substr(0, word), left) ||
      !readDecimal(inside.substr(word + length), right))
    return std::nullopt;
  const std::optional<int64_t> l = integerValue(left.text);
  const std::optional<int64_t> r = integerValue(right.text);
  if (!l || !r) return std::nullopt;
  return LiteralRange{*l, *r};
}
