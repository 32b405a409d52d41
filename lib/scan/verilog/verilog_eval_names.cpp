// Names, selects, concatenations and the system and user function calls of constant
// expressions: where a value comes from before an operator sees it.
#include "scan/verilog/verilog_eval.h"

#include <bit>
#include <cmath>

#include "scan/verilog/verilog_eval_support.h"

namespace scan::verilog {
namespace {

// Ceiling of log2 for n above 1, and 0 otherwise. For n=5: n-1=4 is 0b100, with 61 leading zeros,
// so the result is 64-61=3. For n=8: 7 is 0b111, so the result is also 3.
int64_t clog2(int64_t n) {
  if (n <= 1) return 0;
  return 64 - std::countl_zero(static_cast<uint64_t>(n - 1));
}

}  // namespace

// Reads one element of an unpacked parameter array. The index is evaluated in the caller's scope
// and locals, while the bounds and the assignment pattern are evaluated in the owner's scope with
// no locals.
bool Evaluator::evalElement(const Expr& select, const std::string& name, Parameter& parameter,
                            Scope& owner, Scope& scope, Locals* locals, Value& out) {
  // args[0] is the array and args[1] the index; a third argument makes it a part select, which is
  // rejected.
  if (select.args.size() != 2) return fail("a slice of parameter array '" + name + "'");
  Value index;
  int64_t i = 0, left = 0, right = 0;
  if (!eval(select.args[1], scope, locals, index) || !toInteger(index, i)) return false;
  // Only the first unpacked dimension is consulted.
  const Dimension& dim = parameter.unpacked[0];
  Value bound;
  if (!eval(dim.left, owner, nullptr, bound) || !toInteger(bound, left)) return false;
  if (dim.right != kNoExpr) {
    if (!eval(dim.right, owner, nullptr, bound) || !toInteger(bound, right)) return false;
  } else {
    // A single-bound dimension [N] covers 0 to N-1; for [4], left becomes 0 and right 3.
    right = left - 1;
    left = 0;
  }
  // The offset is counted from the left bound in either direction. For [7:4], index 5 gives 7-5=2;
  // for [0:3], index 2 gives 2.
  int64_t position = left <= right ? i - left : left - i;
  if (position < 0 || position > (left <= right ? right - left : left - right))
    return fail("index " + std::to_string(i) + " is outside parameter array '" + name + "'");
  if (parameter.value == kNoExpr) return fail("parameter '" + name + "' has no value");
  const Expr& pattern = owner.expr(parameter.value);
  if (pattern.kind != Expr::Kind::Pattern)
    return fail("parameter array '" + name + "' is not given an assignment pattern");
  const std::vector<ExprId>& items = pattern.args;
  ExprId element = kNoExpr;
  size_t at = static_cast<size_t>(position);
  // The first item is skipped and the remaining items cycle. With items {n, a, b}, count is 2 and
  // position 3 picks items[1+3%2], which is b.
  if (pattern.op == Op::PatternReplicate) {
    size_t count = items.size() - 1;
    if (count > 0) element = items[1 + at % count];
  } else if (pattern.op == Op::PatternKeyed) {
    // Keyed items come in key/value pairs. An explicit key equal to the index itself (not the
    // position) wins. A pair whose key is kNoExpr acts as the default and is used only when no key
    // matched, which is why a second pass handles it.
    for (size_t k = 0; k + 1 < items.size() && element == kNoExpr; k += 2) {
      Value key;
      int64_t keyIndex = 0;
      if (items[k] == kNoExpr) continue;
      if (!eval(items[k], owner, nullptr, key) || !toInteger(key, keyIndex)) return false;
      if (keyIndex == i) element = items[k + 1];
    }
    for (size_t k = 0; k + 1 < items.size() && element == kNoExpr; k += 2)
      if (items[k] == kNoExpr) element = items[k + 1];
  } else if (at < items.size()) {
    element = items[at];
  }
  if (element == kNoExpr)
    return fail("the assignment pattern of '" + name + "' has no element " + std::to_string(i));
  int64_t width = 0;
  bool isSigned = false;
  // The element is converted as an assignment to the parameter's declared type. Without a type,
  // width stays 0 and the value is taken as it is.
  return (!parameter.type || assignedWidth(*parameter.type, owner, width, isSigned)) &&
         assign(element, owner, nullptr, width, isSigned, out);
}

// Lookup order: for an unqualified name, the function's locals first; then a package parameter for
// `pkg::name`; otherwise findParameter, which also sets owner.
bool Evaluator::evalName(const Expr& expr, Scope& scope, Locals* locals, Value& out) {
  if (expr.scope.empty() && locals) {
    auto it = locals->find(expr.name);
    if (it != locals->end()) {
      out = it->second.value;
      return true;
    }
  }
  Scope* owner = nullptr;
  Parameter* parameter = nullptr;
  if (!expr.scope.empty()) {
    // An unknown package is reported with its own kind, separately from an unknown name inside a
    // known package.
    Scope* package = m_Scopes.package(expr.scope);
    if (!package)
      return failAt(Unresolved::Kind::UnknownPackage, expr.scope,
                    "unknown package '" + expr.scope + "'");
    auto it = package->parameters.find(expr.name);
    if (it != package->parameters.end()) {
      owner = package;
      parameter = &it->second;
    }
  } else {
    parameter = findParameter(expr.name, scope, owner);
  }
  if (!parameter)
    return failAt(
        Unresolved::Kind::UnknownName, expr.name,
        "unknown name '" + (expr.scope.empty() ? "" : expr.scope + "::") + expr.name + "'");
  return evalParameter(expr.name, *parameter, *owner, out);
}

// Gives a concatenation operand as its bits and their count. A number without a width (such as a
// plain 5) is rejected at the end of this method.
bool Evaluator::sizedValue(ExprId id, Scope& scope, Locals* locals, int64_t& value,
                           int64_t& width) {
  const Expr& expr = scope.expr(id);
  // A literal with unknown bits is not used here; it goes to the general evaluation below.
  if (expr.kind == Expr::Kind::Number && expr.width > 0 && !expr.unknown) {
    value = expr.integer;
    width = expr.width;
    return true;
  }
  if (expr.kind == Expr::Kind::Concat || expr.kind == Expr::Kind::Replicate) {
    int64_t count = 1;
    size_t first = 0;
    if (expr.kind == Expr::Kind::Replicate) {
      Value times;
      if (!eval(expr.args[0], scope, locals, times) || !toInteger(times, count)) return false;
      // The count must be 0 to 4096; a count of 0 yields width 0 with value 0.
      if (count < 0 || count > 4096) return fail("replication count out of range");
      first = 1;
    }
    uint64_t acc = 0;
    int64_t total = 0;
    // Operands are appended on the right. For {2{2'b10}}: acc goes 0, then 0b10, then 0b1010,
    // giving width 4.
    for (int64_t r = 0; r < count; ++r)
      for (size_t i = first; i < expr.args.size(); ++i) {
        int64_t v = 0, w = 0;
        if (!sizedValue(expr.args[i], scope, locals, v, w)) return false;
        const uint64_t bits = static_cast<uint64_t>(v) & lowMask(w);
        // Set bits pushed past the 64th would be lost: {128{1'b1}} is not 64 ones.
        if (acc != 0 && (w >= 64 || acc >> (64 - w) != 0))
          return fail("the concatenation is wider than 64 bits; only 64 bits can be computed");
        // Shifting a 64-bit value by 64 or more is undefined behaviour, and the check above
        // ensures acc is zero in that case, so it is replaced outright.
        acc = (w >= 64 ? 0 : acc << w) | bits;
        total += w;
      }
    value = static_cast<int64_t>(acc);
    width = total;
    return true;
  }
  if (expr.kind == Expr::Kind::Name) {
    Scope* owner = nullptr;
    Parameter* parameter = expr.scope.empty() ? findParameter(expr.name, scope, owner) : nullptr;
    // Outside a function, a typed parameter's width comes from its declared type, not from its
    // value. Inside one (locals non-null), the name falls through to eval so that a local of that
    // name is found first.
    if (parameter && parameter->type && !locals) {
      Value v;
      if (!evalParameter(expr.name, *parameter, *owner, v) || !toInteger(v, value)) return false;
      return typeWidth(*parameter->type, *owner, width);
    }
  }
  // Any other operand counts when its value knows its width: a select, a sized expression
  // (4'hF + 4'h1 is 4 bits), a variable of a declared type.
  if (expr.kind != Expr::Kind::Number) {
    Value v;
    if (!eval(id, scope, locals, v)) return false;
    if (v.isInteger() && (v.unsignedWidth() || v.signedWidth())) {
      value = v.asInteger();
      width = v.unsignedWidth() ? v.unsignedWidth() : v.signedWidth();
      return true;
    }
  }
  return fail("a concatenation needs sized operands");
}

// Width for $bits, tried in order: a type, the declared shape of a member or element, a named
// type, a typed parameter, a parameter's sized literal, its evaluated value, and finally
// sizedValue.
bool Evaluator::evalBits(ExprId id, Scope& scope, Locals* locals, int64_t& width) {
  const Expr& arg = scope.expr(id);
  if (arg.kind == Expr::Kind::TypeName) return typeWidth(*arg.type, scope, width);
  // A member or element counts the bits of its declared type, known with or without a value.
  if (arg.kind == Expr::Kind::Member || arg.kind == Expr::Kind::Select) {
    Shape shape;
    size_t level = 0;
    // placeShape overwrites m_Reason when it fails. A select falls back to the later rules, so the
    // earlier reason is restored; a member has no fallback and keeps the new reason.
    std::string error = m_Reason;
    if (placeShape(id, scope, locals, shape, level)) return shapeWidth(shape, level, width);
    if (arg.kind == Expr::Kind::Member) return false;
    m_Reason = std::move(error);
  }
  if (arg.kind == Expr::Kind::Name) {
    Scope* owner = nullptr;
    // A name that resolves to a type is taken before a parameter of the same name.
    if (const TypeSpec* type = findType(arg.scope, arg.name, scope, owner))
      return typeWidth(*type, *owner, width);
    Parameter* parameter = arg.scope.empty() ? findParameter(arg.name, scope, owner) : nullptr;
    if (parameter && parameter->type) return typeWidth(*parameter->type, *owner, width);
    if (parameter && parameter->value != kNoExpr) {
      if (const Expr& value = owner->expr(parameter->value);
          value.kind == Expr::Kind::Number && value.width > 0) {
        width = value.width;
        return true;
      }
      Value v;
      if (!evalParameter(arg.name, *parameter, *owner, v)) return false;
      // A string counts 8 bits per character, so "abc" gives 24; a value without a width counts
      // 32.
      width = v.isString()        ? static_cast<int64_t>(v.asString().size()) * 8
              : v.unsignedWidth() ? v.unsignedWidth()
              : v.signedWidth()   ? v.signedWidth()
                                  : 32;
      return true;
    }
  }
  int64_t value = 0;
  return sizedValue(id, scope, locals, value, width);
}

bool Evaluator::evalSystem(const Expr& expr, Scope& scope, Locals* locals, Value& out) {
  const std::string& name = expr.name;
  // $bits is handled before any argument is evaluated, because its argument may be a type or a
  // name that has no value.
  if (name == "$bits") {
    int64_t width = 0;
    if (expr.args.size() != 1) return fail("$bits takes one argument");
    if (!evalBits(expr.args[0], scope, locals, width)) return false;
    out = Value::integer(width);
    return true;
  }
  std::vector<Value> args;
  for (ExprId arg : expr.args) {
    if (scope.expr(arg).kind == Expr::Kind::TypeName) return fail(name + " does not take a type");
    Value v;
    if (!eval(arg, scope, locals, v)) return false;
    args.push_back(std::move(v));
  }
  // True when the argument count matches; otherwise the result of fail, which records the message.
  auto needs = [&](size_t count) {
    return args.size() == count ||
           fail(name + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
  };
  if (name == "$clog2") {
    int64_t n = 0;
    if (!needs(1) || !toInteger(args[0], n)) return false;
    out = Value::integer(clog2(n));
    return true;
  }
  if (name == "$signed" || name == "$unsigned") {
    if (!needs(1)) return false;
    out = args[0];
    // Real and string arguments pass through $signed and $unsigned unchanged.
    if (!out.isInteger()) return true;
    uint64_t bits = static_cast<uint64_t>(out.asInteger());
    // $signed reinterprets an unsigned sized value's bits at the same width. $unsigned gives a
    // value without an unsigned width an unsigned width: its signed width, else 32 or 64 depending
    // on whether it fits 32 bits. Otherwise the value is left as it is.
    if (int w = out.unsignedWidth(); w && name == "$signed") {
      out = fitted(bits, w, true);
    } else if (!w && name == "$unsigned") {
      const int own = out.signedWidth() ? out.signedWidth() : fitsBound(out.asInteger()) ? 32 : 64;
      out = unsignedValue(bits, own);
    }
    return true;
  }
  if (name == "$rtoi" || name == "$itor" || name == "$floor" || name == "$ceil" || name == "$ln" ||
      name == "$log10" || name == "$exp" || name == "$sqrt") {
    if (!needs(1)) return false;
    std::optional<double> x = args[0].toReal();
    if (!x) return fail(name + " needs a number");
    if (name == "$rtoi") {
      // 9.2e18 lies just under the int64 maximum of about 9.22e18. The negated comparison also
      // rejects NaN, since any comparison with NaN is false.
      if (!(std::fabs(*x) < 9.2e18)) return fail("real value out of integer range");
      out = Value::integer(static_cast<int64_t>(*x));
      return true;
    }
    // The rest are computed in double. Results outside a function's domain (log of a negative
    // number, for example) come back as <cmath> gives them, without a failure.
    double r = name == "$itor"    ? *x
               : name == "$floor" ? std::floor(*x)
               : name == "$ceil"  ? std::ceil(*x)
               : name == "$ln"    ? std::log(*x)
               : name == "$log10" ? std::log10(*x)
               : name == "$exp"   ? std::exp(*x)
                                  : std::sqrt(*x);
    out = Value::real(r);
    return true;
  }
  if (name == "$pow") {
    if (!needs(2)) return false;
    std::optional<double> x = args[0].toReal(), y = args[1].toReal();
    if (!x || !y) return fail("$pow needs numbers");
    out = Value::real(std::pow(*x, *y));
    return true;
  }
  return fail("unsupported system function " + name);
}

bool Evaluator::evalCall(const Expr& expr, Scope& scope, Locals* locals, Value& out) {
  Scope* owner = nullptr;
  Function* function = nullptr;
  if (!expr.scope.empty()) {
    // A call through an unknown package reaches the generic "unknown function" failure.
    if (Scope* package = m_Scopes.package(expr.scope)) {
      auto it = package->functions.find(expr.name);
      if (it != package->functions.end()) {
        owner = package;
        function = it->second.get();
      }
    }
  } else {
    function = findFunction(expr.name, scope, owner);
  }
  if (!function) return fail("unknown function '" + expr.name + "'");
  if (!function->supported)
    return fail("function '" + expr.name + "' uses statements that cannot be evaluated");
  if (expr.args.size() != function->inputs.size())
    return fail("function '" + expr.name + "' takes " + std::to_string(function->inputs.size()) +
                " argument(s)");
  // m_Depth counts the function calls currently running and bounds recursion between constant
  // functions.
  if (m_Depth >= limits::kVerilogDefinitionNesting) return fail("function calls nested too deeply");
  // Each call gets a fresh frame, so the caller's locals are invisible to the body. Arguments are
  // still evaluated with the caller's scope and locals, but typed in the function's own scope.
  Locals frame;
  for (size_t i = 0; i < expr.args.size(); ++i) {
    Local& input = frame[function->inputs[i]];
    input.type = i < function->inputTypes.size() ? function->inputTypes[i].get() : nullptr;
    // The argument is read against the input's type, in the function's scope.
    if (input.type && isShaped(*input.type, *owner)) {
      Shape shape;
      if (!shapeOf(*input.type, *owner, shape) ||
          !typed(expr.args[i], scope, locals, shape, 0, input.value))
        return false;
    } else if (!localWidth(input, *owner) ||
               !assign(expr.args[i], scope, locals, input.width, input.isSigned, input.value)) {
      return false;
    }
  }
  // The result is a local named after the function, cleared to its return type's zero. A body that
  // never assigns it therefore returns that zero.
  Local& result = frame[function->name];
  result.type = function->returnType.get();
  if (!clear(result, *owner)) return false;
  ++m_Depth;
  Flow flow = Flow::Normal;
  // Saved and restored around the body so that a nested call's `return` writes into that call's
  // own result. It is restored before ok is checked, so a failure does not leave it changed.
  std::string savedReturn = std::move(m_ReturnName);
  m_ReturnName = function->name;
  bool ok = run(function->body, *owner, frame, flow);
  m_ReturnName = std::move(savedReturn);
  --m_Depth;
  if (!ok) return false;
  // Both `return expr` and a direct assignment to the function's name end up in this local.
  out = frame[function->name].value;
  return true;
}
}  // namespace scan::verilog
