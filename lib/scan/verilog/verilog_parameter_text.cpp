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

// Depth limit shared by UntypedWidthCheck, resolve, writeType and selfContained. Past it, each
// gives its "cannot tell" answer (false or nullptr), so names that lead back to themselves end the
// walk instead of recursing without end.
constexpr int kMaxTypeDepth = 32;

// The bits are first cut to `width` with lowMask. One hex digit is written per four bits, rounded
// up and zero-padded, most significant first. For example, width 10 with bits 0x2a5 gives three
// digits, "10'h2a5"; width 8 signed with 0xff gives "8'shff"; width 1 gives "1'b0" or "1'b1".
std::string sizedLiteral(uint64_t bits, int64_t width, bool isSigned) {
  bits &= lowMask(width);
  std::string text = std::to_string(width) + (isSigned ? "'s" : "'");
  if (width == 1) return text + (bits ? "b1" : "b0");
  text += 'h';
  for (int64_t digit = (width + 3) / 4 - 1; digit >= 0; --digit)
    text += "0123456789abcdef"[(bits >> (4 * digit)) & 15];
  return text;
}

// Infinities and NaN have no Verilog literal, so they give nothing. std::to_chars without a format
// writes the shortest text that reads back as the same double, and 64 chars hold any such text.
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

  // Walks the expression tree depth first and stops at the first node that makes the width
  // unknowable. A missing expression (kNoExpr) counts as exact.
  bool exact(ExprId id, int depth = 0) {
    if (id == kNoExpr) return true;
    // Because of the short-circuit, a node is only counted when the depth check passes. The count
    // is never reset, so the budget bounds the whole walk, revisits of a shared parameter
    // included.
    if (depth > kMaxTypeDepth || ++m_Visited > kBudget) return false;
    const Expr& expr = m_Scope.expr(id);
    if (expr.kind == Expr::Kind::Number && (expr.wideWidth || expr.fill || expr.unknown))
      return false;
    // Only unqualified names are followed, and only to untyped, non-type parameters of this same
    // scope; the check goes on into that parameter's default.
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
  // Total nodes one check may visit; integerText builds a fresh UntypedWidthCheck for each call.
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

// `fitsInt` is only used for integer atoms. For an untyped parameter, a zero value.unsignedWidth()
// gives plain decimal. Otherwise the result is an unsigned sized literal of that width, but only
// when every literal in the default lets the width be known.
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
  // An atom is signed unless written unsigned or `time`. When it is not `time` and fits 32 signed
  // bits it is written in decimal. Otherwise it falls through to a sized literal; a longint of
  // 1<<40 with a typeWidth of 64 becomes "64'sh0000010000000000".
  switch (base->base) {
    case TypeSpec::Base::Atom:
      isSigned = base->signing >= 0 && base->written != "time";
      if (base->written != "time" && fitsInt) return std::to_string(v);
      break;
    case TypeSpec::Base::Bit:
    case TypeSpec::Base::Implicit:
      // Signed if either the resolved base or the type as written says `signed`.
      isSigned = base->signing > 0 || parameter.type->signing > 0;
      break;
    // A packed struct is written as an unsigned sized literal of its whole width.
    case TypeSpec::Base::Struct:
      break;
    case TypeSpec::Base::Real:
      // The integer value is converted to double, so an integer default for a real parameter still
      // reads back as a real ("3.0").
      return realText(static_cast<double>(v));
    default:  // enums keep their enumerator's name
      return std::nullopt;
  }
  int64_t width = 0;
  // The width comes from the type as written, not the resolved base. Zero, negative or over-64
  // widths give nothing, since sizedLiteral holds at most 64 bits.
  if (!evaluator.typeWidth(*parameter.type, scope, width) || width <= 0 || width > 64)
    return std::nullopt;
  return sizedLiteral(static_cast<uint64_t>(v), width, isSigned);
}

// Base and dimensions are kept apart so that, when a unit typedef is expanded, the outer type's
// dimensions can be put in front of the typedef's own.
struct TypeWords {
  std::string base;  ///< "logic signed", "int", "pkg::word_t"
  std::string dims;  ///< "[1:0][7:0]"
};

// Each packed dimension is evaluated to integers, and the one-number form [n] becomes [0:n-1], so
// [8] is written "[0:7]" and [0] fails. A type named in `unit` is expanded recursively, with the
// outer dimensions first. For example, `typedef logic [7:0] b_t;` used as `b_t [1:0]` gives base
// "logic" and dims "[1:0][7:0]". Any other named type keeps its name, qualified by its owner
// unless that is a compilation unit. Inline struct, enum and other kinds fail.
bool writeType(const TypeSpec& type, Scope& scope, Scope& unit, Evaluator& evaluator, int depth,
               TypeWords& out) {
  if (depth > kMaxTypeDepth) return false;
  std::string dims;
  for (const Dimension& dim : type.packed) {
    int64_t left = 0, right = 0;
    if (!evaluator.integer(scope, dim.left, left)) return false;
    if (dim.right == kNoExpr) {
      if (left <= 0) return false;
      right = left - 1;
      left = 0;
    } else if (!evaluator.integer(scope, dim.right, right)) {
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
        // The typedef's own names are looked up in the scope that declares it, not where it was
        // used.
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

// Whether `id` means the same wherever it is written: literals and package-qualified names
// only, no name the unit declares or imports. Member names (of a member select or a pattern
// key) are no references.
bool selfContained(const Scope& scope, ExprId id, int depth = 0) {
  if (id == kNoExpr) return true;
  if (depth > kMaxTypeDepth) return false;
  const Expr& expr = scope.expr(id);
  switch (expr.kind) {
    case Expr::Kind::Name:
    case Expr::Kind::Call:
      if (expr.scope.empty()) return false;
      break;
    case Expr::Kind::TypeName:
      return false;
    case Expr::Kind::Cast:
      if (expr.type) return false;
      break;
    case Expr::Kind::Pattern:
      if (expr.op == Op::PatternKeyed) {
        // parsePattern stores keyed patterns as key, value pairs, with kNoExpr as the key of
        // `default`. Stepping from 1 by 2 visits values only, so member-name keys are never taken
        // as references.
        for (size_t i = 1; i < expr.args.size(); i += 2)
          if (!selfContained(scope, expr.args[i], depth + 1)) return false;
        return true;
      }
      break;
    default:
      break;
  }
  for (ExprId arg : expr.args)
    if (!selfContained(scope, arg, depth + 1)) return false;
  return true;
}

// Writes a struct or array value as an assignment pattern, its leaves as parameterValueText
// writes numbers, until more than `m_Budget` leaves would be written.
class PatternWriter {
 public:
  PatternWriter(Scope& unit, Evaluator& evaluator, size_t budget)
      : m_Unit(unit), m_Evaluator(evaluator), m_Budget(budget) {}

  // Levels below shape.arrays() are array levels: they recurse on the same shape one level down
  // and have no field names. Struct levels write "name: value" and restart at level 0 with each
  // member's own shape from memberShape. On any failure `out` keeps partial text; structValueText
  // then returns nothing and drops it.
  bool write(const Evaluator::Shape& shape, size_t level, const Value& value, std::string& out) {
    if (!shape.composite(level)) return leaf(shape, value, out);
    if (!value.isComposite()) return false;
    const Composite& composite = value.asComposite();
    const bool isArray = level < shape.arrays();
    // Rejects an array level whose value carries field names, and a struct level whose value
    // carries none.
    if (isArray == !composite.fields.empty()) return false;
    if (!isArray && composite.elements.size() != shape.element->members.size()) return false;
    out += "'{";
    for (size_t i = 0; i < composite.elements.size(); ++i) {
      if (i > 0) out += ", ";
      if (isArray) {
        if (!write(shape, level + 1, composite.elements[i], out)) return false;
        continue;
      }
      Evaluator::Shape member;
      if (!m_Evaluator.memberShape(shape, i, member)) return false;
      out += composite.fields[i] + ": ";
      if (!write(member, 0, composite.elements[i], out)) return false;
    }
    out += '}';
    return true;
  }

 private:
  // The budget is taken before the leaf is tried. With kShortStructLeaves at 16, the 17th leaf
  // fails and the whole pattern is dropped. Values of kinds not handled below (booleans, for one)
  // give no text and fail.
  bool leaf(const Evaluator::Shape& shape, const Value& value, std::string& out) {
    if (m_Budget == 0) return false;
    --m_Budget;
    const TypeSpec& element = *shape.element;
    std::optional<std::string> text;
    if (value.isString()) {
      text = "\"" + value.asString() + "\"";
    } else if (value.isReal()) {
      text = realText(value.asReal());
    } else if (value.isInteger()) {
      const int64_t v = value.asInteger();
      int64_t width = 0;
      switch (element.base) {
        case TypeSpec::Base::Atom:
          // Integer atoms follow integerText's rule: decimal when not `time` and within 32 signed
          // bits, otherwise a sized literal of the atom's width, signed unless written unsigned or
          // `time`.
          if (element.written != "time" && v >= std::numeric_limits<int32_t>::min() &&
              v <= std::numeric_limits<int32_t>::max())
            text = std::to_string(v);
          else
            text = sizedLiteral(static_cast<uint64_t>(v), element.atomWidth,
                                shape.signing >= 0 && element.written != "time");
          break;
        case TypeSpec::Base::Enum:
          text = enumeratorText(shape, v);
          break;
        case TypeSpec::Base::Bit:
        case TypeSpec::Base::Implicit:
          // A bit or logic leaf takes its width from the last packed dimension, or 1 when it is
          // not a vector; widths over 64 give no text.
          width = shape.vector ? shape.dims.back().size() : 1;
          if (width <= 64) text = sizedLiteral(static_cast<uint64_t>(v), width, shape.signing > 0);
          break;
        default:
          break;
      }
    }
    if (!text) return false;
    out += *text;
    return true;
  }

  // The enumerator of value `v`, named so that an instance can write it: qualified by the
  // package that declares the enum, nothing for the unit's own.
  std::optional<std::string> enumeratorText(const Evaluator::Shape& shape, int64_t v) {
    Scope& owner = *shape.scope;
    if (&owner == &m_Unit || owner.isCompilationUnit) return std::nullopt;
    for (const auto& [name, ignored] : shape.element->enumerators) {
      auto found = owner.parameters.find(name);
      Value named;
      if (found == owner.parameters.end() || !evaluateIn(owner, name, named)) continue;
      if (named.isInteger() && named.asInteger() == v) return owner.name + "::" + name;
    }
    return std::nullopt;
  }

  // Adds a package-qualified Name node to the unit's arena, so every lookup grows that arena by
  // one node.
  bool evaluateIn(Scope& owner, const std::string& name, Value& out) {
    Expr reference;
    reference.kind = Expr::Kind::Name;
    reference.name = name;
    reference.scope = owner.name;
    return m_Evaluator.evaluate(m_Unit, m_Unit.arena.add(std::move(reference)), out);
  }

  Scope& m_Unit;
  Evaluator& m_Evaluator;
  size_t m_Budget;
};

}  // namespace

// Untyped parameters give nothing. Unless `exact`, a default that reads the same anywhere stands
// (nothing is returned), and a bare package name is returned qualified. Both checks come before
// the pattern, so a pattern is only built when the default's text cannot be kept.
std::optional<std::string> structValueText(const Parameter& parameter, const Value& value,
                                           Scope& scope, Evaluator& evaluator, bool exact) {
  if (!parameter.type) return std::nullopt;
  if (!exact) {
    if (selfContained(scope, parameter.value)) return std::nullopt;
    if (std::optional<std::string> named = packageNameText(parameter, scope, evaluator))
      return named;
  }
  Evaluator::Shape shape;
  std::string text;
  if (!evaluator.shapeOf(*parameter.type, scope, shape, &parameter.unpacked) ||
      !PatternWriter(scope, evaluator, kShortStructLeaves).write(shape, 0, value, text))
    return std::nullopt;
  return text;
}

// The composite test comes first, so a struct with no unpacked dimensions takes the pattern path.
// Any parameter with unpacked dimensions (a parameter array) gives nothing. A boolean is written
// "1" or "0".
std::optional<std::string> parameterValueText(const Parameter& parameter, const Value& value,
                                              Scope& scope, Evaluator& evaluator) {
  if (value.isComposite() && parameter.unpacked.empty())
    return structValueText(parameter, value, scope, evaluator, false);
  if (!parameter.unpacked.empty()) return std::nullopt;
  if (value.isInteger()) return integerText(parameter, value, scope, evaluator);
  if (value.isBoolean()) return std::string(value.asBoolean() ? "1" : "0");
  if (value.isString()) return "\"" + value.asString() + "\"";
  if (value.isReal()) return realText(value.asReal());
  return std::nullopt;
}

// Only a default that is a single unqualified name is handled. A parameter found by findParameter
// is qualified only when it lives in a package: not in `scope` itself and not in a compilation
// unit.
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
  // Joined with one space ("logic [7:0]"); with no dimensions, the base alone.
  return words.dims.empty() ? words.base : words.base + " " + words.dims;
}

}  // namespace scan::verilog
