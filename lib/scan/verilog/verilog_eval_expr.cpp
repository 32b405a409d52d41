// Expression evaluation: operands, then operators with checked arithmetic, with Verilog's
// unsigned rules where an operand is unsigned.
#include "scan/verilog/verilog_eval.h"

#include <cmath>

#include "scan/verilog/verilog_eval_support.h"

namespace scan::verilog {
namespace {

// !=, !== and !=?: this evaluator has no x or z bits, so all three are plain inequality.
bool isInequality(Op op) {
  return op == Op::NotEqual || op == Op::CaseNotEqual || op == Op::WildNotEqual;
}

// Ordered comparisons and inequality are tested by name, and any other operator falls to plain
// equality; combine calls this only when isComparison(op) holds, so every equality form (==, ===,
// ==?) ends up there.
bool compare(Op op, double a, double b) {
  if (op == Op::Less) return a < b;
  if (op == Op::LessEqual) return a <= b;
  if (op == Op::Greater) return a > b;
  if (op == Op::GreaterEqual) return a >= b;
  if (isInequality(op)) return a != b;
  return a == b;
}

// The signed twin of the double overload, used on the signed path of combine after it has ruled
// out unsigned operands; the operator dispatch is the same.
bool compare(Op op, int64_t a, int64_t b) {
  if (op == Op::Less) return a < b;
  if (op == Op::LessEqual) return a <= b;
  if (op == Op::Greater) return a > b;
  if (op == Op::GreaterEqual) return a >= b;
  if (isInequality(op)) return a != b;
  return a == b;
}

// An operand's width in a Verilog expression: its own when unsigned, else an integer's.
int operandWidth(const Value& v) { return v.unsignedWidth() ? v.unsignedWidth() : 32; }

// Exponentiation by squaring, wrapping modulo 2^64; unsignedBinary then keeps the result to its
// width. For 3 ** 5 the exponent is binary 101: result becomes 3, base goes 9 then 81, and the
// last bit gives 3 * 81 = 243.
uint64_t unsignedPower(uint64_t base, uint64_t exponent) {
  uint64_t result = 1;
  for (; exponent; exponent >>= 1, base *= base)
    if (exponent & 1) result *= base;
  return result;
}

}  // namespace

// m_Steps counts every call over the whole evaluation and never goes down here, so one budget
// covers parameters, operators and constant function bodies together.
bool Evaluator::eval(ExprId id, Scope& scope, Locals* locals, Value& out) {
  if (++m_Steps > limits::kVerilogEvalSteps)
    return fail("evaluation did not finish within the step limit");
  // Bounds how deep eval recursion may go before failing, separately from the step count.
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  const Expr& expr = scope.expr(id);
  switch (expr.kind) {
    case Expr::Kind::Number:
      if (expr.tooWide) return fail("the literal does not fit in 64 bits");
      if (expr.unknown) return fail("a literal with x or z bits has no numeric value");
      // A sized literal takes its written width; an unsized based one gets fitted's width from
      // literalWidth; a plain decimal is an ordinary integer.
      if (expr.width > 0)
        out = expr.isSigned ? Value::signedInteger(expr.integer, expr.width)
                            : unsignedValue(static_cast<uint64_t>(expr.integer), expr.width);
      else if (expr.based)  // 'hFF is an unsigned 32-bit number, 'shFF a signed one
        out = fitted(static_cast<uint64_t>(expr.integer), literalWidth(expr), expr.isSigned);
      else
        out = Value::integer(expr.integer);
      return true;
    case Expr::Kind::Pattern:
      return fail("an assignment pattern is not a number");
    case Expr::Kind::Member:
      return evalMember(expr, scope, locals, out);
    case Expr::Kind::Cast:
      return evalCast(expr, scope, locals, out);
    case Expr::Kind::Real:
      out = Value::real(expr.real);
      return true;
    case Expr::Kind::String:
      out = Value::string(expr.name);
      return true;
    case Expr::Kind::Name:
      return evalName(expr, scope, locals, out);
    case Expr::Kind::System:
      return evalSystem(expr, scope, locals, out);
    case Expr::Kind::Call:
      return evalCall(expr, scope, locals, out);
    case Expr::Kind::TypeName:
      return fail("a type is not a value");
    case Expr::Kind::Concat:
    case Expr::Kind::Replicate: {
      int64_t value = 0, width = 0;
      if (!sizedValue(id, scope, locals, value, width)) return false;
      out = width > 0 ? unsignedValue(static_cast<uint64_t>(value), width) : Value::integer(value);
      return true;
    }
    case Expr::Kind::Ternary:
      return region(id, scope, locals, 0, out);
    case Expr::Kind::Select: {
      // A name that is not a local of the running function may be a parameter with unpacked
      // dimensions; such an element is read through evalElement, not by evaluating the whole array
      // as a number.
      if (const Expr& base = scope.expr(expr.args[0]);
          base.kind == Expr::Kind::Name &&
          !(locals && base.scope.empty() && locals->count(base.name))) {
        Scope* owner = nullptr;
        Parameter* parameter = findNamed(base, scope, owner);
        if (parameter && !parameter->unpacked.empty())
          return evalElement(expr, base.name, *parameter, *owner, scope, locals, out);
      }
      Value base, index;
      int64_t b = 0, i = 0, j = 0;
      if (!eval(expr.args[0], scope, locals, base)) return false;
      // A Composite without fields is indexed by selectElement; anything else is a bit or part
      // select on the base's number.
      if (base.isComposite() && base.asComposite().fields.empty())
        return selectElement(expr, base, scope, locals, out);
      if (!toInteger(base, b)) return false;
      if (!eval(expr.args[1], scope, locals, index) || !toInteger(index, i)) return false;
      if (expr.args.size() == 3) {
        Value second;
        if (!eval(expr.args[2], scope, locals, second) || !toInteger(second, j)) return false;
      }
      int64_t low = 0, width = 0;
      // selectBits turns the index or indices and the select operator into the lowest bit and the
      // number of bits taken; the result is those bits shifted down, as an unsigned value of that
      // width.
      selectBits(expr.op, i, j, expr.args.size() == 3, low, width);
      if (low < 0 || low >= 64 || width <= 0) return fail("bit select out of range");
      out = unsignedValue(static_cast<uint64_t>(b) >> low, width);
      return true;
    }
    case Expr::Kind::Unary: {
      // +, - and ~ take their width from the context, so they go through region; the remaining
      // unary operators are self-determined and apply unary to the operand as it is.
      if (expr.op == Op::Plus || expr.op == Op::Minus || expr.op == Op::BitNot)
        return region(id, scope, locals, 0, out);
      Value operand;
      return eval(expr.args[0], scope, locals, operand) && unary(expr.op, operand, out);
    }
    case Expr::Kind::Binary:
      if (expr.op != Op::LogicalAnd && expr.op != Op::LogicalOr)
        return region(id, scope, locals, 0, out);
      break;
  }
  // A long left-associative chain (a || b || c || ...) is one deep left spine: walk it with a
  // loop and recurse only into the right operands, which the parser keeps shallow.
  std::vector<const Expr*> spine{&expr};
  // Each node pushed is the left operand of the one before it, so the last pushed node is the
  // innermost. For a || b || c, parsed as (a || b) || c, the spine is [outer, inner] and leftmost
  // is a.
  ExprId leftmost = expr.args[0];
  while (scope.expr(leftmost).kind == Expr::Kind::Binary &&
         (scope.expr(leftmost).op == Op::LogicalAnd || scope.expr(leftmost).op == Op::LogicalOr)) {
    spine.push_back(&scope.expr(leftmost));
    leftmost = spine.back()->args[0];
  }
  Value acc;
  if (!eval(leftmost, scope, locals, acc)) return false;
  // Applied innermost first: with the spine above, acc = a, then a || b, then that || c. logical
  // evaluates each right operand only when the left side does not decide.
  for (auto node = spine.rbegin(); node != spine.rend(); ++node) {
    Value result;
    if (!logical(**node, acc, scope, locals, result)) return false;
    acc = std::move(result);
  }
  out = std::move(acc);
  return true;
}

// Composites are first made numbers by packed; a real operand keeps real arithmetic only for + and
// -.
bool Evaluator::unary(Op op, Value operand, Value& out) {
  if (!packed(operand)) return false;
  if (operand.isReal() && (op == Op::Minus || op == Op::Plus)) {
    out = Value::real(op == Op::Minus ? -operand.asReal() : operand.asReal());
    return true;
  }
  int64_t v = 0;
  if (!toInteger(operand, v)) return false;
  uint64_t u = static_cast<uint64_t>(v);
  // An unsigned operand keeps its width: for 4'd3, -x is 0 - 3 as uint64, and unsignedValue at 4
  // bits gives 13.
  if (int w = operand.unsignedWidth();
      w && (op == Op::Plus || op == Op::Minus || op == Op::BitNot)) {
    out = unsignedValue(op == Op::Plus ? u : op == Op::Minus ? uint64_t{0} - u : ~u, w);
    return true;
  }
  // A w-bit unsigned value is all ones when it equals lowMask(w); a signed value must have all 64
  // bits set, as -1 does.
  if (int w = operand.unsignedWidth(); w && (op == Op::BitAnd || op == Op::BitNand)) {
    bool all = u == lowMask(w);
    out = Value::integer(op == Op::BitAnd ? all : !all);
    return true;
  }
  // Negation is checked because 0 - INT64_MIN overflows. The reductions use popcount for parity:
  // xor gives 1 on an odd count, and the final branch gives 1 on an even count.
  int64_t r = 0;
  if (op == Op::Plus)
    r = v;
  else if (op == Op::Minus) {
    if (!checkedSub(0, v, r)) return fail("arithmetic overflow");
  } else if (op == Op::LogicalNot)
    r = v == 0;
  else if (op == Op::BitNot)
    r = ~v;
  else if (op == Op::BitAnd)
    r = u == ~uint64_t{0};
  else if (op == Op::BitNand)
    r = u != ~uint64_t{0};
  else if (op == Op::BitOr)
    r = u != 0;
  else if (op == Op::BitNor)
    r = u == 0;
  else if (op == Op::BitXor)
    r = std::popcount(u) & 1;
  else
    r = !(std::popcount(u) & 1);
  out = Value::integer(r);
  return true;
}

// Unsigned operands make the operation unsigned at the wider operand's width (an integer
// counts 32 bits), wrapping as Verilog does: with N = 32'd0, N - 1 is 4294967295.
bool Evaluator::unsignedBinary(Op op, const Value& a, const Value& b, int64_t x, int64_t y,
                               Value& out) {
  // Shifts and power take their width from the left operand only; the right operand stays
  // self-determined and is used through y, not masked.
  bool selfSized = op == Op::ShiftLeft || op == Op::ShiftRight || op == Op::ArithShiftLeft ||
                   op == Op::ArithShiftRight || op == Op::Power;
  // For other operators a signed operand counts 32 bits, so 8'd200 + 8'd100 computes at 8 bits and
  // gives 44, while 8'd200 + 1 computes at 32 and gives 201.
  int width = selfSized ? a.unsignedWidth() : std::max(operandWidth(a), operandWidth(b));
  uint64_t mask = lowMask(width);
  uint64_t ux = static_cast<uint64_t>(x) & mask, uy = static_cast<uint64_t>(y) & mask;
  if (isComparison(op)) {
    bool result = op == Op::Less           ? ux < uy
                  : op == Op::LessEqual    ? ux <= uy
                  : op == Op::Greater      ? ux > uy
                  : op == Op::GreaterEqual ? ux >= uy
                  : isInequality(op)       ? ux != uy
                                           : ux == uy;
    out = Value::integer(result);
    return true;
  }
  uint64_t r = 0;
  if (op == Op::Plus)
    r = ux + uy;
  else if (op == Op::Minus)
    r = ux - uy;
  else if (op == Op::Times)
    r = ux * uy;
  else if (op == Op::Divide || op == Op::Modulo) {
    if (uy == 0) return fail("division by zero");
    r = op == Op::Divide ? ux / uy : ux % uy;
  } else if (op == Op::Power) {
    // A negative signed exponent gives 0 unless the base is 1; an unsigned exponent is never
    // negative and goes through unsignedPower.
    if (y < 0 && !b.unsignedWidth())
      r = ux == 1 ? 1 : 0;
    else
      r = unsignedPower(ux, static_cast<uint64_t>(y));
  } else if (op == Op::ShiftLeft || op == Op::ArithShiftLeft)
    r = y < 0 || y >= 64 ? 0 : ux << y;
  else if (op == Op::ShiftRight || op == Op::ArithShiftRight)
    r = y < 0 || y >= 64 ? 0 : ux >> y;
  else if (op == Op::BitAnd)
    r = ux & uy;
  else if (op == Op::BitOr)
    r = ux | uy;
  else if (op == Op::BitXor)
    r = ux ^ uy;
  else if (op == Op::BitXnor || op == Op::BitXnorAlt)
    r = ~(ux ^ uy);
  else
    return fail("unsupported operator '" + std::string(operatorText(op)) + "'");
  out = unsignedValue(r, width);
  return true;
}

// a is a copy so packed can turn a Composite into its number without changing the caller's value.
bool Evaluator::logical(const Expr& expr, const Value& operand, Scope& scope, Locals* locals,
                        Value& out) {
  // Short-circuit, as constant functions rely on it.
  Value a = operand;
  if (!packed(a)) return false;
  int64_t x = 0;
  bool left = a.isReal() ? a.asReal() != 0 : (toInteger(a, x) && x != 0);
  // A failing toInteger is folded into `left` by the &&, so a reason set by it is what tells a
  // failure apart from a zero operand.
  if (!m_Reason.empty()) return false;
  // && decides on a false left operand and || on a true one, giving 0 or 1 without evaluating the
  // right operand; otherwise the result is the truth of the right operand alone.
  if (expr.op == Op::LogicalAnd ? !left : left) {
    out = Value::integer(left ? 1 : 0);
    return true;
  }
  Value b;
  if (!eval(expr.args[1], scope, locals, b) || !packed(b)) return false;
  bool right = b.isReal() ? b.asReal() != 0 : (toInteger(b, x) && x != 0);
  if (!m_Reason.empty()) return false;
  out = Value::integer(right ? 1 : 0);
  return true;
}

// Strings first, then reals, then integers: each case is tried in that order, so a string compared
// with a number reaches the real or integer path and fails there.
bool Evaluator::combine(Op op, Value a, Value b, Value& out) {
  if (!packed(a) || !packed(b)) return false;
  if (a.isString() && b.isString() && isComparison(op)) {
    bool equal = a.asString() == b.asString();
    out = Value::integer(isInequality(op) ? !equal : equal);
    return true;
  }
  // When either operand is real both become doubles; modulo, shifts and bitwise operators fail
  // here.
  if (a.isReal() || b.isReal()) {
    std::optional<double> x = a.toReal(), y = b.toReal();
    if (!x || !y) return fail("operator '" + std::string(operatorText(op)) + "' needs numbers");
    if (isComparison(op)) {
      out = Value::integer(compare(op, *x, *y));
      return true;
    }
    if (op == Op::Plus)
      out = Value::real(*x + *y);
    else if (op == Op::Minus)
      out = Value::real(*x - *y);
    else if (op == Op::Times)
      out = Value::real(*x * *y);
    else if (op == Op::Divide) {
      if (*y == 0) return fail("division by zero");
      out = Value::real(*x / *y);
    } else if (op == Op::Power)
      out = Value::real(std::pow(*x, *y));
    else
      return fail("operator '" + std::string(operatorText(op)) + "' needs integers");
    return true;
  }
  int64_t x = 0, y = 0, r = 0;
  if (!toInteger(a, x) || !toInteger(b, y)) return false;
  bool selfSized = op == Op::ShiftLeft || op == Op::ShiftRight || op == Op::ArithShiftLeft ||
                   op == Op::ArithShiftRight || op == Op::Power;
  // Shifts and power are unsigned only when the left operand is; other operators turn unsigned as
  // soon as either operand is, as Verilog's sign rules require.
  if (selfSized ? a.unsignedWidth() != 0 : a.unsignedWidth() || b.unsignedWidth())
    return unsignedBinary(op, a, b, x, y, out);
  if (isComparison(op)) {
    out = Value::integer(compare(op, x, y));
    return true;
  }
  uint64_t ux = static_cast<uint64_t>(x);
  bool ok = true;
  if (op == Op::Plus)
    ok = checkedAdd(x, y, r);
  else if (op == Op::Minus)
    ok = checkedSub(x, y, r);
  else if (op == Op::Times)
    ok = checkedMul(x, y, r);
  else if (op == Op::Divide) {
    if (y == 0) return fail("division by zero");
    ok = checkedDiv(x, y, r);
  } else if (op == Op::Modulo) {
    if (y == 0) return fail("division by zero");
    // x % -1 is always 0, and writing it out avoids the overflow INT64_MIN % -1 would cause.
    r = y == -1 ? 0 : x % y;
  } else if (op == Op::Power) {
    // A negative exponent gives an integer result: 1 stays 1, -1 alternates by the exponent's
    // parity (-1 ** -3 is -1), and any other base gives 0, so 2 ** -1 is 0.
    if (y < 0)
      r = x == 1 ? 1 : x == -1 ? (y % 2 ? -1 : 1) : 0;
    else
      ok = checkedPow(x, y, r);
  } else if (op == Op::ShiftLeft || op == Op::ArithShiftLeft)
    r = y < 0 || y >= 64 ? 0 : static_cast<int64_t>(ux << y);
  else if (op == Op::ShiftRight)
    r = y < 0 || y >= 64 ? 0 : static_cast<int64_t>(ux >> y);
  else if (op == Op::ArithShiftRight)
    r = y < 0 ? 0 : y >= 64 ? (x < 0 ? -1 : 0) : x >> y;
  else if (op == Op::BitAnd)
    r = x & y;
  else if (op == Op::BitOr)
    r = x | y;
  else if (op == Op::BitXor)
    r = x ^ y;
  else if (op == Op::BitXnor || op == Op::BitXnorAlt)
    r = ~(x ^ y);
  else
    return fail("unsupported operator '" + std::string(operatorText(op)) + "'");
  if (!ok) return fail("arithmetic overflow in '" + std::string(operatorText(op)) + "'");
  out = Value::integer(r);
  return true;
}
}  // namespace scan::verilog
