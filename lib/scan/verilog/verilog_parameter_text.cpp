// Parameter values and type-parameter types written back as Verilog text. The evaluator
// holds 64 bits; whatever it cannot vouch for is left to the default's own text.
#include "scan/verilog/verilog_parameter_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "scan/verilog/verilog_eval.h"
#include "scan/verilog/verilog_eval_support.h"

namespace scan::verilog {
namespace {

constexpr int kMaxTypeDepth = 32;

std::string sizedLiteral(uint64_t bits, int64_t width, bool isSigned) {
  bits &= lowMask(width);
  std::string text = std::to_string(width) + (isSigned ? "'s" : "'");
  if (width == 1) return text + (bits ? "b1" : "b0");
  text += 'h';
  for (int64_t digit = (width + 3) / 4 - 1; digit >= 0; --digit)
    text += "0123456789abcdef"[(bits >> (4 * digit)) & 15];
  return text;
}

std::optional<std::string> realText(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[64];
  std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, written.ptr);
  // "3" would read back as an integer.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// An untyped parameter is as wide as its value. The evaluator knows that width unless the
// value is built from a literal it cannot hold (over 64 bits, x or z bits) or from a fill
// literal, whose width comes from a context the evaluator does not model.
class UntypedWidthCheck {
 public:
  explicit UntypedWidthCheck(Scope& scope) : m_Scope(scope) {}

  bool exact(ExprId id, int depth = 0) {
    if (id == kNoExpr) return true;
    if (depth > kMaxTypeDepth || ++m_Visited > kBudget) return false;
    const Expr& expr = m_Scope.expr(id);
    if (expr.kind == Expr::Kind::Number && (expr.wideWidth || expr.fill || expr.unknown))
      return false;
    if (expr.kind == Expr::Kind::Name && expr.scope.empty()) {
      auto named = m_Scope.parameters.find(expr.name);
      if (named != m_Scope.parameters.end() && !named->second.type && !named->second.isType &&
          !exact(named->second.value, depth + 1))
        return false;
    }
    for (ExprId arg : expr.args)
      if (!exact(arg, depth + 1)) return false;
    return true;
  }

 private:
  static constexpr size_t kBudget = 10000;
  Scope& m_Scope;
  size_t m_Visited = 0;
};

// The type `type` stands for, through typedefs and type parameters.
const TypeSpec* resolve(const TypeSpec& type, Scope& scope, Evaluator& evaluator, Scope*& owner) {
  const TypeSpec* current = &type;
  owner = &scope;
  for (int depth = 0; depth < kMaxTypeDepth; ++depth) {
    if (current->base != TypeSpec::Base::Named) return current;
    Scope* next = nullptr;
    current = evaluator.findType(current->scope, current->name, *owner, next);
    if (!current) return nullptr;
    owner = next;
  }
  return nullptr;
}

std::optional<std::string> integerText(const Parameter& parameter, const Value& value, Scope& scope,
                                       Evaluator& evaluator) {
  int64_t v = value.asInteger();
  bool fitsInt =
      v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
  if (!parameter.type) {
    if (!value.unsignedWidth()) return std::to_string(v);
    if (!UntypedWidthCheck(scope).exact(parameter.value)) return std::nullopt;
    return sizedLiteral(static_cast<uint64_t>(v), value.unsignedWidth(), false);
  }
  Scope* owner = nullptr;
  const TypeSpec* base = resolve(*parameter.type, scope, evaluator, owner);
  if (!base) return std::nullopt;
  // `parameter signed P = ...` is as wide as its value, like an untyped one.
  if (base == parameter.type.get() && base->base == TypeSpec::Base::Implicit &&
      base->packed.empty()) {
    if (!value.unsignedWidth()) return std::to_string(v);
    if (!UntypedWidthCheck(scope).exact(parameter.value)) return std::nullopt;
    return sizedLiteral(static_cast<uint64_t>(v), value.unsignedWidth(), base->signing > 0);
  }
  bool isSigned = false;
  switch (base->base) {
    case TypeSpec::Base::Atom:
      isSigned = base->signing >= 0 && base->written != "time";
      if (base->written != "time" && fitsInt) return std::to_string(v);
      break;
    case TypeSpec::Base::Bit:
    case TypeSpec::Base::Implicit:
      isSigned = base->signing > 0 || parameter.type->signing > 0;
      break;
    case TypeSpec::Base::Struct:
      break;
    case TypeSpec::Base::Real:
      return realText(static_cast<double>(v));
    default:  // enums keep their enumerator's name
      return std::nullopt;
  }
  int64_t width = 0;
  if (!evaluator.typeWidth(*parameter.type, scope, width) || width <= 0 || width > 64)
    return std::nullopt;
  return sizedLiteral(static_cast<uint64_t>(v), width, isSigned);
}

struct TypeWords {
  std::string base;  ///< "logic signed", "int", "pkg::word_t"
  std::string dims;  ///< "[1:0][7:0]"
};

bool writeType(const TypeSpec& type, Scope& scope, Scope& unit, Evaluator& evaluator, int depth,
               TypeWords& out) {
  if (depth > kMaxTypeDepth) return false;
  std::string dims;
  for (const Dimension& dim : type.packed) {
    int64_t left = 0, right = 0;
    if (!evaluator.integer(dim.left, scope, left)) return false;
    if (dim.right == kNoExpr) {
      if (left <= 0) return false;
      right = left - 1;
      left = 0;
    } else if (!evaluator.integer(dim.right, scope, right)) {
      return false;
    }
    dims += "[" + std::to_string(left) + ":" + std::to_string(right) + "]";
  }
  std::string sign = type.signing > 0 ? " signed" : type.signing < 0 ? " unsigned" : "";
  switch (type.base) {
    case TypeSpec::Base::Implicit:
      out.base = "logic" + sign;
      break;
    case TypeSpec::Base::Bit:
    case TypeSpec::Base::Atom:
    case TypeSpec::Base::Real:
      out.base = type.written + sign;
      break;
    case TypeSpec::Base::Named: {
      Scope* owner = nullptr;
      const TypeSpec* found = evaluator.findType(type.scope, type.name, scope, owner);
      if (!found) return false;
      if (owner == &unit) {  // the unit's own names mean nothing at an instance
        if (!writeType(*found, *owner, unit, evaluator, depth + 1, out)) return false;
        out.dims = dims + out.dims;
        return true;
      }
      out.base = owner->isCompilationUnit ? type.name : owner->name + "::" + type.name;
      break;
    }
    default:
      return false;
  }
  out.dims = dims;
  return true;
}

}  // namespace

std::optional<std::string> parameterValueText(const Parameter& parameter, const Value& value,
                                              Scope& scope, Evaluator& evaluator) {
  if (!parameter.unpacked.empty()) return std::nullopt;
  if (value.isInteger()) return integerText(parameter, value, scope, evaluator);
  if (value.isBoolean()) return std::string(value.asBoolean() ? "1" : "0");
  if (value.isString()) return "\"" + value.asString() + "\"";
  if (value.isReal()) return realText(value.asReal());
  return std::nullopt;
}

std::optional<std::string> packageNameText(const Parameter& parameter, Scope& scope,
                                           Evaluator& evaluator) {
  if (parameter.value == kNoExpr) return std::nullopt;
  const Expr& value = scope.expr(parameter.value);
  if (value.kind != Expr::Kind::Name || !value.scope.empty()) return std::nullopt;
  auto declaredInPackage = [&scope](const Scope* owner) {
    return owner && owner != &scope && !owner->isCompilationUnit;
  };
  Scope* owner = nullptr;
  if (evaluator.findParameter(value.name, scope, owner))
    return declaredInPackage(owner) ? std::optional(owner->name + "::" + value.name) : std::nullopt;
  // Enumerators are not recorded; the enum's own package declares them.
  const TypeSpec* base =
      parameter.type ? resolve(*parameter.type, scope, evaluator, owner) : nullptr;
  if (!base || base->base != TypeSpec::Base::Enum || !declaredInPackage(owner)) return std::nullopt;
  return owner->name + "::" + value.name;
}

std::optional<std::string> typeValueText(const TypeSpec& type, Scope& scope, Scope& unit,
                                         Evaluator& evaluator) {
  TypeWords words;
  if (!writeType(type, scope, unit, evaluator, 0, words)) return std::nullopt;
  return words.dims.empty() ? words.base : words.base + " " + words.dims;
}

}  // namespace scan::verilog
