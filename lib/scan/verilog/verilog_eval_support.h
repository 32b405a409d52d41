// What the evaluator's files share: bit masks, selects and the unsigned values Verilog
// operators produce. Internal to the evaluator; nothing outside verilog_eval*.cpp includes it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "scan/common/reader_limits.h"
#include "scan/common/value.h"
#include "scan/verilog/verilog_expr.h"

namespace scan::verilog {

inline uint64_t lowMask(int64_t width) {
  return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
}

// The low bit and width of x[i], x[i:j], x[i+:j] or x[i-:j].
inline void selectBits(Op op, int64_t i, int64_t j, bool part, int64_t& low, int64_t& width) {
  low = i;
  width = 1;
  if (!part) return;
  if (op == Op::PlusSelect) {
    width = j;
  } else if (op == Op::MinusSelect) {
    width = j;
    low = i - j + 1;
  } else {
    low = std::min(i, j);
    width = (i > j ? i - j : j - i) + 1;
  }
}

/// The position of member `name` among the fields of struct `type`; -1 when it has none.
inline int fieldIndex(const TypeSpec& type, const std::string& name) {
  auto found = std::find(type.fields.begin(), type.fields.end(), name);
  return found == type.fields.end() ? -1 : static_cast<int>(found - type.fields.begin());
}

/// Why a value of `width` bits, more than 64, cannot be computed.
inline std::string wideText(int64_t width) {
  return "the value is " + std::to_string(width) + " bits wide; only 64 bits can be computed";
}

/// Whether `op` compares its operands (==, !=, ===, ==?, <, ... >=).
inline bool isComparison(Op op) { return op >= Op::Equal && op <= Op::GreaterEqual; }

/// The width of the literal `expr` in an expression: its size (over 64 bits too); unsized, an
/// integer's 32 bits, or as many as a based literal's digits need beyond them.
inline int64_t literalWidth(const Expr& expr) {
  if (expr.wideWidth) return expr.wideWidth;
  if (expr.width > 0) return expr.width;
  if (!expr.based) return 32;
  return std::max(32, static_cast<int>(std::bit_width(static_cast<uint64_t>(expr.integer))));
}

/// Whether the literal `expr` is signed: a plain decimal, or a based literal written with 's.
inline bool literalSigned(const Expr& expr) { return !expr.based || expr.isSigned; }

inline Value unsignedValue(uint64_t bits, int64_t width) {
  int w = width >= 64 ? 64 : static_cast<int>(width);
  return Value::unsignedInteger(static_cast<int64_t>(bits & lowMask(w)), w);
}

/// `bits` as a variable of `width` bits holds them: truncated, then sign-extended when the
/// variable is signed, else kept unsigned.
inline Value fitted(uint64_t bits, int64_t width, bool isSigned) {
  bits &= lowMask(width);
  if (!isSigned) return unsignedValue(bits, width);
  if (width < 64 && (bits >> (width - 1)) & 1) bits |= ~lowMask(width);
  return Value::signedInteger(static_cast<int64_t>(bits),
                              width >= 64 ? 64 : static_cast<int>(width));
}

}  // namespace scan::verilog
