// Names and calls in bounds: the values of constants, generics, enumeration literals and
// locals, and calls to user functions, conversions and the predefined and math_real
// functions. What a name denotes is found by the lookup of vhdl_eval_lookup.cpp.
#include "scan/vhdl/vhdl_eval.h"

#include <algorithm>

#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

bool isObjectDecl(DeclKind k) {
  return k == DeclKind::Constant || k == DeclKind::Generic || k == DeclKind::Port ||
         k == DeclKind::Variable;
}

}  // namespace

// Evaluates a constant or generic once and caches the result on the declaration, moving its state
// from Fresh to Busy to Done or Failed. Any read that meets Busy is a read of the value while that
// value is still being computed, so `a = b + 1, b = a` fails at once instead of recursing without
// end.
bool Evaluator::constantValue(UnitScope* unit, Decl& decl, Value& out) {
  switch (decl.state) {
    case Decl::State::Done:
      out = decl.cached;
      return true;
    case Decl::State::Busy:
      return failWith(quoted(decl.name) + " is defined in terms of itself");
    case Decl::State::Failed:
      // A generic that already failed is recorded in m_FailedReads once, compared by declaration
      // address, however often it is read again.
      if (decl.kind == DeclKind::Generic &&
          std::find(m_FailedReads.begin(), m_FailedReads.end(), &decl) == m_FailedReads.end())
        m_FailedReads.push_back(&decl);
      return failWith(decl.failure);
    case Decl::State::Fresh:
      break;
  }
  decl.state = Decl::State::Busy;
  bool ok = false;
  if (decl.init != kNoExpr) {
    ok = evalAs(EvalContext{unit, nullptr}, decl.init, unit, &decl.subtype, out);
  } else if (decl.kind == DeclKind::Constant && unit->record->kind == UnitKind::Package) {
    UnitScope* body = m_Design.bodyOf(*unit);
    Found full = body ? pick(body, decl.key, kAnyArity) : Found{};
    if (full.decl != nullptr && full.decl->kind == DeclKind::Constant && full.decl->init != kNoExpr)
      ok = constantValue(body, *full.decl, out);
    else
      failWith("deferred constant " + quoted(decl.name) + " has no value in a package body");
  } else if (decl.kind == DeclKind::Generic) {
    failWith("generic " + quoted(decl.name) + " has no default value");
  } else {
    failWith(quoted(decl.name) + " has no value");
  }
  // Only a value from this declaration's own expression is conformed here; a deferred constant's
  // value was conformed by the recursive call on the body's declaration.
  if (ok && decl.init != kNoExpr) ok = conform(unit, decl.subtype, out);
  if (ok) {
    decl.state = Decl::State::Done;
    decl.cached = out;
  } else {
    decl.state = Decl::State::Failed;
    // The reason is stored so later reads of a failed declaration report the same message without
    // evaluating it again.
    decl.failure = m_Reason;
  }
  return ok;
}

// Turns a lookup result into a value. Frame locals and parameters are read directly, and one still
// holding no value counts as unassigned; a function found here is called with no arguments.
bool Evaluator::foundValue(const Found& f, std::string_view name, Value& out) {
  if (f.local != nullptr) {
    if (f.local->isNone()) return failWith(quoted(name) + " has no value");
    out = *f.local;
    return true;
  }
  switch (f.decl->kind) {
    case DeclKind::Constant:
    case DeclKind::Generic:
      return constantValue(f.unit, *f.decl, out);
    case DeclKind::EnumLiteral:
      // An enumeration literal evaluates to its integer position, which is also how declRange
      // numbers the type's range.
      out = Value::integer(f.decl->position);
      return true;
    case DeclKind::Function:
      return callFunction(f.unit, *f.decl, {}, out);
    case DeclKind::Alias:
      return eval(EvalContext{f.unit, nullptr}, f.decl->init, out);
    default:
      return failWith(quoted(name) + " is not a constant");
  }
}

bool Evaluator::evalName(const EvalContext& c, const Expr& e, Value& out) {
  // When the prefix is itself a value, such as a record object, `a.b` selects a field rather than
  // naming something in package `a`.
  if (e.kind == ExprKind::Selected && isValuePrefix(c, c.unit->arena[static_cast<size_t>(e.a)]))
    return selectField(c, e, out);
  Found f = resolve(c, e, kAnyArity);
  // Resolving again with arity 0 makes a bare function name prefer a parameterless overload, since
  // pick stops at the first function with exactly that many parameters.
  if (f.decl != nullptr && f.decl->kind == DeclKind::Function) f = resolve(c, e, 0);
  if (f) return foundValue(f, e.text, out);
  // These undeclared names are recognised by their text alone, with no use clause needed.
  if (e.kind == ExprKind::Name) {
    if (equalsWord(e.text, "true") || equalsWord(e.text, "false")) {
      out = Value::boolean(equalsWord(e.text, "true"));
      return true;
    }
    static constexpr std::pair<std::string_view, double> kMathConstants[] = {
        {"math_pi", 3.14159265358979323846},
        {"math_e", 2.71828182845904523536},
        {"math_2_pi", 6.28318530717958647693},
        {"math_log_of_2", 0.69314718055994530942}};
    for (const auto& [name, v] : kMathConstants)
      if (equalsWord(e.text, name)) {
        out = Value::real(v);
        return true;
      }
  }
  std::string_view text = sourceText(c, e);
  return failWith(quoted(text) + " is not declared");
}

// `name(args)` is tried in this order: indexing or slicing an object, a user function call with
// overload resolution, a conversion to a declared type, and finally the predefined and math
// functions.
bool Evaluator::evalCall(const EvalContext& c, const Expr& e, Value& out) {
  const Expr& prefix = c.unit->arena[static_cast<size_t>(e.a)];
  std::string_view text = sourceText(c, prefix);
  Found f = resolve(c, prefix, e.args.size());
  // Objects, aliases, frame locals and undeclared value prefixes such as `rec.field(3)` are
  // indexed rather than called.
  if (f.local != nullptr ||
      (f.decl != nullptr && (isObjectDecl(f.decl->kind) || f.decl->kind == DeclKind::Alias)) ||
      (!f && prefix.kind != ExprKind::Name && isValuePrefix(c, prefix))) {
    Value array;
    return eval(c, e.a, array) && indexValue(c, e, array, out);
  }
  std::vector<Value> args(e.args.size());
  std::vector<std::string> formals;  // of named associations, in the order written
  for (size_t i = 0; i < e.args.size(); ++i) {
    const Expr& arg = c.unit->arena[static_cast<size_t>(e.args[i])];
    // The formals vector is sized only once a named association appears, so positional arguments
    // keep empty names and a call with no named arguments passes an empty vector.
    if (arg.kind == ExprKind::Named) formals.resize(e.args.size());
    if (!eval(c, arg.kind == ExprKind::Named ? arg.a : e.args[i], args[i])) return false;
    if (arg.kind == ExprKind::Named) formals[i] = arg.key;
  }
  if (f.decl != nullptr && f.decl->kind == DeclKind::Function) {
    f = overloadFor(f, args, formals);
    return callFunction(f.unit, *f.decl, args, out, formals);
  }
  // Integers and strings pass through unchanged. Any other value must convert to a real that
  // roundToInteger accepts, and becomes that integer.
  if (f.decl != nullptr && isTypeDecl(f.decl->kind)) {  // a conversion to a declared type
    int64_t v = 0;
    if (args.size() == 1 && (args[0].isInteger() || args[0].isString())) {
      out = args[0];
      return true;
    }
    std::optional<double> r = args.size() == 1 ? args[0].toReal() : std::nullopt;
    if (!r || !roundToInteger(*r, v)) return failWith("cannot convert to " + quoted(text));
    out = Value::integer(v);
    return true;
  }
  bool known = false;
  // `known` separates a predefined function given bad arguments from a name that does not exist at
  // all.
  if (callBuiltinFunction(prefix.key, args, out, known)) return true;
  if (known) return failWith("invalid arguments to " + quoted(text));
  return failWith(quoted(text) + " is not declared");
}

}  // namespace scan::vhdl
