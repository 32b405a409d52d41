// The interpreter for user functions that size ports (log2ceil, format parsers and
// friends): variables of any type, if/case/case?, the three loop forms, exit/next and return;
// bit and logic values stand as conditions as VHDL-2008 reads them. Every statement and loop
// turn costs a step; a runaway loop ends at the step limit.
#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_eval.h"
#include "scan/vhdl/vhdl_parser.h"

namespace scan::vhdl {
namespace {

// Whether a function body's parameters have the declaration's type marks, so an overload
// finds its own body.
bool sameTypes(const Decl& body, const Decl& declaration) {
  if (body.parameterTypes.size() != declaration.parameterTypes.size()) return false;
  for (size_t i = 0; i < body.parameterTypes.size(); ++i) {
    // Only the last part of each type mark is compared, after normalization, so
    // `ieee.numeric_std.unsigned` and `unsigned` match. A parameter without a mark matches only a
    // parameter without a mark.
    const std::vector<std::string_view>& a = body.parameterTypes[i].typeMark;
    const std::vector<std::string_view>& b = declaration.parameterTypes[i].typeMark;
    if (a.empty() != b.empty() ||
        (!a.empty() && normalizeName(a.back()) != normalizeName(b.back())))
      return false;
  }
  return true;
}

// Whether a case? choice matches the selector: element by element, a '-' in the choice
// matching any value, and 'H' and 'L' the same as '1' and '0'.
bool matchesLogic(const std::string& choice, const std::string& selector) {
  if (choice.size() != selector.size()) return false;
  // Strength is dropped on both sides, and only a '-' in the choice is a wildcard. Example: choice
  // "1-" against selector "H0" compares '1' with strong('H') = '1', skips the '-', and matches.
  auto strong = [](char c) { return c == 'H' ? '1' : c == 'L' ? '0' : c; };
  for (size_t i = 0; i < choice.size(); ++i)
    if (choice[i] != '-' && strong(choice[i]) != strong(selector[i])) return false;
  return true;
}

}  // namespace

bool Evaluator::callFunction(UnitScope* unit, Decl& decl, const std::vector<Value>& args,
                             Value& out, const std::vector<std::string>& formals) {
  // A package function declared without a body is looked up in the package body by key, parameter
  // count and type marks. The first body that fits wins, and the call then runs in the body's
  // scope.
  UnitScope* bodyUnit = unit;
  Decl* bodyDecl = decl.hasBody ? &decl : nullptr;
  if (bodyDecl == nullptr && unit->record->kind == UnitKind::Package) {
    if (UnitScope* body = m_Design.bodyOf(*unit)) {
      if (const std::vector<size_t>* list = body->find(decl.key))
        for (size_t i : *list) {
          Decl& d = body->decls[i];
          if (d.kind == DeclKind::Function && d.hasBody &&
              d.parameterCount == decl.parameterCount && sameTypes(d, decl)) {
            bodyDecl = &d;
            bodyUnit = body;
            break;
          }
        }
    }
  }
  if (bodyDecl == nullptr) return failWith("function " + quoted(decl.name) + " has no body");
  // m_Calls counts only bodies that are running: it is raised just around execute() below.
  if (m_Calls >= limits::kVhdlCallNesting) return failWith("function calls are nested too deeply");
  const FunctionBody* fn = m_Design.function(*bodyUnit, *bodyDecl);
  if (fn == nullptr) return failWith("function " + quoted(decl.name) + " cannot be evaluated");
  // Fewer arguments than parameters is allowed, because defaults fill the rest.
  if (args.size() > fn->parameters.size())
    return failWith("too many arguments to " + quoted(decl.name));
  Frame frame;
  frame.function = fn;
  frame.parameters.resize(fn->parameters.size());
  frame.locals.resize(fn->locals.size());
  EvalContext outer{bodyUnit, nullptr};
  // Each parameter's actual: the positional ones in order, the named ones by their formal.
  std::vector<const Value*> actuals(fn->parameters.size(), nullptr);
  // Positional argument i goes to parameter i. A named one (a non-empty formals[i]) goes to the
  // parameter with that key. Example: parameters (x, width), args {8, 4} and formals {"", "width"}
  // give actuals {8, 4}. Arguments past the end of `formals` count as positional.
  for (size_t i = 0; i < args.size(); ++i) {
    size_t at = i;
    if (i < formals.size() && !formals[i].empty()) {
      at = fn->parameters.size();
      for (size_t k = 0; k < fn->parameters.size(); ++k)
        if (fn->parameters[k].key == formals[i]) at = k;
      if (at == fn->parameters.size())
        return failWith(quoted(formals[i]) + " is not a parameter of " + quoted(decl.name));
    }
    actuals[at] = &args[i];
  }
  // An actual is copied and fitted to the parameter's subtype. A default is evaluated in `outer`,
  // which has no frame, so a default cannot read the other parameters.
  for (size_t i = 0; i < fn->parameters.size(); ++i) {
    const Decl& parameter = fn->parameters[i];
    if (actuals[i] != nullptr) {
      frame.parameters[i] = *actuals[i];
      if (!conform(bodyUnit, parameter.subtype, frame.parameters[i], &frame)) return false;
    } else if (parameter.init == kNoExpr) {
      return failWith("missing argument " + quoted(parameter.name) + " to " + quoted(decl.name));
    } else if (!evalAs(outer, parameter.init, bodyUnit, &parameter.subtype, frame.parameters[i])) {
      return false;
    }
  }
  // Locals are set up in declaration order inside the frame, so an initializer can read the
  // parameters and the locals before it.
  EvalContext c{bodyUnit, &frame};
  for (size_t i = 0; i < fn->locals.size(); ++i) {
    const Decl& local = fn->locals[i];
    if (local.kind == DeclKind::Alias) {
      // An alias of an object is read once, as a constant; one of a type has no value.
      std::string saved = m_Reason;
      // A failed alias read is not an error: the reason is restored and the slot stays without a
      // value.
      if (!eval(c, local.init, frame.locals[i])) m_Reason = saved;
      continue;
    }
    if (local.kind != DeclKind::Variable && local.kind != DeclKind::Constant) continue;
    if (local.init != kNoExpr) {
      if (!evalAs(c, local.init, bodyUnit, &local.subtype, frame.locals[i]) ||
          !conform(bodyUnit, local.subtype, frame.locals[i], &frame))
        return false;
      continue;
    }
    // Without an initial value a variable starts at its type's left bound; one whose type
    // is not known stays without a value until assigned.
    std::string saved = m_Reason;
    if (!defaultValue(bodyUnit, local.subtype, frame.locals[i], 0, &frame)) m_Reason = saved;
  }
  ++m_Calls;
  Value result;
  std::string_view label;
  Flow flow = execute(c, fn->top, result, label);
  --m_Calls;
  if (flow == Flow::Failed) return false;
  // An exit or next whose label no loop took also ends here, as does a `return` with no
  // expression, which leaves `result` as none.
  if (flow != Flow::Return || result.isNone())
    return failWith("function " + quoted(decl.name) + " ended without returning a value");
  out = result;
  return true;
}

// Statements are indexes into the running function's statement table. The first flow that is not
// Normal (Return, Exit, Next, Failed) stops the list and goes up to the caller.
Evaluator::Flow Evaluator::execute(const EvalContext& c, const std::vector<int32_t>& list,
                                   Value& result, std::string_view& label) {
  for (int32_t index : list) {
    Flow flow =
        executeOne(c, c.frame->function->statements[static_cast<size_t>(index)], result, label);
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

// An exit or next with no label, or with this loop's label, is taken here: the label is cleared,
// Normal is returned, and only exit stops the loop. Example: `exit outer` inside loop `inner` does
// not match, so the flow goes up with `stop` set until the loopBody of `outer` takes it.
Evaluator::Flow Evaluator::loopBody(const EvalContext& c, const Stmt& s, Value& result,
                                    std::string_view& label, bool& stop) {
  Flow flow = execute(c, s.branches[0], result, label);
  if (flow == Flow::Exit || flow == Flow::Next) {
    bool mine =
        label.empty() || (!s.label.empty() && normalizeName(label) == normalizeName(s.label));
    if (mine) {
      label = {};
      stop = flow == Flow::Exit;
      return Flow::Normal;
    }
  }
  stop = flow != Flow::Normal;
  return flow;
}

Evaluator::Flow Evaluator::executeOne(const EvalContext& c, const Stmt& s, Value& result,
                                      std::string_view& label) {
  // Each statement costs a step before it runs, so a loop whose body is empty still reaches the
  // limit.
  if (!step()) return Flow::Failed;
  auto condition = [&](ExprId id, bool& out) {
    Value v;
    if (!eval(c, id, v)) return false;
    // VHDL-2008 reads a bit or logic value where a condition stands as if `??` preceded it.
    std::optional<bool> taken = conditionOf(v);
    if (!taken) return failWith("a condition is not a boolean");
    out = *taken;
    return true;
  };
  switch (s.kind) {
    case StmtKind::Null:
      return Flow::Normal;
    case StmtKind::Return: {
      const SubtypeIndication& type = c.frame->function->result;
      // The returned value is evaluated as the function's result subtype and fitted to it. With no
      // expression, `result` stays none.
      if (s.expr != kNoExpr &&
          (!evalAs(c, s.expr, c.unit, &type, result) || !conform(c.unit, type, result, c.frame)))
        return Flow::Failed;
      return Flow::Return;
    }
    case StmtKind::Exit:
    case StmtKind::Next: {
      bool taken = true;
      // With no `when` condition the exit or next is always taken.
      if (s.expr != kNoExpr && !condition(s.expr, taken)) return Flow::Failed;
      if (!taken) return Flow::Normal;
      label = s.label;
      return s.kind == StmtKind::Exit ? Flow::Exit : Flow::Next;
    }
    case StmtKind::Assign:
      return assign(c, s) ? Flow::Normal : Flow::Failed;
    case StmtKind::If:
      // The conditions are tried in order. `branches` holds one more entry than `conditions` when
      // there is an `else`.
      for (size_t i = 0; i < s.conditions.size(); ++i) {
        bool taken = false;
        if (!condition(s.conditions[i], taken)) return Flow::Failed;
        if (taken) return execute(c, s.branches[i], result, label);
      }
      if (s.branches.size() > s.conditions.size())
        return execute(c, s.branches.back(), result, label);
      return Flow::Normal;
    case StmtKind::Case: {
      Value selector;
      if (!eval(c, s.expr, selector)) return Flow::Failed;
      // Choices are tried in source order and the first match wins. `others` matches wherever it
      // is listed. A range matches only an integer selector between low() and high(), in either
      // direction. Otherwise the value and the selector must be the same kind: integer, string
      // (exact, or by matchesLogic for `case?`) or boolean. When nothing matches, no branch runs.
      for (size_t i = 0; i < s.choices.size(); ++i) {
        for (ExprId choice : s.choices[i]) {
          const Expr& e = c.unit->arena[static_cast<size_t>(choice)];
          bool match = e.kind == ExprKind::Others;
          if (!match && e.kind == ExprKind::Range) {
            RangeValue r;
            if (!evalRange(c, choice, r)) return Flow::Failed;
            match = selector.isInteger() && selector.asInteger() >= r.low() &&
                    selector.asInteger() <= r.high();
          } else if (!match) {
            Value v;
            if (!eval(c, choice, v)) return Flow::Failed;
            match =
                (v.isInteger() && selector.isInteger() && v.asInteger() == selector.asInteger()) ||
                (v.isString() && selector.isString() &&
                 (s.matching ? matchesLogic(v.asString(), selector.asString())
                             : v.asString() == selector.asString())) ||
                (v.isBoolean() && selector.isBoolean() && v.asBoolean() == selector.asBoolean());
          }
          if (match) return execute(c, s.branches[i], result, label);
        }
      }
      return Flow::Normal;
    }
    case StmtKind::For: {
      RangeValue r;
      if (!evalRange(c, s.expr, r)) return Flow::Failed;
      Frame& frame = *c.frame;
      // The loop variable is pushed for the loop's lifetime and popped on every way out. Its slot
      // is addressed by index because nested loops push more entries.
      frame.loopVariables.emplace_back(s.key, Value());
      size_t slot = frame.loopVariables.size() - 1;
      Flow flow = Flow::Normal;
      // A counter of length() turns drives the loop while `i` follows the direction. Example: `3
      // downto 1` gives i = 3, 2, 1, and a null range runs no turn. Each turn costs a step on top
      // of its statements.
      for (int64_t i = r.left, n = r.length(); n > 0; --n, r.ascending ? ++i : --i) {
        if (!step()) {
          flow = Flow::Failed;
          break;
        }
        frame.loopVariables[slot].second = Value::integer(i);
        bool stop = false;
        flow = loopBody(c, s, result, label, stop);
        if (stop) break;
      }
      frame.loopVariables.pop_back();
      // After an exit taken by this loop, the result is Normal; otherwise it is the last turn's
      // flow.
      return flow;
    }
    case StmtKind::While:
    case StmtKind::Loop:
      for (;;) {
        // A `while` tests its condition before each turn. A plain `loop` ends only by exit,
        // return, failure or the step limit.
        if (!step()) return Flow::Failed;
        bool go = true;
        if (s.kind == StmtKind::While && !condition(s.expr, go)) return Flow::Failed;
        if (!go) return Flow::Normal;
        bool stop = false;
        Flow flow = loopBody(c, s, result, label, stop);
        if (stop) return flow;
      }
  }
  // Any statement kind the switch does not handle fails.
  return Flow::Failed;
}

}  // namespace scan::vhdl
