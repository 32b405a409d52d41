// Name lookup and overload resolution: what a name in a bound denotes. Names resolve through
// a call's frame, the unit's own declarations (a package body sees its package), then the
// unit's use clauses; overloads are told apart by the kinds of their arguments and the names
// of the parameters named ones associate with.
#include <algorithm>

#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_eval.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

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

bool isTypeDecl(DeclKind k) {
  return k == DeclKind::Subtype || k == DeclKind::ArrayType || k == DeclKind::RangeType ||
         k == DeclKind::EnumType || k == DeclKind::RecordType || k == DeclKind::OtherType;
}

std::pair<UnitScope*, Decl*> Evaluator::declarationOf(
    const EvalContext& context, const std::vector<std::string_view>& typeMark) {
  if (typeMark.empty()) return {nullptr, nullptr};
  Found f = resolveMark(context, typeMark);
  return {f.unit, f.decl};
}

// Overloads are told apart by what the arguments are (an integer, a string, a record) and
// by the names of the parameters named ones associate with. The first declaration every
// argument fits, and whose parameters left out have defaults, wins; without one, `f` stays.
Evaluator::Found Evaluator::overloadFor(Found f, const std::vector<Value>& args,
                                        const std::vector<std::string>& formals) {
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
      std::vector<bool> given(count, false);
      bool fits = true;
      for (size_t k = 0; k < args.size() && fits; ++k) {
        size_t at = k;  // a positional argument's parameter, else the one it names
        if (k < formals.size() && !formals[k].empty())
          at = static_cast<size_t>(std::find(candidate.parameterKeys.begin(),
                                             candidate.parameterKeys.end(), formals[k]) -
                                   candidate.parameterKeys.begin());
        fits = at < count && !given[at] &&
               admits(kindOf(f.unit, candidate.parameterTypes[at]), args[k]);
        if (fits) given[at] = true;
      }
      for (size_t k = 0; k < count && fits; ++k) fits = given[k] || candidate.parameterDefaults[k];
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
  if (f.decl->kind == DeclKind::OtherType && f.decl->actual != nullptr) {
    f.unit = f.decl->actual;
    f.decl = &f.unit->decls.front();
  }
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

}  // namespace scan::vhdl
