// Ranges: index and range constraints, attributes of types and objects, and the shape of a
// port's subtype (scalar, constrained array, unconstrained array).
#include <cmath>

#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_eval.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

// Joins the parts of a type mark with dots for messages; for example {"work", "pkg", "t"} gives
// "work.pkg.t".
std::string markText(const std::vector<std::string_view>& mark) {
  std::string out;
  for (std::string_view part : mark) {
    if (!out.empty()) out += '.';
    out += part;
  }
  return out;
}

}  // namespace

// Turns a discrete range into integer bounds and a direction. It accepts an explicit `L to R` or
// `L downto R`, a 'range or 'reverse_range attribute, or the name of a type or object.
bool Evaluator::evalRange(const EvalContext& c, ExprId id, RangeValue& out) {
  if (id == kNoExpr) return failWith("missing range");
  const Expr& e = c.unit->arena[static_cast<size_t>(id)];
  switch (e.kind) {
    case ExprKind::Range: {
      Value left;
      Value right;
      if (!eval(c, e.a, left) || !eval(c, e.b, right)) return false;
      // Both bounds must evaluate to integers. Enumeration literals qualify because they evaluate
      // to positions, so `0 to 7` gives {0, 7, ascending}.
      std::optional<int64_t> l = left.isInteger() ? left.toInteger() : std::nullopt;
      std::optional<int64_t> r = right.isInteger() ? right.toInteger() : std::nullopt;
      if (!l || !r)
        return failWith("the bounds of " + quoted(sourceText(c, e)) + " are not integers");
      out = RangeValue{*l, *r, e.op == Op::To};
      return true;
    }
    case ExprKind::Attribute: {
      bool reverse = equalsWord(e.text, "reverse_range");
      if (!reverse && !equalsWord(e.text, "range")) break;
      if (!prefixRange(c, c.unit->arena[static_cast<size_t>(e.a)], out)) return false;
      // 'reverse_range swaps both the bounds and the direction, so `7 downto 0` becomes `0 to 7`.
      if (reverse) out = RangeValue{out.right, out.left, !out.ascending};
      return true;
    }
    case ExprKind::Name:
    case ExprKind::Selected: {
      // A constant or generic names a value, not a range, so it falls through to the error below.
      // Predefined types such as integer are tried only when nothing is declared under the name.
      Found f = resolve(c, e, static_cast<size_t>(-1));
      if (f.decl != nullptr && f.decl->kind != DeclKind::Constant &&
          f.decl->kind != DeclKind::Generic)
        return declRange(f.unit, *f.decl, out, f.frame);
      if (!f && builtinRange(e.key, out)) return true;
      break;
    }
    case ExprKind::Box:
      return failWith("the range is unconstrained");
    default:
      break;
  }
  return failWith(quoted(sourceText(c, e)) + " is not a range");
}

// A declared type is tried before a predefined one. A predefined unconstrained array type such as
// string gets its own message, because it exists but has no bounds.
bool Evaluator::typeRange(const EvalContext& c, const std::vector<std::string_view>& mark,
                          RangeValue& out) {
  Found f = resolveMark(c, mark);
  if (f.decl != nullptr) return declRange(f.unit, *f.decl, out, f.frame);
  if (builtinRange(normalizeName(mark.back()), out)) return true;
  if (builtinShape(normalizeName(mark.back())) == BuiltinShape::UnconstrainedArray)
    return failWith("type " + quoted(markText(mark)) + " is unconstrained");
  return failWith("type " + quoted(markText(mark)) + " is not declared");
}

// An index constraint takes precedence unless it is `open`, then a range constraint, then the type
// mark. Only the first index constraint is ever used.
bool Evaluator::subtypeRange(const EvalContext& c, const SubtypeIndication& s, RangeValue& out) {
  if (!s.indexConstraint.empty() &&
      c.unit->arena[static_cast<size_t>(s.indexConstraint[0])].kind != ExprKind::Open)
    return evalRange(c, s.indexConstraint[0], out);
  if (s.rangeConstraint != kNoExpr) return evalRange(c, s.rangeConstraint, out);
  if (!s.valid()) return failWith("missing type");
  return typeRange(c, s.typeMark, out);
}

// The depth guard bounds recursion through subtypes of subtypes and through aliases and values
// whose evaluation reaches declRange again.
bool Evaluator::declRange(UnitScope* unit, Decl& decl, RangeValue& out, Frame* frame) {
  DepthGuard guard(m_Depth, limits::kVhdlEvalNesting);
  if (guard.tooDeep()) return failWith("types are nested too deeply");
  EvalContext c{unit, frame};
  switch (decl.kind) {
    case DeclKind::Subtype:
      return subtypeRange(c, decl.subtype, out);
    case DeclKind::ArrayType:
      // For an array type, only the first dimension's index range is reported.
      return evalRange(c, decl.indexRanges[0], out);
    case DeclKind::RangeType:
      return evalRange(c, decl.range, out);
    case DeclKind::EnumType:
      // The type's position field gives the upper bound: a value of 4 gives `0 to 3`.
      out = RangeValue{0, decl.position - 1, true};
      return true;
    case DeclKind::Constant:
    case DeclKind::Generic:
    case DeclKind::Port:
    case DeclKind::Variable: {
      // The saved reason is restored before falling back to the value, so a failed subtype lookup
      // does not leak its message into the result.
      std::string saved = m_Reason;
      if (subtypeRange(c, decl.subtype, out)) return true;
      // An unconstrained constant takes its bounds from its value, and an unconstrained
      // generic from its -g value or else its default.
      Value v;
      // A generic without a default may still have a value once its state has left Fresh.
      bool valued = decl.init != kNoExpr ||
                    (decl.kind == DeclKind::Generic && decl.state != Decl::State::Fresh);
      if ((decl.kind != DeclKind::Constant && decl.kind != DeclKind::Generic) || !valued)
        return false;
      m_Reason = saved;
      if (!constantValue(unit, decl, v)) return false;
      if (v.isComposite()) return compositeRange(v, decl.name, out);
      bool isString =
          !decl.subtype.typeMark.empty() && equalsWord(decl.subtype.typeMark.back(), "string");
      // The last argument is the first index: 1 for a constant of type string, otherwise 0.
      return RangeValue::ofArray(v, out, isString ? 1 : 0) ||
             failWith("the value of " + quoted(decl.name) + " is not an array");
    }
    case DeclKind::Alias: {
      const Expr& target = unit->arena[static_cast<size_t>(decl.init)];
      // An alias of a predefined type gets that type's range directly; any other alias is
      // evaluated as a value.
      if (target.kind == ExprKind::Name && builtinRange(target.key, out)) return true;
      Value v;
      if (!eval(c, decl.init, v)) return false;
      if (v.isComposite()) return compositeRange(v, decl.name, out);
      return failWith(quoted(decl.name) + " has no range");
    }
    default:
      return failWith(quoted(decl.name) + " has no range");
  }
}

// Records have no range. An array's range runs from its left bound over its element count: left 3
// with 4 elements gives `3 to 6` ascending or `3 downto 0` descending.
bool Evaluator::compositeRange(const Value& v, std::string_view name, RangeValue& out) {
  const Composite& a = v.asComposite();
  if (!a.fields.empty()) return failWith("record " + quoted(name) + " has no range");
  int64_t n = static_cast<int64_t>(a.elements.size());
  out = RangeValue{a.left, a.ascending ? a.left + n - 1 : a.left - n + 1, a.ascending};
  return true;
}

// Finds the range that an attribute's prefix denotes. A field of a value, an expression with a
// value, and a declared or predefined name each take their own path below.
bool Evaluator::prefixRange(const EvalContext& c, const Expr& prefix, RangeValue& out) {
  if (prefix.kind == ExprKind::Selected &&
      isValuePrefix(c, c.unit->arena[static_cast<size_t>(prefix.a)])) {
    Value v;
    if (!selectField(c, prefix, v)) return false;
    if (v.isComposite()) return compositeRange(v, prefix.text, out);
    return failWith(quoted(sourceText(c, prefix)) + " has no range");
  }
  if (prefix.kind != ExprKind::Name && prefix.kind != ExprKind::Selected) {
    // A qualified aggregate or string, a slice or function result, or T'image(x) (a string
    // indexed from 1): the bounds follow from the value.
    Value v;
    // The result of 'image is a string indexed from 1.
    bool image = prefix.kind == ExprKind::Attribute && prefix.key == "image";
    bool ok = image                                ? evalImage(c, prefix, v)
              : prefix.kind == ExprKind::Call      ? evalCall(c, prefix, v)  // a slice or a result
              : prefix.kind == ExprKind::Qualified ? evalQualified(c, prefix, v)
                                                   : false;
    if (ok && v.isComposite()) return compositeRange(v, sourceText(c, prefix), out);
    if (!ok || !v.isString())
      return failWith("attribute prefix " + quoted(sourceText(c, prefix)) + " is not supported");
    return RangeValue::ofArray(v, out, image ? 1 : 0);
  }
  Found f = resolve(c, prefix, static_cast<size_t>(-1));
  // A frame local's range comes from its value when that value is an array or string. Otherwise it
  // comes from its declared subtype, and a loop variable, which has no declaration here, has no
  // range.
  if (f.local != nullptr) {
    if (f.local->isComposite()) return compositeRange(*f.local, prefix.text, out);
    if (f.local->isString()) return RangeValue::ofArray(*f.local, out);
    if (f.localDecl != nullptr) return subtypeRange(c, f.localDecl->subtype, out);
    return failWith(quoted(prefix.text) + " has no range");
  }
  if (f.decl != nullptr) return declRange(f.unit, *f.decl, out, f.frame);
  // Handles a predefined type name, as in `integer'high`.
  if (prefix.kind == ExprKind::Name && builtinRange(prefix.key, out)) return true;
  return failWith(quoted(sourceText(c, prefix)) + " is not declared");
}

bool Evaluator::evalAttribute(const EvalContext& c, const Expr& e, Value& out) {
  const Expr& prefix = c.unit->arena[static_cast<size_t>(e.a)];
  const std::string& attribute = e.key;
  if (attribute == "image") return evalImage(c, e, out);
  if (attribute == "pos" || attribute == "val" || attribute == "succ" || attribute == "pred") {
    // Characters and logic values are one-character strings; their positions are their
    // codes, or their places in the logic type's literals.
    static constexpr std::string_view kLogic = "UX01ZWLH-";
    Value v;
    if (e.args.size() != 1 || !eval(c, e.args[0], v)) return false;
    // The type name is kept only for an undeclared simple name, such as a predefined type. A
    // declared type gives an empty string and is handled like any other value.
    std::string type = prefix.kind == ExprKind::Name && !resolve(c, prefix, kAnyArity)
                           ? prefix.key
                           : std::string();
    bool logic = type == "std_logic" || type == "std_ulogic";
    bool character = v.isString() && v.asString().size() == 1;
    if (character) {
      // A logic value's position is its index in kLogic, so '1' gives 3. Any other character gives
      // its byte code, so 'A' gives 65.
      size_t at = logic ? kLogic.find(v.asString()[0]) : std::string_view::npos;
      v = Value::integer(at != std::string_view::npos
                             ? static_cast<int64_t>(at)
                             : static_cast<unsigned char>(v.asString()[0]));
    }
    std::optional<int64_t> position = v.toInteger();
    if (!position) return failWith("cannot evaluate " + quoted(sourceText(c, e)));
    int64_t n = *position;
    if (attribute == "succ" && !checkedAdd(n, 1, n)) return failWith("integer overflow");
    if (attribute == "pred" && !checkedSub(n, 1, n)) return failWith("integer overflow");
    // 'pos always gives an integer. 'val gives a character only for character and logic types, and
    // 'succ and 'pred give one only when their argument was a character.
    bool toCharacter =
        attribute == "val" ? type == "character" || logic : character && attribute != "pos";
    if (!toCharacter) {
      out = Value::integer(n);
      return true;
    }
    // A logic position must lie from 0 to 8, and a character code from 0 to 255.
    if (n < 0 || n >= (logic ? static_cast<int64_t>(kLogic.size()) : 256))
      return failWith("the value of " + quoted(sourceText(c, e)) + " is out of range");
    out = Value::string(
        std::string(1, logic ? kLogic[static_cast<size_t>(n)] : static_cast<char>(n)));
    return true;
  }
  // 'value parses integer text only; any other string fails.
  if (attribute == "value") {
    Value v;
    if (e.args.size() != 1 || !eval(c, e.args[0], v)) return false;
    int64_t n = 0;
    if (!v.isString() || !integerFromText(v.asString(), n))
      return failWith(quoted(sourceText(c, e)) + " is not an integer");
    out = Value::integer(n);
    return true;
  }
  RangeValue r;
  if (attribute == "left" || attribute == "right" || attribute == "high" || attribute == "low" ||
      attribute == "length" || attribute == "ascending") {
    // All six of these attributes are read from the prefix's range, so each fails exactly when
    // prefixRange fails.
    if (!prefixRange(c, prefix, r)) return false;
    if (attribute == "left")
      out = Value::integer(r.left);
    else if (attribute == "right")
      out = Value::integer(r.right);
    else if (attribute == "high")
      out = Value::integer(r.high());
    else if (attribute == "low")
      out = Value::integer(r.low());
    else if (attribute == "length")
      out = Value::integer(r.length());
    else
      out = Value::boolean(r.ascending);
    return true;
  }
  return failWith("attribute " + quoted(sourceText(c, e)) + " is not supported in bounds");
}

// Classifies a declared type as scalar, constrained array with its first range, unconstrained
// array, unknown, or failed, with `failed` pointing at the range that could not be evaluated. The
// depth argument bounds chains of subtypes.
Evaluator::Shape Evaluator::shapeOfDecl(UnitScope* unit, const Decl& decl, RangeValue& out,
                                        const Expr*& failed, int depth) {
  EvalContext c{unit, nullptr};
  if (depth > limits::kVhdlDefinitionChain) {
    failWith("subtype " + quoted(decl.name) + " is defined in terms of itself");
    return Shape::Failed;
  }
  switch (decl.kind) {
    case DeclKind::ArrayType: {
      ExprId first = decl.indexRanges[0];
      // A box (`range <>`) in the first index marks the array as unconstrained.
      if (unit->arena[static_cast<size_t>(first)].kind == ExprKind::Box)
        return Shape::Unconstrained;
      if (evalRange(c, first, out)) return Shape::Array;
      failed = &unit->arena[static_cast<size_t>(first)];
      return Shape::Failed;
    }
    case DeclKind::Subtype: {
      const SubtypeIndication& s = decl.subtype;
      if (!s.indexConstraint.empty() &&
          unit->arena[static_cast<size_t>(s.indexConstraint[0])].kind != ExprKind::Open) {
        if (evalRange(c, s.indexConstraint[0], out)) return Shape::Array;
        failed = &unit->arena[static_cast<size_t>(s.indexConstraint[0])];
        return Shape::Failed;
      }
      // A range constraint such as `integer range 0 to 7` marks a scalar, and its bounds are not
      // evaluated.
      if (s.rangeConstraint != kNoExpr) return Shape::Scalar;
      Found f = resolveMark(c, s.typeMark);
      if (f.decl != nullptr) return shapeOfDecl(f.unit, *f.decl, out, failed, depth + 1);
      switch (builtinShape(normalizeName(s.typeMark.back()))) {
        case BuiltinShape::Scalar:
          return Shape::Scalar;
        case BuiltinShape::UnconstrainedArray:
          return Shape::Unconstrained;
        case BuiltinShape::NotBuiltin:
          return Shape::Unknown;
      }
      return Shape::Unknown;
    }
    case DeclKind::RangeType:
    case DeclKind::EnumType:
    // Records and other non-array types each count as a single scalar.
    case DeclKind::RecordType:
    case DeclKind::OtherType:
      return Shape::Scalar;
    case DeclKind::Alias: {  // of a predefined type: the aliases of declared ones were followed
      const Expr& target = unit->arena[static_cast<size_t>(decl.init)];
      switch (builtinShape(target.kind == ExprKind::Name ? target.key : std::string())) {
        case BuiltinShape::Scalar:
          return Shape::Scalar;
        case BuiltinShape::UnconstrainedArray:
          return Shape::Unconstrained;
        case BuiltinShape::NotBuiltin:
          return Shape::Unknown;
      }
      return Shape::Unknown;
    }
    default:
      return Shape::Unknown;
  }
}

// Starts a fresh evaluation by clearing the failure reason and the step count, then evaluates the
// range.
bool Evaluator::discreteRange(const EvalContext& c, ExprId id, RangeValue& out) {
  m_Reason.clear();
  m_Steps = 0;
  return evalRange(c, id, out);
}

// Starts a fresh evaluation and classifies a port's subtype. Constraints written on the port
// itself are evaluated here, and a range constraint is reported as an array with that range.
Evaluator::Shape Evaluator::portShape(const EvalContext& c, const SubtypeIndication& s,
                                      RangeValue& out, const Expr*& failed) {
  m_Reason.clear();
  m_Steps = 0;
  failed = nullptr;
  if (!s.indexConstraint.empty()) {
    const Expr& first = c.unit->arena[static_cast<size_t>(s.indexConstraint[0])];
    if (first.kind != ExprKind::Open) {
      if (evalRange(c, s.indexConstraint[0], out)) return Shape::Array;
      failed = &first;
      return Shape::Failed;
    }
  }
  if (s.rangeConstraint != kNoExpr) {
    if (evalRange(c, s.rangeConstraint, out)) return Shape::Array;
    failed = &c.unit->arena[static_cast<size_t>(s.rangeConstraint)];
    return Shape::Failed;
  }
  // A subtype indication without a type mark has an unknown shape rather than a failed one.
  if (!s.valid()) return Shape::Unknown;
  Found f = resolveMark(c, s.typeMark);
  // The declaration chain is followed from depth 0, so the nesting limit in shapeOfDecl counts
  // from the port's own type.
  if (f.decl != nullptr) return shapeOfDecl(f.unit, *f.decl, out, failed, 0);
  switch (builtinShape(normalizeName(s.typeMark.back()))) {
    case BuiltinShape::Scalar:
      return Shape::Scalar;
    case BuiltinShape::UnconstrainedArray:
      return Shape::Unconstrained;
    case BuiltinShape::NotBuiltin:
      return Shape::Unknown;
  }
  return Shape::Unknown;
}

}  // namespace scan::vhdl
