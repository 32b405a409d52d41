// The constant evaluators' value: integer, real, boolean, string or composite. Integer
// arithmetic is checked, so an overflowing bound is reported instead of wrapping into a wrong
// width.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scan/common/checked_math.h"

namespace scan {

struct Composite;

class Value {
 public:
  Value() = default;
  static Value integer(int64_t v) { return Value(v); }
  /// A Verilog unsigned integer of `width` bits (1..64): `bits` already masked to the width.
  /// Arithmetic on it wraps at the width instead of being checked.
  static Value unsignedInteger(int64_t bits, int width) {
    Value value(bits);
    value.m_UnsignedWidth = width;
    return value;
  }
  /// A Verilog signed integer of a declared `width` (1..64), `v` already sign-extended from it.
  /// It computes like integer(v); the width says how it extends where a wider unsigned
  /// expression takes it as an operand.
  static Value signedInteger(int64_t v, int width) {
    Value value(v);
    value.m_SignedWidth = width;
    return value;
  }
  static Value real(double v) { return Value(v); }
  static Value boolean(bool v) { return Value(v); }
  static Value string(std::string v) { return Value(std::move(v)); }
  static Value composite(Composite v);
  /// A VHDL array of characters or logic values indexed from `left` in the given direction.
  /// `numericSigned` marks a numeric_std signed value, read in two's complement.
  static Value boundedString(std::string v, int32_t left, bool ascending,
                             bool numericSigned = false) {
    Value value(std::move(v));
    value.m_Left = left;
    value.m_ArrayFlags = static_cast<uint8_t>(kBounded | (ascending ? 0 : kDescending) |
                                              (numericSigned ? kSigned : 0));
    return value;
  }

  bool isNone() const { return m_Data.index() == 0; }
  bool isInteger() const { return std::holds_alternative<int64_t>(m_Data); }
  bool isReal() const { return std::holds_alternative<double>(m_Data); }
  bool isBoolean() const { return std::holds_alternative<bool>(m_Data); }
  bool isString() const { return std::holds_alternative<std::string>(m_Data); }
  bool isComposite() const {
    return std::holds_alternative<std::shared_ptr<const Composite>>(m_Data);
  }
  /// The width of an unsigned integer; 0 for every other value.
  int unsignedWidth() const { return m_UnsignedWidth; }
  /// The declared width of a signed integer made by signedInteger; 0 for every other value.
  int signedWidth() const { return m_SignedWidth; }
  /// Whether a string carries its own index bounds; one without takes its type's.
  bool hasBounds() const { return (m_ArrayFlags & kBounded) != 0; }
  /// The left index bound of a string with bounds.
  int32_t left() const { return m_Left; }
  /// The index direction of a string with bounds.
  bool ascending() const { return (m_ArrayFlags & kDescending) == 0; }
  /// Whether a string with bounds is a numeric_std signed value.
  bool numericSigned() const { return (m_ArrayFlags & kSigned) != 0; }

  int64_t asInteger() const { return std::get<int64_t>(m_Data); }
  double asReal() const { return std::get<double>(m_Data); }
  bool asBoolean() const { return std::get<bool>(m_Data); }
  const std::string& asString() const { return std::get<std::string>(m_Data); }
  const Composite& asComposite() const {
    return *std::get<std::shared_ptr<const Composite>>(m_Data);
  }

  /// An integer, or a boolean as 0/1; nothing for reals, strings and none.
  std::optional<int64_t> toInteger() const;
  /// A real, or an integer widened; nothing otherwise.
  std::optional<double> toReal() const;

 private:
  template <typename T>
  explicit Value(T v) : m_Data(std::move(v)) {}
  std::variant<std::monostate, int64_t, double, bool, std::string, std::shared_ptr<const Composite>>
      m_Data;
  int m_UnsignedWidth = 0;
  int m_SignedWidth = 0;
  static constexpr uint8_t kBounded = 1;
  static constexpr uint8_t kDescending = 2;
  static constexpr uint8_t kSigned = 4;
  int32_t m_Left = 0;
  uint8_t m_ArrayFlags = 0;
};

/// An array or record value. An array keeps its index range's left bound and direction; a
/// record (a VHDL record, a SystemVerilog struct) keeps its field names (normalized), one per
/// element.
struct Composite {
  std::vector<Value> elements;
  std::vector<std::string> fields;
  int64_t left = 0;
  bool ascending = true;
  /// A packed SystemVerilog struct or array: each element's width in bits, so that the value
  /// reads as the number its bits make; empty for every other composite.
  std::vector<int64_t> widths;
};

inline Value Value::composite(Composite v) {
  return Value(std::shared_ptr<const Composite>(std::make_shared<Composite>(std::move(v))));
}

}  // namespace scan
