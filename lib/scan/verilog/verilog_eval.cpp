// Values are 64-bit integers (signed, or unsigned of a width up to 64 bits) or reals; wider
// Verilog values are not modelled because bounds never need them.
#include "scan/verilog/verilog_eval.h"

#include <cmath>
#include <string>

#include "scan/verilog/verilog_eval_support.h"

namespace scan::verilog {

// Keeps only the first reason, so failures that propagate up the call chain do not overwrite the
// cause. Always false, to allow `return fail(...)`.
bool Evaluator::fail(std::string text) {
  if (m_Reason.empty()) m_Reason = std::move(text);
  return false;
}

// The unresolved name is recorded only for the first failure, so it describes the same failure as
// m_Reason.
bool Evaluator::failAt(Unresolved::Kind kind, const std::string& name, std::string text) {
  if (m_Reason.empty()) m_Unresolved = {kind, name};
  return fail(std::move(text));
}

// A composite is first turned into a number by packed() and then converted again. A boolean gives
// 0 or 1 through Value::toInteger.
bool Evaluator::toInteger(const Value& value, int64_t& out) {
  if (value.isComposite()) {
    Value number = value;
    return packed(number) && toInteger(number, out);
  }
  if (value.isReal()) {
    // std::round rounds halfway cases away from zero: 2.5 gives 3, -2.5 gives -3.
    double r = std::round(value.asReal());
    // The ±9.2e18 limits stay inside int64_t, so the cast below is defined. The negated test also
    // rejects NaN.
    if (!(r >= -9.2e18 && r <= 9.2e18)) return fail("real value out of integer range");
    out = static_cast<int64_t>(r);
    return true;
  }
  if (std::optional<int64_t> v = value.toInteger()) {
    out = *v;
    return true;
  }
  return fail("a string is not a number");
}

// Each top-level evaluation starts with no reason and zeroed step, depth and nesting counters, so
// limits apply per expression.
bool Evaluator::evaluate(Scope& scope, ExprId expr, Value& out) {
  m_Reason.clear();
  m_Unresolved = {};
  m_Steps = 0;
  m_Depth = 0;
  m_Nesting = 0;
  return eval(expr, scope, nullptr, out);
}

bool Evaluator::integer(Scope& scope, ExprId expr, int64_t& out) {
  Value value;
  if (!evaluate(scope, expr, value) || !toInteger(value, out)) return false;
  // A 64-bit unsigned value past the signed range would read as a negative bound.
  if (value.unsignedWidth() == 64 && out < 0)
    return fail("the value " + std::to_string(static_cast<uint64_t>(out)) +
                " does not fit a signed 64-bit bound");
  return true;
}

// Parameters and functions resolve alike: the scope itself, a named import, the packages of
// wildcard imports (without following their own imports), then the compilation unit.
template <typename Map>
typename Map::mapped_type* Evaluator::findInScopes(const std::string& name, Scope& scope,
                                                   Map Scope::*members, Scope*& owner, int depth) {
  // Named imports and the compilation-unit step together nest at most eight levels, so a cycle of
  // named imports ends as not found.
  if (depth > 8) return nullptr;
  auto it = (scope.*members).find(name);
  if (it != (scope.*members).end()) {
    // The owner is the scope that holds the member, so the caller evaluates it there, not where it
    // was named.
    owner = &scope;
    return &it->second;
  }
  auto named = scope.namedImports.find(name);
  if (named != scope.namedImports.end())
    if (Scope* package = m_Scopes.package(named->second))
      if (auto* found = findInScopes(name, *package, members, owner, depth + 1)) return found;
  for (const std::string& packageName : scope.wildcardImports)
    if (Scope* package = m_Scopes.package(packageName)) {
      // Wildcard packages are searched for their own members only, not their imports.
      auto local = (package->*members).find(name);
      if (local != (package->*members).end()) {
        owner = package;
        return &local->second;
      }
    }
  // The compilation unit is searched last; being one itself, it does not recurse again.
  if (!scope.isCompilationUnit)
    if (Scope* unit = m_Scopes.compilationUnit())
      return findInScopes(name, *unit, members, owner, depth + 1);
  return nullptr;
}

Parameter* Evaluator::findParameter(const std::string& name, Scope& scope, Scope*& owner) {
  return findInScopes(name, scope, &Scope::parameters, owner);
}

Parameter* Evaluator::findNamed(const Expr& name, Scope& scope, Scope*& owner) {
  // A pkg::name reference looks only in that package's own parameters, with no imports followed.
  if (name.scope.empty()) return findParameter(name.name, scope, owner);
  Scope* package = m_Scopes.package(name.scope);
  if (!package) return nullptr;
  auto found = package->parameters.find(name.name);
  if (found == package->parameters.end()) return nullptr;
  owner = package;
  return &found->second;
}

Function* Evaluator::findFunction(const std::string& name, Scope& scope, Scope*& owner) {
  std::shared_ptr<Function>* found = findInScopes(name, scope, &Scope::functions, owner);
  return found ? found->get() : nullptr;
}

const TypeSpec* Evaluator::findType(const std::string& package, const std::string& name,
                                    Scope& scope, Scope*& owner) {
  // A package-qualified type is searched as if named inside that package, its imports and the
  // compilation unit included.
  if (!package.empty()) {
    Scope* found = m_Scopes.package(package);
    if (!found) return nullptr;
    return findType("", name, *found, owner);
  }
  Scope* current = &scope;
  // Per scope: typedefs, type parameters that hold a type, the named import's typedef, then the
  // wildcard imports' typedefs. Since the compilation unit ends the walk, at most two scopes are
  // searched.
  for (int depth = 0; current && depth < 8; ++depth) {
    auto it = current->typedefs.find(name);
    if (it != current->typedefs.end()) {
      owner = current;
      return it->second.get();
    }
    auto parameter = current->parameters.find(name);
    if (parameter != current->parameters.end() && parameter->second.isType &&
        parameter->second.typeValue) {
      owner = current;
      return parameter->second.typeValue.get();
    }
    auto named = current->namedImports.find(name);
    if (named != current->namedImports.end())
      if (Scope* imported = m_Scopes.package(named->second)) {
        auto local = imported->typedefs.find(name);
        if (local != imported->typedefs.end()) {
          owner = imported;
          return local->second.get();
        }
      }
    for (const std::string& packageName : current->wildcardImports)
      if (Scope* imported = m_Scopes.package(packageName)) {
        auto local = imported->typedefs.find(name);
        if (local != imported->typedefs.end()) {
          owner = imported;
          return local->second.get();
        }
      }
    current = current->isCompilationUnit ? nullptr : m_Scopes.compilationUnit();
  }
  return nullptr;
}

bool Evaluator::typeWidth(const TypeSpec& type, Scope& scope, int64_t& width) {
  // Bounds the recursion through named types and struct members, which can refer to each other.
  DepthGuard guard(m_Depth, limits::kVerilogDefinitionNesting);
  if (guard.tooDeep()) return fail("type definitions nested too deeply");
  int64_t element = 1;
  if (!elementWidth(type, scope, element)) return false;
  // The width is the element width multiplied by the size of each packed and then each unpacked
  // dimension. An overflow is reported instead of wrapping.
  for (const std::vector<Dimension>* dims : {&type.packed, &type.unpacked})
    for (const Dimension& dim : *dims) {
      Bounds bounds;
      if (!dimension(dim, scope, bounds)) return false;
      if (!checkedMul(element, bounds.size(), element)) return fail("type too wide");
    }
  width = element;
  return true;
}

bool Evaluator::elementWidth(const TypeSpec& type, Scope& scope, int64_t& element) {
  element = 1;
  switch (type.base) {
    // Implicit and bit types give 1; their dimensions supply the rest.
    case TypeSpec::Base::Implicit:
    case TypeSpec::Base::Bit:
      break;
    case TypeSpec::Base::Atom:
      element = type.atomWidth;
      break;
    case TypeSpec::Base::Real:
      return fail("type '" + type.written + "' has no bit width");
    case TypeSpec::Base::Named: {
      Scope* owner = nullptr;
      const TypeSpec* found = findType(type.scope, type.name, scope, owner);
      if (!found) return fail("unknown type '" + type.name + "'");
      // A named type's width is computed in its declaring scope, so its parameters resolve there.
      if (!typeWidth(*found, *owner, element)) return false;
      break;
    }
    case TypeSpec::Base::Struct:
      element = 0;
      for (const TypeSpec& member : type.members) {
        int64_t memberWidth = 0;
        if (!typeWidth(member, scope, memberWidth)) return false;
        // A union is as wide as its widest member and a struct is the sum: members of 8 and 4 bits
        // give 8 and 12.
        if (type.isUnion)
          element = std::max(element, memberWidth);
        else if (!checkedAdd(element, memberWidth, element))
          return fail("type too wide");
      }
      break;
    case TypeSpec::Base::Enum:
      // An enum takes the width of members[0]; an enum without members fails.
      if (type.members.empty() || !typeWidth(type.members[0], scope, element)) return false;
      break;
  }
  return true;
}

bool Evaluator::dimension(const Dimension& dim, Scope& scope, Bounds& bounds) {
  Value value;
  if (!eval(dim.left, scope, nullptr, value) || !toInteger(value, bounds.left)) return false;
  // The existing note in numbers: [4] becomes left 0 and right 3; [0] or a negative size fails.
  if (dim.right == kNoExpr) {  // [N] is [0:N-1]
    if (bounds.left <= 0) return fail("dimension size must be positive");
    bounds.right = bounds.left - 1;
    bounds.left = 0;
    return true;
  }
  if (!eval(dim.right, scope, nullptr, value) || !toInteger(value, bounds.right)) return false;
  int64_t size = 0;
  // Refuses a difference that overflows, as in [INT64_MIN:1], and one equal to INT64_MIN or
  // INT64_MAX, as in [9223372036854775807:0].
  if (!checkedSub(bounds.left, bounds.right, size) || size == INT64_MIN || size == INT64_MAX)
    return fail("dimension too large");
  return true;
}

bool Evaluator::evalParameter(const std::string& name, Parameter& parameter, Scope& owner,
                              Value& out) {
  // Each parameter is evaluated once; later references reuse the value.
  if (parameter.cached) {
    out = *parameter.cached;
    return true;
  }
  if (parameter.isType) return fail("'" + name + "' is a type, not a value");
  // failAt records the name, so the caller can tell which parameter lacked a value.
  if (parameter.value == kNoExpr)
    return failAt(Unresolved::Kind::ParameterWithoutValue, name,
                  "parameter '" + name + "' has no value");
  // Detects cycles: with A = B and B = A, evaluating A marks it busy, B then asks for A and stops
  // here.
  if (parameter.busy) return fail("parameter '" + name + "' depends on itself");
  parameter.busy = true;
  bool ok = false;
  if (parameter.type && isShaped(*parameter.type, owner, &parameter.unpacked)) {
    Shape shape;
    ok = shapeOf(*parameter.type, owner, shape, &parameter.unpacked) &&
         typed(parameter.value, owner, nullptr, shape, 0, out);
    // Member values are applied in order after the whole value; the first failure stops them.
    for (size_t i = 0; ok && i < parameter.memberValues.size(); ++i)
      ok = setMember(shape, out, parameter.memberValues[i].first, parameter.memberValues[i].second,
                     owner);
  } else {
    // The declared type is the context of the value: logic [31:0] A = 1'b1 << 9 is 512.
    int64_t width = 0;
    bool isSigned = false;
    // Without a declared type the width stays 0 and the value is taken unsigned.
    ok = (!parameter.type || assignedWidth(*parameter.type, owner, width, isSigned)) &&
         assign(parameter.value, owner, nullptr, width, isSigned, out);
    // '1 fills the declared type: logic [7:0] M = '1 is 8'hff.
    if (ok && parameter.type && owner.expr(parameter.value).fill == '1') {
      // A '1 fill wider than 64 bits fails. A width of 0 from the declared type gives the integer
      // -1, every bit set.
      if (width > 64) ok = fail(wideText(width));
      out = width > 0 ? fitted(~uint64_t{0}, width, isSigned) : Value::integer(-1);
    }
  }
  // Cleared on every path, so a failure does not make a later reference look like a cycle.
  parameter.busy = false;
  // Failures are not cached, so a later reference evaluates again.
  if (!ok) return false;
  parameter.cached = out;
  return true;
}

}  // namespace scan::verilog
