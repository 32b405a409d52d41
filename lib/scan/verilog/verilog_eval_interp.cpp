// The interpreter for constant function bodies: statements run against local variables with
// the evaluator's step and nesting limits.
#include "scan/verilog/verilog_eval.h"
#include "scan/verilog/verilog_eval_support.h"

namespace scan::verilog {

// Runs the statements in order and stops at the first that fails. A `return` sets `flow` to
// Flow::Return and ends the run with true, so enclosing loops and blocks see it and stop too.
bool Evaluator::run(const std::vector<Stmt>& body, Scope& scope, Locals& locals, Flow& flow) {
  for (const Stmt& stmt : body) {
    if (!runOne(stmt, scope, locals, flow)) return false;
    if (flow == Flow::Return) return true;
  }
  return true;
}

bool Evaluator::runOne(const Stmt& stmt, Scope& scope, Locals& locals, Flow& flow) {
  // Every statement counts one step, and so does each pass of a loop body, because the body runs
  // through runOne. m_Steps is never reset here, so the limit covers the whole evaluation and an
  // endless loop ends in a failure.
  if (++m_Steps > limits::kVerilogEvalSteps)
    return fail("constant function did not finish within " +
                std::to_string(limits::kVerilogEvalSteps) + " steps");
  // Nested statements recurse through runOne, so the guard bounds that recursion before it can
  // exhaust the stack.
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  // A real condition is compared with zero directly, so 0.5 counts as true; any other value must
  // convert through toInteger.
  auto truth = [&](ExprId condition, bool& result) {
    Value v;
    int64_t i = 0;
    if (!eval(condition, scope, &locals, v)) return false;
    if (v.isReal()) {
      result = v.asReal() != 0;
      return true;
    }
    if (!toInteger(v, i)) return false;
    result = i != 0;
    return true;
  };
  switch (stmt.kind) {
    case Stmt::Kind::Nothing:
      return true;
    case Stmt::Kind::Block:
      return run(stmt.body, scope, locals, flow);
    case Stmt::Kind::Declare: {
      // The new local is added only once its initial value has been computed. Without an
      // initializer, clear gives it its type's zero. Declaring the same name again replaces the
      // earlier local.
      Local local{Value::integer(0), stmt.type.get()};
      if (!(stmt.value != kNoExpr ? store(local, stmt.value, scope, locals) : clear(local, scope)))
        return false;
      locals[stmt.target] = std::move(local);
      return true;
    }
    case Stmt::Kind::Assign: {
      // A member, element or bit target goes to assignPlace; a bare variable is stored here at its
      // declared type.
      if (stmt.place != kNoExpr) return assignPlace(stmt, scope, locals);
      auto target = locals.find(stmt.target);
      if (target == locals.end()) return fail("unknown variable '" + stmt.target + "'");
      return store(target->second, stmt.update == kNoExpr ? stmt.value : stmt.update, scope,
                   locals);
    }
    case Stmt::Kind::If: {
      bool yes = false;
      if (!truth(stmt.value, yes)) return false;
      // body[0] is the then-branch and body[1] the else-branch; both are expected to be present.
      return runOne(stmt.body[yes ? 0 : 1], scope, locals, flow);
    }
    case Stmt::Kind::For: {
      // For-loop layout: body[0] is the initializer (run once), body[1] the step and body[2] the
      // loop body. The order is condition, body, step, so the step never runs after a `return`.
      if (!runOne(stmt.body[0], scope, locals, flow)) return false;
      for (;;) {
        bool more = false;
        if (!truth(stmt.value, more)) return false;
        if (!more) return true;
        if (!runOne(stmt.body[2], scope, locals, flow)) return false;
        if (flow == Flow::Return) return true;
        if (!runOne(stmt.body[1], scope, locals, flow)) return false;
      }
    }
    case Stmt::Kind::While:
      for (;;) {
        bool more = false;
        if (!truth(stmt.value, more)) return false;
        if (!more) return true;
        if (!runOne(stmt.body[0], scope, locals, flow)) return false;
        if (flow == Flow::Return) return true;
      }
    case Stmt::Kind::Repeat: {
      Value v;
      int64_t count = 0;
      if (!eval(stmt.value, scope, &locals, v) || !toInteger(v, count)) return false;
      // The count is evaluated once before the loop; zero or a negative count runs the body no
      // times.
      for (int64_t i = 0; i < count; ++i) {
        if (!runOne(stmt.body[0], scope, locals, flow)) return false;
        if (flow == Flow::Return) return true;
      }
      return true;
    }
    case Stmt::Kind::Return:
      // The value is stored into the local named by m_ReturnName, which evalCall sets to the
      // function's name, at the type it was given there. A bare `return` keeps whatever that local
      // already holds.
      if (stmt.value != kNoExpr && !store(locals[m_ReturnName], stmt.value, scope, locals))
        return false;
      flow = Flow::Return;
      return true;
    case Stmt::Kind::Case: {
      Value subject;
      int64_t key = 0;
      if (!eval(stmt.value, scope, &locals, subject) || !toInteger(subject, key)) return false;
      // labels[i] belongs to body[i]. Labels are compared as integers in order, and the first
      // match runs its statement.
      for (size_t i = 0; i < stmt.body.size(); ++i) {
        for (ExprId label : stmt.labels[i]) {
          Value v;
          int64_t candidate = 0;
          if (!eval(label, scope, &locals, v) || !toInteger(v, candidate)) return false;
          if (candidate == key) return runOne(stmt.body[i], scope, locals, flow);
        }
      }
      // When no label matches, body.back() is the default statement; without a default nothing
      // runs.
      if (stmt.hasDefault) return runOne(stmt.body.back(), scope, locals, flow);
      return true;
    }
  }
  return true;
}
}  // namespace scan::verilog
