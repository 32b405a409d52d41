// Knowledge of the predefined and IEEE types and functions the evaluator does not find in
// any parsed package.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/common/value.h"
#include "scan/vhdl/vhdl_ast.h"

namespace scan::vhdl {

struct RangeValue;

enum class BuiltinShape { NotBuiltin, Scalar, UnconstrainedArray };

/// How a predefined type (normalized name) is shaped.
BuiltinShape builtinShape(std::string_view name);
/// Whether a predefined type (normalized name) is one bit: std_logic, std_ulogic, bit, X01...
bool isBitTypeName(std::string_view name);
/// Whether a predefined type (normalized name) is integer, natural or positive.
bool isIntegerTypeName(std::string_view name);
/// Whether a predefined type (normalized name) is an array of bits that a constraint sizes:
/// std_logic_vector, bit_vector, numeric_std's, and the fixed and float types.
bool isBitVectorTypeName(std::string_view name);
/// The range of a predefined discrete type; false when it has none or is unknown.
[[nodiscard]] bool builtinRange(std::string_view name, RangeValue& out);
/// Predefined, conversion and math_real functions. `known` tells whether `name` is one;
/// false with `known` set means the arguments did not fit.
[[nodiscard]] bool callBuiltinFunction(std::string_view name, const std::vector<Value>& args,
                                       Value& out, bool& known);
/// numeric_std's to_integer, to_unsigned, to_signed and resize, and conversions between
/// logic vector types, on values; `known` as for callBuiltinFunction.
[[nodiscard]] bool callNumericFunction(std::string_view name, const std::vector<Value>& args,
                                       Value& out, bool& known);
/// numeric_std's operators where a logic vector meets an integer (arithmetic modulo the
/// vector's width, numeric comparison) and the bitwise operators on two vectors of one
/// length. `known` tells whether the operands are such; false with `known` set is a failure.
[[nodiscard]] bool applyVectorOperator(Op op, const Value& a, const Value& b, Value& out,
                                       bool& known);
/// `not` on a bit or logic value or vector, element by element; false when an element is
/// none of '0', '1', 'L' and 'H'.
[[nodiscard]] bool invertBits(const Value& v, Value& out);
/// A relational operator on two integers: true with `out` the boolean result, false when `op`
/// is no relational operator.
[[nodiscard]] bool compareIntegers(Op op, int64_t x, int64_t y, Value& out);
/// An integer written as integer'value reads it: blanks around, a sign, underscores between
/// digits; false when `text` is not one or does not fit.
[[nodiscard]] bool integerFromText(std::string_view text, int64_t& out);
/// Rounds to the nearest integer, halves away from zero, as VHDL conversions do; false
/// when the result does not fit.
[[nodiscard]] bool roundToInteger(double v, int64_t& out);

}  // namespace scan::vhdl
