// Expression evaluation: the entry points, literals and operators; name lookup, names and
// calls, composites, ranges and user functions have files of their own.
#include "scan/vhdl/vhdl_eval.h"

#include <cmath>

#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

// Whether two values are equal as VHDL compares them: arrays and records element-wise.
bool equalValues(const Value& a, const Value& b) {
  // Composites are equal only with equal element counts and each pair equal in turn; a composite
  // never equals a non-composite.
  if (a.isComposite() && b.isComposite()) {
    const Composite& x = a.asComposite();
    const Composite& y = b.asComposite();
    if (x.elements.size() != y.elements.size()) return false;
    for (size_t i = 0; i < x.elements.size(); ++i)
      if (!equalValues(x.elements[i], y.elements[i])) return false;
    return true;
  }
  if (a.isString() && b.isString()) return a.asString() == b.asString();
  if (a.isInteger() && b.isInteger()) return a.asInteger() == b.asInteger();
  if (a.isBoolean() && b.isBoolean()) return a.asBoolean() == b.asBoolean();
  if (a.isReal() && b.isReal()) return a.asReal() == b.asReal();
  // Values of different kinds are unequal, e.g. integer 1 and real 1.0.
  return false;
}

}  // namespace

std::optional<bool> conditionOf(const Value& v) {
  if (v.isBoolean()) return v.asBoolean();
  // Anything other than a boolean or a one-character string has no condition value.
  if (!v.isString() || v.asString().size() != 1) return std::nullopt;
  const char c = v.asString()[0];
  // A one-character string is read as a logic value: '1' and 'H' are true, any other character
  // ('0', 'L', 'X') is false.
  return c == '1' || c == 'H';
}

int64_t RangeValue::length() const {
  // For example, 7 downto 0 gives 7 - 0 + 1 = 8, while a null range such as 0 to -1 gives 0 after
  // clamping.
  int64_t n = ascending ? right - left + 1 : left - right + 1;
  return n < 0 ? 0 : n;
}

bool Evaluator::failWith(std::string reason) {
  // Only the first reason is kept, so the innermost cause survives the outer calls that also fail.
  if (m_Reason.empty()) m_Reason = std::move(reason);
  return false;
}

bool Evaluator::constant(UnitScope* unit, Decl& decl, Value& out) {
  // Each public entry point clears the reason and the step count, so every top-level evaluation
  // starts with a fresh budget; the internal eval calls do not reset them.
  m_Reason.clear();
  m_Steps = 0;
  return constantValue(unit, decl, out);
}

bool Evaluator::evaluate(const EvalContext& context, ExprId id, Value& out) {
  m_Reason.clear();
  m_Steps = 0;
  return eval(context, id, out);
}

bool Evaluator::evaluateAs(const EvalContext& context, ExprId id, UnitScope* typeUnit,
                           const SubtypeIndication& subtype, Value& out) {
  m_Reason.clear();
  m_Steps = 0;
  return evalAs(context, id, typeUnit, &subtype, out);
}

bool Evaluator::step() {
  // Steps are counted across one whole top-level evaluation, not per function call.
  if (++m_Steps <= limits::kVhdlEvalSteps) return true;
  return failWith("a function did not finish within " + std::to_string(limits::kVhdlEvalSteps) +
                  " steps");
}

bool Evaluator::eval(const EvalContext& c, ExprId id, Value& out) {
  if (id == kNoExpr) return failWith("missing expression");
  // The guard bounds recursion depth across nested eval calls and is released when this call
  // returns.
  DepthGuard guard(m_Depth, limits::kVhdlEvalNesting);
  if (guard.tooDeep()) return failWith("evaluation is nested too deeply");
  const Expr& e = c.unit->arena[static_cast<size_t>(id)];
  switch (e.kind) {
    case ExprKind::Literal:
      // A literal whose value is None could not be represented when it was read.
      if (e.value.isNone()) return failWith("literal " + quoted(e.text) + " is out of range");
      out = e.value;
      return true;
    case ExprKind::Name:
    case ExprKind::Selected:
      return evalName(c, e, out);
    case ExprKind::Call:
      return evalCall(c, e, out);
    case ExprKind::Attribute:
      return evalAttribute(c, e, out);
    case ExprKind::Qualified:
      return evalQualified(c, e, out);
    case ExprKind::Aggregate:
      return evalAggregate(c, e, nullptr, out);
    case ExprKind::Unary:
      return evalUnary(c, e, out);
    case ExprKind::Binary:
      return evalBinary(c, e, out);
    default: {
      std::string_view text = sourceText(c, e);
      return failWith(quoted(text) + " is not a constant value");
    }
  }
}

bool Evaluator::evalQualified(const EvalContext& c, const Expr& e, Value& out) {
  const Expr& mark = c.unit->arena[static_cast<size_t>(e.a)];
  SubtypeIndication type;
  // Only a simple name becomes the type mark; otherwise typeMark stays empty. The result must then
  // conform to that type.
  if (mark.kind == ExprKind::Name) type.typeMark = {mark.text};
  return evalAs(c, e.b, c.unit, &type, out) && conform(c.unit, type, out, c.frame);
}

// ---- operators ----

bool Evaluator::evalUnary(const EvalContext& c, const Expr& e, Value& out) {
  Value a;
  if (!eval(c, e.a, a)) return false;
  switch (e.op) {
    case Op::Plus:
      out = a;
      return true;
    case Op::Neg:
    case Op::Abs:
      if (a.isInteger()) {
        int64_t v = a.asInteger();
        // abs of a non-negative integer is returned unchanged; every other case negates through
        // checkedSub(0, v), which reports the one value whose negation overflows.
        if (e.op == Op::Abs && v >= 0) {
          out = a;
          return true;
        }
        if (!checkedSub(0, v, v)) return failWith("integer overflow");
        out = Value::integer(v);
        return true;
      }
      if (a.isReal()) {
        out = Value::real(e.op == Op::Abs ? std::fabs(a.asReal()) : -a.asReal());
        return true;
      }
      break;
    case Op::Not:
      if (a.isBoolean()) {
        out = Value::boolean(!a.asBoolean());
        return true;
      }
      // Logic vectors are inverted element-wise by invertBits; anything else falls through to the
      // error below.
      if (invertBits(a, out)) return true;
      break;
    case Op::Condition:
      if (std::optional<bool> condition = conditionOf(a)) {
        out = Value::boolean(*condition);
        return true;
      }
      break;
    default:
      break;
  }
  std::string_view text = sourceText(c, e);
  return failWith("cannot evaluate " + quoted(text));
}

// A left-associative chain (a+b+c+...) is walked down its left operands and folded back up
// in a loop, so its length costs no evaluation depth.
bool Evaluator::evalBinary(const EvalContext& c, const Expr& top, Value& out) {
  // When the left operand is not itself binary, no chain is built.
  if (c.unit->arena[static_cast<size_t>(top.a)].kind != ExprKind::Binary) {
    Value a;
    return eval(c, top.a, a) && applyBinary(c, top, a, out);
  }
  // For example, a+b+c parses as (a+b)+c: the chain holds [+c, +b], a is evaluated first, and then
  // +b and +c are applied in reverse chain order; right operands are still evaluated recursively.
  std::vector<const Expr*> chain{&top};
  for (;;) {
    const Expr& left = c.unit->arena[static_cast<size_t>(chain.back()->a)];
    if (left.kind != ExprKind::Binary) break;
    chain.push_back(&left);
  }
  Value value;
  if (!eval(c, chain.back()->a, value)) return false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Value next;
    if (!applyBinary(c, **it, value, next)) return false;
    value = std::move(next);
  }
  out = std::move(value);
  return true;
}

bool Evaluator::applyBinary(const EvalContext& c, const Expr& e, const Value& a, Value& out) {
  // Short-circuit forms, as VHDL evaluates them.
  if ((e.op == Op::And || e.op == Op::Or) && a.isBoolean() && a.asBoolean() == (e.op == Op::Or)) {
    out = a;
    return true;
  }
  Value b;
  if (!eval(c, e.b, b)) return false;
  std::string_view text = sourceText(c, e);
  if (a.isInteger() && b.isInteger()) {
    int64_t x = a.asInteger();
    int64_t y = b.asInteger();
    // Relational operators are handled first by compareIntegers; the arithmetic operators follow.
    if (compareIntegers(e.op, x, y, out)) return true;
    int64_t r = 0;
    bool ok = true;
    switch (e.op) {
      case Op::Add:
        ok = checkedAdd(x, y, r);
        break;
      case Op::Sub:
        ok = checkedSub(x, y, r);
        break;
      case Op::Mul:
        ok = checkedMul(x, y, r);
        break;
      case Op::Div:
        ok = checkedDiv(x, y, r);
        break;
      case Op::Rem:
        // rem takes the sign of x: -7 rem 2 gives -7/2 = -3, then -7 - (-3*2) = -1.
        ok = y != 0 && checkedDiv(x, y, r) && checkedSub(x, r * y, r);
        break;
      case Op::Mod:
        ok = y != 0 && checkedDiv(x, y, r) && checkedSub(x, r * y, r);
        // mod takes the sign of y: -7 mod 2 first gives -1, the signs differ, so 2 is added,
        // giving 1.
        if (ok && r != 0 && ((r < 0) != (y < 0))) r += y;
        break;
      case Op::Pow:
        ok = checkedPow(x, y, r);
        break;
      default:
        return failWith("cannot evaluate " + quoted(text));
    }
    if (!ok) return failWith("arithmetic overflow or division by zero in " + quoted(text));
    out = Value::integer(r);
    return true;
  }
  std::optional<double> x = a.toReal();
  std::optional<double> y = b.toReal();
  // Integer and real operands mix here as reals; booleans are excluded so that they reach the
  // boolean operators below.
  if (x && y && !a.isBoolean() && !b.isBoolean()) {
    switch (e.op) {
      case Op::Add:
        out = Value::real(*x + *y);
        return true;
      case Op::Sub:
        out = Value::real(*x - *y);
        return true;
      case Op::Mul:
        out = Value::real(*x * *y);
        return true;
      case Op::Div:
        // Integer division by zero is caught by checkedDiv above; real division checks it here
        // instead.
        if (*y == 0) return failWith("division by zero in " + quoted(text));
        out = Value::real(*x / *y);
        return true;
      case Op::Pow:
        out = Value::real(std::pow(*x, *y));
        return true;
      case Op::Eq:
        out = Value::boolean(*x == *y);
        return true;
      case Op::Ne:
        out = Value::boolean(*x != *y);
        return true;
      case Op::Lt:
        out = Value::boolean(*x < *y);
        return true;
      case Op::Le:
        out = Value::boolean(*x <= *y);
        return true;
      case Op::Gt:
        out = Value::boolean(*x > *y);
        return true;
      case Op::Ge:
        out = Value::boolean(*x >= *y);
        return true;
      default:
        break;
    }
  }
  if (a.isBoolean() && b.isBoolean()) {
    bool p = a.asBoolean();
    bool q = b.asBoolean();
    switch (e.op) {
      case Op::And:
        out = Value::boolean(p && q);
        return true;
      case Op::Or:
        out = Value::boolean(p || q);
        return true;
      case Op::Xor:
        out = Value::boolean(p != q);
        return true;
      case Op::Nand:
        out = Value::boolean(!(p && q));
        return true;
      case Op::Nor:
        out = Value::boolean(!(p || q));
        return true;
      case Op::Xnor:
        out = Value::boolean(p == q);
        return true;
      case Op::Eq:
        out = Value::boolean(p == q);
        return true;
      case Op::Ne:
        out = Value::boolean(p != q);
        return true;
      default:
        break;
    }
  }
  bool known = false;
  // `known` is set when applyVectorOperator recognizes the operator for these operands but cannot
  // apply it; that case is reported at once instead of falling through to the string comparison.
  if ((a.isString() || b.isString()) && applyVectorOperator(e.op, a, b, out, known)) return true;
  if (known) return failWith("cannot evaluate " + quoted(text));
  if (a.isString() && b.isString()) {
    // Arrays of characters compare element by element, a prefix before the longer array.
    const std::string& p = a.asString();
    const std::string& q = b.asString();
    switch (e.op) {
      case Op::Eq:
        out = Value::boolean(p == q);
        return true;
      case Op::Ne:
        out = Value::boolean(p != q);
        return true;
      case Op::Lt:
        out = Value::boolean(p < q);
        return true;
      case Op::Le:
        out = Value::boolean(p <= q);
        return true;
      case Op::Gt:
        out = Value::boolean(p > q);
        return true;
      case Op::Ge:
        out = Value::boolean(p >= q);
        return true;
      case Op::Concat:
        // Concatenation is capped at kMaxElements characters.
        if (static_cast<int64_t>(p.size() + q.size()) > kMaxElements)
          return failWith("the string of " + quoted(text) + " is too long");
        out = Value::string(p + q);
        return true;
      default:
        break;
    }
  }
  // Composites support only = and /=, compared element by element through equalValues.
  if (a.isComposite() && b.isComposite() && (e.op == Op::Eq || e.op == Op::Ne)) {
    bool same = equalValues(a, b);
    out = Value::boolean(e.op == Op::Eq ? same : !same);
    return true;
  }
  return failWith("cannot evaluate " + quoted(text));
}

}  // namespace scan::vhdl
