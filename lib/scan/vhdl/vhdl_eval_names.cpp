// Names and calls in bounds. Names resolve through a call's frame, the unit's own
// declarations (a package body sees its package), then the unit's use clauses; what no
// package declares falls back to the predefined types and functions.
#include <cmath>

#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_eval.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

bool isTypeDecl(DeclKind k) {
  return k == DeclKind::Subtype || k == DeclKind::ArrayType || k == DeclKind::RangeType ||
         k == DeclKind::EnumType || k == DeclKind::RecordType || k == DeclKind::OtherType;
}

bool isObjectDecl(DeclKind k) {
  return k == DeclKind::Constant || k == DeclKind::Generic || k == DeclKind::Port ||
         k == DeclKind::Variable;
}

// What a parameter's type admits, as far as values tell types apart.
enum class Admits { Anything, Integer, Real, Boolean, Character, Array, Record };

bool admits(Admits kind, const Value& v) {
  switch (kind) {
    case Admits::Anything:
      return true;
    case Admits::Integer:
      return v.isInteger();
    case Admits::Real:
      return v.isReal();
    case Admits::Boolean:
      return v.isBoolean();
    case Admits::Character:
      return v.isString() && v.asString().size() == 1;
    case Admits::Array:
      return v.isString() || (v.isComposite() && v.asComposite().fields.empty());
    case Admits::Record:
      return v.isComposite() && !v.asComposite().fields.empty();
  }
  return true;
}

Admits predefinedAdmits(const std::string& name) {
  if (name == "integer" || name == "natural" || name == "positive") return Admits::Integer;
  if (name == "real") return Admits::Real;
  if (name == "boolean") return Admits::Boolean;
  if (name == "character" || name == "std_logic" || name == "std_ulogic" || name == "bit")
    return Admits::Character;
  if (builtinShape(name) == BuiltinShape::UnconstrainedArray) return Admits::Array;
  return Admits::Anything;
}

}  // namespace

// Overloads are told apart by what the arguments are: an integer, a string, a record. The
// first declaration every argument fits wins; without one, `f` stays.
Evaluator::Found Evaluator::overloadFor(Found f, const std::vector<Value>& args) {
  const std::vector<size_t>* list = f.unit->find(f.decl->key);
  if (list == nullptr || list->size() < 2) return f;
  auto kindOf = [this](UnitScope* unit, const SubtypeIndication& s) {
    const SubtypeIndication* type = &s;
    for (int hops = 0; type->valid() && hops < limits::kVhdlDefinitionChain; ++hops) {
      Found t = resolveMark(EvalContext{unit, nullptr}, type->typeMark);
      if (t.decl == nullptr) return predefinedAdmits(normalizeName(type->typeMark.back()));
      switch (t.decl->kind) {
        case DeclKind::Subtype:
          unit = t.unit;
          type = &t.decl->subtype;
          continue;
        case DeclKind::ArrayType:
          return Admits::Array;
        case DeclKind::RecordType:
          return Admits::Record;
        case DeclKind::EnumType:
          return Admits::Integer;
        default:
          return Admits::Anything;
      }
    }
    return Admits::Anything;
  };
  for (bool exact : {true, false})  // parameters with defaults only when none fits exactly
    for (size_t i : *list) {
      const Decl& candidate = f.unit->decls[i];
      size_t count = candidate.parameterTypes.size();
      if (candidate.kind != DeclKind::Function || count < args.size() ||
          (count == args.size()) != exact)
        continue;
      bool fits = true;
      for (size_t k = 0; k < args.size() && fits; ++k)
        fits = admits(kindOf(f.unit, candidate.parameterTypes[k]), args[k]);
      if (fits) return Found{f.unit, &f.unit->decls[i], nullptr, nullptr, nullptr};
    }
  return f;
}

Evaluator::Found Evaluator::pick(UnitScope* unit, const std::string& key, size_t arity) {
  Found f;
  if (unit == nullptr) return f;
  const std::vector<size_t>* list = unit->find(key);
  if (list == nullptr) return f;
  size_t chosen = (*list)[0];
  if (arity != kAnyArity) {
    for (size_t i : *list)
      if (unit->decls[i].kind == DeclKind::Function && unit->decls[i].parameterCount >= arity) {
        chosen = i;
        if (unit->decls[i].parameterCount == arity) break;
      }
  }
  f.unit = unit;
  f.decl = &unit->decls[chosen];
  return followAlias(f, arity);
}

// An alias stands for what it names. One that names no declaration (a predefined type, a
// record field) is kept: its target is evaluated or looked up by name where it is used.
Evaluator::Found Evaluator::followAlias(Found f, size_t arity) {
  if (f.decl == nullptr || f.decl->kind != DeclKind::Alias) return f;
  if (m_AliasHops >= limits::kVhdlDefinitionChain) return f;
  ++m_AliasHops;
  const Expr& target = f.unit->arena[static_cast<size_t>(f.decl->init)];
  Found named = resolve(EvalContext{f.unit, nullptr}, target, arity);
  --m_AliasHops;
  return named ? named : f;
}

Evaluator::Found Evaluator::lookup(const EvalContext& c, const std::string& key, size_t arity) {
  Found f;
  if (Frame* frame = c.frame) {
    for (auto it = frame->loopVariables.rbegin(); it != frame->loopVariables.rend(); ++it)
      if (it->first == key) {
        f.local = &it->second;
        return f;
      }
    const FunctionBody& fn = *frame->function;
    for (size_t i = 0; i < fn.parameters.size(); ++i)
      if (fn.parameters[i].key == key) {
        f.local = &frame->parameters[i];
        f.localDecl = &fn.parameters[i];
        return f;
      }
    for (size_t i = 0; i < fn.locals.size(); ++i) {
      if (fn.locals[i].key != key || fn.locals[i].kind == DeclKind::Function) continue;
      if (isTypeDecl(fn.locals[i].kind)) {
        // A type of the function itself; evaluation never writes to type declarations.
        f.unit = c.unit;
        f.decl = const_cast<Decl*>(&fn.locals[i]);
        f.frame = frame;
        return f;
      }
      f.local = &frame->locals[i];
      f.localDecl = &fn.locals[i];
      return f;
    }
  }
  for (UnitScope* s = c.unit; s != nullptr; s = s->spec)
    if ((f = pick(s, key, arity))) return f;
  for (UnitScope* s = c.unit; s != nullptr; s = s->spec) {
    for (const UseClause& use : s->uses) {
      const std::vector<std::string>& n = use.names;
      UnitScope* package = nullptr;
      if (n.size() >= 3 && (n[2] == "all" || n[2] == key)) {
        package = m_Design.package(n[0], n[1], *s);
      } else if (n.size() == 2 && !m_Design.isLibraryName(n[0]) && (n[1] == "all" || n[1] == key)) {
        package = m_Design.package("work", n[0], *s);
      }
      if (package != nullptr && (f = pick(package, key, arity))) return f;
    }
  }
  return f;
}

Evaluator::Found Evaluator::resolve(const EvalContext& c, const Expr& e, size_t arity) {
  if (e.kind == ExprKind::Name) return lookup(c, e.key, arity);
  if (e.kind != ExprKind::Selected) return {};
  const Expr& prefix = c.unit->arena[static_cast<size_t>(e.a)];
  UnitScope* package = nullptr;
  if (prefix.kind == ExprKind::Name) {
    if (!m_Design.isLibraryName(prefix.key))
      package = m_Design.package("work", prefix.key, *c.unit);
  } else if (prefix.kind == ExprKind::Selected) {
    const Expr& library = c.unit->arena[static_cast<size_t>(prefix.a)];
    if (library.kind == ExprKind::Name)
      package = m_Design.package(library.key, prefix.key, *c.unit);
  }
  return pick(package, e.key, arity);
}

Evaluator::Found Evaluator::resolveMark(const EvalContext& c,
                                        const std::vector<std::string_view>& mark) {
  if (mark.size() == 1) return lookup(c, normalizeName(mark[0]), kAnyArity);
  UnitScope* package = nullptr;
  if (mark.size() == 2 && !m_Design.isLibraryName(normalizeName(mark[0])))
    package = m_Design.package("work", normalizeName(mark[0]), *c.unit);
  else if (mark.size() == 3)
    package = m_Design.package(normalizeName(mark[0]), normalizeName(mark[1]), *c.unit);
  return pick(package, normalizeName(mark.back()), kAnyArity);
}

bool Evaluator::constantValue(UnitScope* unit, Decl& decl, Value& out) {
  switch (decl.state) {
    case Decl::State::Done:
      out = decl.cached;
      return true;
    case Decl::State::Busy:
      return failWith(quoted(decl.name) + " is defined in terms of itself");
    case Decl::State::Failed:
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
  if (ok && decl.init != kNoExpr) ok = conform(unit, decl.subtype, out);
  if (ok) {
    decl.state = Decl::State::Done;
    decl.cached = out;
  } else {
    decl.state = Decl::State::Failed;
    decl.failure = m_Reason;
  }
  return ok;
}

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
  if (e.kind == ExprKind::Selected && isValuePrefix(c, c.unit->arena[static_cast<size_t>(e.a)]))
    return selectField(c, e, out);
  Found f = resolve(c, e, kAnyArity);
  if (f.decl != nullptr && f.decl->kind == DeclKind::Function) f = resolve(c, e, 0);
  if (f) return foundValue(f, e.text, out);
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
  std::string_view text = c.unit->source->text().substr(e.begin, e.end - e.begin);
  return failWith(quoted(text) + " is not declared");
}

bool Evaluator::evalCall(const EvalContext& c, const Expr& e, Value& out) {
  const Expr& prefix = c.unit->arena[static_cast<size_t>(e.a)];
  std::string_view text = c.unit->source->text().substr(prefix.begin, prefix.end - prefix.begin);
  Found f = resolve(c, prefix, e.args.size());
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
    if (arg.kind == ExprKind::Named) formals.resize(e.args.size());
    if (!eval(c, arg.kind == ExprKind::Named ? arg.a : e.args[i], args[i])) return false;
    if (arg.kind == ExprKind::Named) formals[i] = arg.key;
  }
  if (f.decl != nullptr && f.decl->kind == DeclKind::Function) {
    if (formals.empty()) f = overloadFor(f, args);
    return callFunction(f.unit, *f.decl, args, out, formals);
  }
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
  if (callBuiltinFunction(prefix.key, args, out, known)) return true;
  if (known) return failWith("invalid arguments to " + quoted(text));
  return failWith(quoted(text) + " is not declared");
}

}  // namespace scan::vhdl
