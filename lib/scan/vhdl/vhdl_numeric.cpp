// numeric_std on constants: to_integer, to_unsigned, to_signed, resize and the conversions
// between logic vectors. A vector is a string of '0'/'1' (and metavalues), its leftmost
// character the most significant bit; signed values are read in two's complement.
#include <string>

#include "scan/common/checked_math.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

// The vector `bits` as numeric_std returns it: indexed `bits'length - 1 downto 0`.
Value vector(std::string bits, bool numericSigned) {
  // For example, "1010" becomes `3 downto 0`, and an empty string gets a left bound of -1.
  auto left = static_cast<int32_t>(bits.size()) - 1;
  return Value::boundedString(std::move(bits), left, false, numericSigned);
}

// '1' and 'H' read as 1, and '0' and 'L' read as 0. Any other metavalue ('U', 'X', 'Z', '-', ...)
// returns false.
bool bitOf(char c, bool& out) {
  out = c == '1' || c == 'H';
  return out || c == '0' || c == 'L';
}

// An empty vector is 0. For signed values the first bit weighs -1 in the doubling sum. For
// example, signed "110" runs -1, -1, -2, which is its two's-complement value, while unsigned "110"
// gives 6. A metavalue or an overflow returns false.
bool toInteger(const Value& v, int64_t& out) {
  const std::string& bits = v.asString();
  if (bits.empty()) {
    out = 0;
    return true;
  }
  int64_t n = 0;
  for (size_t i = 0; i < bits.size(); ++i) {
    bool one = false;
    if (!bitOf(bits[i], one)) return false;
    int64_t digit = one ? (i == 0 && v.numericSigned() ? -1 : 1) : 0;
    if (!checkedMul(n, 2, n) || !checkedAdd(n, digit, n)) return false;
  }
  out = n;
  return true;
}

// The low `width` bits of `n` in two's complement.
std::string bitsOf(int64_t n, int64_t width) {
  std::string bits(static_cast<size_t>(width), '0');
  for (int64_t i = width - 1, k = 0; i >= 0; --i, ++k)
    bits[static_cast<size_t>(i)] = k < 63 ? ((n >> k) & 1 ? '1' : '0') : (n < 0 ? '1' : '0');
  return bits;
}

// Width cap for to_unsigned, to_signed and resize. It bounds the size of the string these build.
constexpr int64_t kMaxBits = 1 << 16;

}  // namespace

// Accepts blanks (space, tab and byte 0xA0) around the number, one sign, and single underscores
// between digits. A negative number is accumulated downward, so the most negative int64 still
// parses. For example, "-1_0" runs -1 then -10. Text with no digits, or with anything after the
// trailing blanks, returns false.
bool integerFromText(std::string_view text, int64_t& out) {
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\xa0'; };
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t n = 0;
  bool digits = false;
  for (; i < text.size() && !blank(text[i]); ++i) {
    char c = text[i];
    if (c == '_' && digits && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
      continue;
    if (c < '0' || c > '9') return false;
    if (!checkedMul(n, 10, n) || !checkedAdd(n, negative ? '0' - c : c - '0', n)) return false;
    digits = true;
  }
  while (i < text.size() && blank(text[i])) ++i;
  out = n;
  return digits && i == text.size();
}

// Fails on an empty or non-string value and on any metavalue other than H and L, which invert to
// '0' and '1'. The bounds and signedness are carried over.
bool invertBits(const Value& v, Value& out) {
  if (!v.isString() || v.asString().empty()) return false;
  std::string bits = v.asString();
  for (char& c : bits) {
    bool one = false;
    if (!bitOf(c, one)) return false;
    c = one ? '0' : '1';
  }
  out = v.hasBounds()
            ? Value::boundedString(std::move(bits), v.left(), v.ascending(), v.numericSigned())
            : Value::string(std::move(bits));
  return true;
}

bool applyVectorOperator(Op op, const Value& a, const Value& b, Value& out, bool& known) {
  // `known` stays false unless the operands are a same-length pair of vectors, or a vector and an
  // integer.
  known = false;
  auto isVector = [](const Value& v) {
    if (!v.isString() || v.asString().empty()) return false;
    bool bit = false;
    for (char c : v.asString())
      if (!bitOf(c, bit)) return false;
    return true;
  };
  if (isVector(a) && isVector(b) && a.asString().size() == b.asString().size()) {
    const std::string& x = a.asString();
    const std::string& y = b.asString();
    std::string bits(x.size(), '0');
    for (size_t i = 0; i < x.size(); ++i) {
      bool p = false;
      bool q = false;
      bitOf(x[i], p);
      bitOf(y[i], q);
      bool r = false;
      switch (op) {
        case Op::And:
          r = p && q;
          break;
        case Op::Or:
          r = p || q;
          break;
        case Op::Xor:
          r = p != q;
          break;
        case Op::Nand:
          r = !(p && q);
          break;
        case Op::Nor:
          r = !(p || q);
          break;
        case Op::Xnor:
          r = p == q;
          break;
        // `known` is still false here, so two equal-length vectors under any non-logical operator
        // are left for the caller.
        default:
          return false;  // comparisons and concatenation of two vectors: as strings
      }
      bits[i] = r ? '1' : '0';
    }
    known = true;
    out = a.hasBounds()
              ? Value::boundedString(std::move(bits), a.left(), a.ascending(), a.numericSigned())
              : Value::string(std::move(bits));
    return true;
  }
  // The second form applies to a vector paired with an integer on either side. The vector is read
  // by toInteger using its signedness.
  const Value* vector = isVector(a) && b.isInteger()   ? &a
                        : isVector(b) && a.isInteger() ? &b
                                                       : nullptr;
  if (vector == nullptr) return false;
  known = true;
  int64_t x = 0;
  int64_t y = 0;
  if (!(vector == &a ? toInteger(a, x) : toInteger(b, y))) return false;
  (vector == &a ? y : x) = (vector == &a ? b : a).asInteger();
  // Relational operators give a boolean. Otherwise only + and - go on. A metavalue in the vector
  // or an overflow returns false with `known` still true.
  if (compareIntegers(op, x, y, out)) return true;
  switch (op) {
    case Op::Add:
    case Op::Sub: {
      int64_t r = 0;
      if (!(op == Op::Add ? checkedAdd(x, y, r) : checkedSub(x, y, r))) return false;
      const Value& v = *vector;
      // The sum wraps to the width of the vector operand. For example, unsigned "0011" + 14 = 17
      // becomes "0001".
      std::string bits = bitsOf(r, static_cast<int64_t>(v.asString().size()));
      out = v.hasBounds()
                ? Value::boundedString(std::move(bits), v.left(), v.ascending(), v.numericSigned())
                : Value::string(std::move(bits));
      return true;
    }
    default:
      known = false;
      return false;
  }
}

// Returns false for anything but the six relational operators, which lets the caller try the
// arithmetic ones next.
bool compareIntegers(Op op, int64_t x, int64_t y, Value& out) {
  switch (op) {
    case Op::Eq:
      out = Value::boolean(x == y);
      return true;
    case Op::Ne:
      out = Value::boolean(x != y);
      return true;
    case Op::Lt:
      out = Value::boolean(x < y);
      return true;
    case Op::Le:
      out = Value::boolean(x <= y);
      return true;
    case Op::Gt:
      out = Value::boolean(x > y);
      return true;
    case Op::Ge:
      out = Value::boolean(x >= y);
      return true;
    default:
      return false;
  }
}

// Names are matched exactly against the lowercase spellings below. An unmatched name clears
// `known`. A matched name with bad arguments returns false with `known` true.
bool callNumericFunction(std::string_view name, const std::vector<Value>& args, Value& out,
                         bool& known) {
  known = true;
  if (name == "to_integer") {
    int64_t n = 0;
    if (args.size() != 1 || !args[0].isString() || !toInteger(args[0], n)) return false;
    out = Value::integer(n);
    return true;
  }
  if (name == "to_unsigned" || name == "to_signed") {
    bool isSigned = name == "to_signed";
    if (args.size() != 2 || !args[0].isInteger() || !args[1].isInteger()) return false;
    int64_t n = args[0].asInteger();
    int64_t width = args[1].asInteger();
    // Negative values are rejected only for to_unsigned. For example, to_signed(-3, 4) gives
    // "1101" as `3 downto 0`, and a width of 0 gives an empty vector.
    if ((!isSigned && n < 0) || width < 0 || width > kMaxBits) return false;
    out = vector(bitsOf(n, width), isSigned);
    return true;
  }
  if (name == "resize") {
    if (args.size() != 2 || !args[0].isString() || !args[1].isInteger()) return false;
    const std::string& bits = args[0].asString();
    int64_t width = args[1].asInteger();
    bool isSigned = args[0].numericSigned();
    if (width < 0 || width > kMaxBits) return false;
    auto w = static_cast<size_t>(width);
    std::string resized;
    if (w >= bits.size()) {  // extend with the sign, or with zeros
      char fill = isSigned && !bits.empty() ? bits[0] : '0';
      resized = std::string(w - bits.size(), fill) + bits;
    } else if (isSigned && w > 0) {  // the sign bit and the low bits
      // Signed narrowing keeps the sign bit plus the low w - 1 bits, so signed "10110" resized to
      // 3 gives "110". Unsigned narrowing keeps the low w bits, which also gives "110" here. Width
      // 0 gives an empty string.
      resized = bits.substr(0, 1) + bits.substr(bits.size() - w + 1);
    } else {
      resized = bits.substr(bits.size() - w);
    }
    out = vector(std::move(resized), isSigned);
    return true;
  }
  bool toSigned = name == "signed" || name == "u_signed" || name == "unresolved_signed";
  if (toSigned || name == "unsigned" || name == "u_unsigned" || name == "unresolved_unsigned" ||
      name == "std_logic_vector" || name == "std_ulogic_vector") {
    if (args.size() != 1 || !args[0].isString()) return false;
    const Value& v = args[0];
    // The conversions change only the signedness. Existing bounds are kept, and an unbounded
    // string gets `length - 1 downto 0`.
    out = v.hasBounds() ? Value::boundedString(v.asString(), v.left(), v.ascending(), toSigned)
                        : vector(v.asString(), toSigned);
    return true;
  }
  known = false;
  return false;
}

}  // namespace scan::vhdl
