// Expression sizing: an expression whose operators pass their width down (+ - * / % & | ^,
// unary - ~, ?:, the left operand of shifts and **) is computed at the width of its widest
// operand or of the variable it is assigned to, and unsigned unless every operand is signed.
#include "scan/verilog/verilog_eval.h"
#include "scan/verilog/verilog_eval_support.h"

namespace scan::verilog {
namespace {

// Binary operators whose operands both take the expression's width.
bool propagates(Op op) {
  return op == Op::Plus || op == Op::Minus || op == Op::Times || op == Op::Divide ||
         op == Op::Modulo || op == Op::BitAnd || op == Op::BitOr || op == Op::BitXor ||
         op == Op::BitXnor || op == Op::BitXnorAlt;
}

// Binary operators whose left operand alone takes it; the right one is self-determined.
bool propagatesLeft(Op op) {
  return op == Op::ShiftLeft || op == Op::ShiftRight || op == Op::ArithShiftLeft ||
         op == Op::ArithShiftRight || op == Op::Power;
}

bool isSizedBinary(const Expr& expr) {
  return expr.kind == Expr::Kind::Binary && (propagates(expr.op) || propagatesLeft(expr.op));
}

bool isSizedUnary(const Expr& expr) {
  return expr.kind == Expr::Kind::Unary &&
         (expr.op == Op::Plus || expr.op == Op::Minus || expr.op == Op::BitNot);
}

// Whether `expr` passes its width down to its operands.
bool isSized(const Expr& expr) {
  return isSizedBinary(expr) || isSizedUnary(expr) || expr.kind == Expr::Kind::Ternary;
}

// Whether `op` can set bits above those of its operands (a carry, a borrow, a shift left):
// computed in 64 bits, such an operator loses them at a greater width.
bool carries(const Expr& expr) {
  if (expr.kind == Expr::Kind::Unary) return expr.op == Op::Minus || expr.op == Op::BitNot;
  return expr.kind == Expr::Kind::Binary &&
         (expr.op == Op::Plus || expr.op == Op::Minus || expr.op == Op::Times ||
          expr.op == Op::Power || expr.op == Op::ShiftLeft || expr.op == Op::ArithShiftLeft ||
          expr.op == Op::BitXnor || expr.op == Op::BitXnorAlt);
}

// Whether an operator of `id` or of the operands that take its width carries.
bool anyCarries(ExprId id, Scope& scope, int depth = 0) {
  const Expr& expr = scope.expr(id);
  if (depth > 64 || carries(expr)) return true;
  if (!isSized(expr)) return false;
  if (expr.kind == Expr::Kind::Ternary)
    return anyCarries(expr.args[1], scope, depth + 1) || anyCarries(expr.args[2], scope, depth + 1);
  return anyCarries(expr.args[0], scope, depth + 1) ||
         (expr.kind == Expr::Kind::Binary && propagates(expr.op) &&
          anyCarries(expr.args[1], scope, depth + 1));
}

// The chain of sized binary operators down the left of `expr` (a + b - c: the -, then the
// +), walked with a loop so that a long chain costs no stack.
std::vector<const Expr*> leftSpine(const Expr& expr, Scope& scope) {
  std::vector<const Expr*> spine{&expr};
  while (isSizedBinary(scope.expr(spine.back()->args[0])))
    spine.push_back(&scope.expr(spine.back()->args[0]));
  return spine;
}

// The width an integer operand brings: its own when sized, else an integer's (or 64 bits for
// a value no 32-bit integer holds).
int64_t ownWidth(const Value& value) {
  if (value.unsignedWidth()) return value.unsignedWidth();
  if (value.signedWidth()) return value.signedWidth();
  return fitsBound(value.asInteger()) ? 32 : 64;
}

}  // namespace

struct Evaluator::Sized {
  /// Operand values, ternary conditions and the right operands of shifts, in walk order.
  std::vector<Value> values;
  size_t next = 0;
  int64_t width = 0;
  bool isSigned = true;

  void note(const Value& value) {
    if (value.isComposite()) {
      const Composite& composite = value.asComposite();
      if (composite.widths.empty() || composite.widths.size() != composite.elements.size()) return;
      int64_t total = 0;
      for (int64_t w : composite.widths) total = w > 64 || total > 64 ? 65 : total + w;
      width = std::max(width, total);
      isSigned = false;
      return;
    }
    if (!value.isInteger()) return;
    width = std::max(width, ownWidth(value));
    if (value.unsignedWidth()) isSigned = false;
  }
  void note(int64_t operandWidth, bool operandSigned) {
    width = std::max(width, operandWidth);
    isSigned = isSigned && operandSigned;
  }
  Value take() { return values[next++]; }
  /// `value` as an operand at the expression's width: zero-extended from its own width unless
  /// the expression is signed, where it already carries its sign.
  bool widen(Evaluator& evaluator, Value& value) const {
    if (!evaluator.packed(value)) return false;
    if (!value.isInteger() || isSigned) return true;
    const int64_t own = ownWidth(value);
    value = unsignedValue(static_cast<uint64_t>(value.asInteger()) & lowMask(own),
                          std::max(width, own));
    return true;
  }
};

bool Evaluator::sized(ExprId id, Scope& scope, Locals* locals, int64_t context, Value& out) {
  const Expr& expr = scope.expr(id);
  if (!isSized(expr)) return eval(id, scope, locals, out);
  if (++m_Steps > limits::kVerilogEvalSteps)
    return fail("evaluation did not finish within the step limit");
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  return region(id, scope, locals, context, out);
}

bool Evaluator::region(ExprId id, Scope& scope, Locals* locals, int64_t context, Value& out) {
  const Expr& expr = scope.expr(id);
  Sized operands;
  operands.width = context;
  if (expr.kind == Expr::Kind::Binary && !isSizedBinary(expr)) {
    // A comparison sizes its two operands to each other.
    Value a, b;
    if (!gather(expr.args[0], scope, locals, operands) ||
        !gather(expr.args[1], scope, locals, operands))
      return false;
    return compute(expr.args[0], scope, operands, a) && compute(expr.args[1], scope, operands, b) &&
           operands.widen(*this, a) && operands.widen(*this, b) &&
           combine(expr.op, std::move(a), std::move(b), out);
  }
  if (!gather(id, scope, locals, operands, true)) return false;
  if (operands.width > 64 && anyCarries(id, scope)) return fail(wideText(operands.width));
  if (!compute(id, scope, operands, out)) return false;
  // The result carries its width, for an operand of a wider unsigned expression.
  if (out.isInteger() && !out.unsignedWidth() && !out.signedWidth() && operands.width > 0 &&
      operands.width < 64) {
    const int64_t half = int64_t{1} << (operands.width - 1);
    if (out.asInteger() >= -half && out.asInteger() < half)
      out = Value::signedInteger(out.asInteger(), static_cast<int>(operands.width));
  }
  return true;
}

bool Evaluator::gather(ExprId id, Scope& scope, Locals* locals, Sized& operands, bool root) {
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  const Expr& expr = scope.expr(id);
  // A step for each operand, as eval counts them: an operator operand here, any other in eval.
  if (!root && isSized(expr) && ++m_Steps > limits::kVerilogEvalSteps)
    return fail("evaluation did not finish within the step limit");
  if (isSizedBinary(expr)) {
    const std::vector<const Expr*> spine = leftSpine(expr, scope);
    if (!gather(spine.back()->args[0], scope, locals, operands)) return false;
    for (auto node = spine.rbegin(); node != spine.rend(); ++node) {
      if (propagates((*node)->op)) {
        if (!gather((*node)->args[1], scope, locals, operands)) return false;
      } else if (!eval((*node)->args[1], scope, locals, operands.values.emplace_back())) {
        return false;
      }
    }
    return true;
  }
  if (isSizedUnary(expr)) return gather(expr.args[0], scope, locals, operands);
  if (expr.kind == Expr::Kind::Ternary) {
    Value condition;
    if (!eval(expr.args[0], scope, locals, condition)) return false;
    bool yes = false;
    if (condition.isReal()) {
      yes = condition.asReal() != 0;
    } else {
      int64_t i = 0;
      if (!toInteger(condition, i)) return false;
      yes = i != 0;
    }
    operands.values.push_back(Value::integer(yes ? 1 : 0));
    probe(expr.args[yes ? 2 : 1], scope, locals, operands);
    return gather(expr.args[yes ? 1 : 2], scope, locals, operands);
  }
  Value& value = operands.values.emplace_back();
  if (!eval(id, scope, locals, value)) return false;
  operands.note(value);
  if (expr.kind == Expr::Kind::Number && expr.wideWidth)
    operands.note(literalWidth(expr), literalSigned(expr));
  return true;
}

bool Evaluator::compute(ExprId id, Scope& scope, Sized& operands, Value& out) {
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  const Expr& expr = scope.expr(id);
  if (isSizedBinary(expr)) {
    const std::vector<const Expr*> spine = leftSpine(expr, scope);
    Value acc;
    if (!compute(spine.back()->args[0], scope, operands, acc)) return false;
    for (auto node = spine.rbegin(); node != spine.rend(); ++node) {
      Value b;
      if (propagates((*node)->op)) {
        if (!compute((*node)->args[1], scope, operands, b) || !operands.widen(*this, b))
          return false;
      } else {
        b = operands.take();
      }
      Value result;
      if (!operands.widen(*this, acc) ||
          !combine((*node)->op, std::move(acc), std::move(b), result))
        return false;
      acc = std::move(result);
    }
    out = std::move(acc);
    return true;
  }
  if (isSizedUnary(expr)) {
    Value operand;
    return compute(expr.args[0], scope, operands, operand) && operands.widen(*this, operand) &&
           unary(expr.op, std::move(operand), out);
  }
  if (expr.kind == Expr::Kind::Ternary) {
    const bool yes = operands.take().asInteger() != 0;
    if (!compute(expr.args[yes ? 1 : 2], scope, operands, out)) return false;
    // A struct or array arm is taken whole.
    return out.isComposite() || operands.widen(*this, out);
  }
  out = operands.take();
  // '1 is as wide as the expression it is an operand of, every bit set.
  if (expr.kind == Expr::Kind::Number && expr.fill == '1' && operands.width > 1) {
    if (operands.width > 64) return fail(wideText(operands.width));
    out = unsignedValue(~uint64_t{0}, operands.width);
  }
  return true;
}

void Evaluator::probe(ExprId id, Scope& scope, Locals* locals, Sized& operands, int depth) {
  if (depth > 64) return;
  const Expr& expr = scope.expr(id);
  switch (expr.kind) {
    case Expr::Kind::Number:
      if (!expr.unknown && !expr.tooWide && !expr.fill)
        operands.note(literalWidth(expr), literalSigned(expr));
      return;
    case Expr::Kind::Name: {
      if (expr.scope.empty() && locals) {
        auto local = locals->find(expr.name);
        if (local != locals->end()) {
          operands.note(local->second.value);
          return;
        }
      }
      Scope* owner = nullptr;
      Parameter* parameter = findNamed(expr, scope, owner);
      if (!parameter) return;
      // Only the width is wanted: a value that cannot be had leaves no trace.
      const std::string reason = m_Reason;
      const Unresolved unresolved = m_Unresolved;
      Value value;
      if (evalParameter(expr.name, *parameter, *owner, value))
        operands.note(value);
      else
        m_Reason = reason, m_Unresolved = unresolved;
      return;
    }
    case Expr::Kind::Binary:
      if (!isSizedBinary(expr)) return operands.note(32, true);
      probe(expr.args[0], scope, locals, operands, depth + 1);
      if (propagates(expr.op)) probe(expr.args[1], scope, locals, operands, depth + 1);
      return;
    case Expr::Kind::Unary:
      if (!isSizedUnary(expr)) return operands.note(32, true);
      return probe(expr.args[0], scope, locals, operands, depth + 1);
    case Expr::Kind::Ternary:
      probe(expr.args[1], scope, locals, operands, depth + 1);
      return probe(expr.args[2], scope, locals, operands, depth + 1);
    default:
      return;
  }
}

bool Evaluator::assignedWidth(const TypeSpec& type, Scope& scope, int64_t& width, bool& isSigned) {
  width = 0;
  isSigned = false;
  int signing = 0;
  const TypeSpec* current = &type;
  Scope* at = &scope;
  bool ranged = false;
  for (int depth = 0; current->base == TypeSpec::Base::Named; ++depth) {
    if (signing == 0) signing = current->signing;
    ranged = ranged || !current->packed.empty();
    Scope* owner = nullptr;
    current = depth < limits::kVerilogDefinitionNesting
                  ? findType(current->scope, current->name, *at, owner)
                  : nullptr;
    if (!current) return true;  // a type not found converts nothing, as before
    at = owner;
  }
  if (signing == 0) signing = current->signing;
  switch (current->base) {
    case TypeSpec::Base::Atom:
      isSigned = signing >= 0 && current->written != "time";
      break;
    case TypeSpec::Base::Bit:
    case TypeSpec::Base::Implicit:
      // `parameter signed P` takes its value's width.
      if (!ranged && current->packed.empty() && current->base == TypeSpec::Base::Implicit)
        return true;
      isSigned = signing > 0;
      break;
    case TypeSpec::Base::Enum: {
      const TypeSpec& base = current->members[0];
      isSigned = base.base == TypeSpec::Base::Atom ? base.signing >= 0 : base.signing > 0;
      break;
    }
    default:
      return true;
  }
  return typeWidth(type, scope, width);
}

int64_t Evaluator::contextWidth(const Shape& shape, size_t level) {
  if (shape.element->base == TypeSpec::Base::Real) return 0;
  if (shape.composite(level) &&
      !(level < shape.arrays() ? level >= shape.unpacked : shape.element->isPacked))
    return 0;
  // A width that cannot be counted gives no context; conforming the value reports why.
  const std::string reason = m_Reason;
  const Unresolved unresolved = m_Unresolved;
  int64_t width = 0;
  if (shapeWidth(shape, level, width)) return width;
  m_Reason = reason;
  m_Unresolved = unresolved;
  return 0;
}

bool Evaluator::assign(ExprId id, Scope& scope, Locals* locals, int64_t width, bool isSigned,
                       Value& out) {
  if (!sized(id, scope, locals, width, out)) return false;
  if (width > 0 && out.isInteger()) {
    // A negative value fills every bit above its own with ones: above 64, bits not held.
    if (width > 64 && !isSigned && out.asInteger() < 0 && !out.unsignedWidth())
      return fail(wideText(width));
    out = fitted(static_cast<uint64_t>(out.asInteger()), width, isSigned);
  }
  return true;
}

bool Evaluator::localWidth(Local& local, Scope& scope) {
  if (local.width >= 0) return true;
  local.width = 0;
  return !local.type || assignedWidth(*local.type, scope, local.width, local.isSigned);
}

}  // namespace scan::verilog
