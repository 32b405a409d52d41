// Variables of user functions: the value a declaration starts with, how a value takes the
// bounds of its subtype, and assignment to a variable or to a field, element or slice of it
// (`fmt.S := 0`, `s(i) := c`, `tab(k).w := n`).
#include <cfloat>

#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_eval.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

// `text` in the place of `like`'s text: same bounds and signedness.
Value sameShape(const Value& like, std::string text) {
  // Without bounds the result is a plain string. Otherwise it keeps `like`'s left index, direction
  // and signedness, so a replaced slice does not change the variable's index range.
  if (!like.hasBounds()) return Value::string(std::move(text));
  return Value::boundedString(std::move(text), like.left(), like.ascending(), like.numericSigned());
}

// The first value of a predefined scalar type by normalized name; none when not predefined.
Value predefinedLeft(std::string_view name) {
  if (name == "boolean") return Value::boolean(false);
  // The lowest real is -DBL_MAX. A character starts as NUL, std_logic as 'U' and bit as '0'. Any
  // other name gives none, so the caller falls back to the range of the subtype.
  if (name == "real") return Value::real(-DBL_MAX);
  if (name == "character") return Value::string(std::string(1, '\0'));
  if (name == "std_logic" || name == "std_ulogic") return Value::string("U");
  if (name == "bit") return Value::string("0");
  return Value();
}

bool isNumericSigned(const SubtypeIndication& s) {
  if (!s.valid()) return false;
  // Only the last part of the mark counts, so `ieee.numeric_std.signed` is signed.
  std::string mark = normalizeName(s.typeMark.back());
  return mark == "signed" || mark == "unresolved_signed" || mark == "u_signed";
}

}  // namespace

// A record composite (one with fields) and a scalar are not arrays. Example: a string "abcd"
// without bounds and stringLeft 1 gives 1 to 4. A descending composite with left 7 and 4 elements
// gives 7 downto 4. An empty ascending array gives left-1 as its right bound.
bool RangeValue::ofArray(const Value& v, RangeValue& out, int64_t stringLeft) {
  int64_t n = 0;
  int64_t left = stringLeft;
  bool ascending = true;
  if (v.isComposite() && v.asComposite().fields.empty()) {
    n = static_cast<int64_t>(v.asComposite().elements.size());
    left = v.asComposite().left;
    ascending = v.asComposite().ascending;
  } else if (v.isString()) {
    n = static_cast<int64_t>(v.asString().size());
    if (v.hasBounds()) {
      left = v.left();
      ascending = v.ascending();
    }
  } else {
    return false;
  }
  out = RangeValue{left, ascending ? left + n - 1 : left - n + 1, ascending};
  return true;
}

bool Evaluator::conform(UnitScope* unit, const SubtypeIndication& subtype, Value& v, Frame* frame) {
  // Only strings are fitted. A subtype that cannot be described leaves the value as it is, and the
  // failure reason is restored.
  if (!v.isString() || !subtype.valid()) return true;
  TargetType type;
  std::string saved = m_Reason;
  if (!describeType(unit, subtype, type, 0, frame) || type.record != nullptr) {
    m_Reason = saved;  // a scalar (a character) or a type nobody declared: nothing to fit
    return true;
  }
  const std::string& text = v.asString();
  bool numericSigned = v.numericSigned() || isNumericSigned(subtype);
  // A constrained subtype needs exactly its length. Example: "0101" into `std_logic_vector(7
  // downto 0)` fails with 4 against 8. A match takes the subtype's bounds when its left bound fits
  // an index. An unconstrained subtype gives an unbounded string the index type's left and
  // direction. A bounded string keeps its bounds and only takes the signedness.
  if (type.constrained) {
    if (type.bounds.length() != static_cast<int64_t>(text.size()))
      return failWith("a value of " + std::to_string(text.size()) +
                      " elements does not fit a subtype of " +
                      std::to_string(type.bounds.length()));
    if (fitsIndex(type.bounds.left))
      v = Value::boundedString(text, static_cast<int32_t>(type.bounds.left), type.bounds.ascending,
                               numericSigned);
  } else if (!v.hasBounds() && type.indexed && fitsIndex(type.index.left)) {
    v = Value::boundedString(text, static_cast<int32_t>(type.index.left), type.index.ascending,
                             numericSigned);
  } else if (numericSigned != v.numericSigned() && v.hasBounds()) {
    v = Value::boundedString(text, v.left(), v.ascending(), numericSigned);
  }
  return true;
}

bool Evaluator::defaultValue(UnitScope* unit, const SubtypeIndication& s, Value& out, int depth,
                             Frame* frame) {
  // The depth guard ends a chain of record, element or subtype types that leads back to itself.
  if (depth > limits::kVhdlDefinitionChain) return failWith("a type contains itself");
  TargetType type;
  std::string saved = m_Reason;
  if (describeType(unit, s, type, 0, frame)) {
    if (type.record != nullptr) {
      Composite record;
      record.fields = type.record->fieldKeys;
      record.elements.resize(record.fields.size());
      // Each field starts at its own type's first value. The frame is passed on only when the
      // field's type belongs to the same unit.
      for (size_t i = 0; i < record.fields.size(); ++i)
        if (!defaultValue(type.recordUnit, type.record->fieldTypes[i], record.elements[i],
                          depth + 1, type.recordUnit == unit ? frame : nullptr))
          return false;
      out = Value::composite(std::move(record));
      return true;
    }
    if (!type.constrained) return failWith("an array variable needs bounds");
    int64_t n = type.bounds.length();
    if (n > kMaxElements) return failWith("an array variable is too large");
    Value element;
    if (type.element != nullptr) {
      if (!defaultValue(type.elementUnit, *type.element, element, depth + 1,
                        type.elementUnit == unit ? frame : nullptr))
        return false;
    } else {  // a predefined array type: its elements by its name
      std::string mark = normalizeName(s.typeMark.back());
      element = predefinedLeft(mark == "string"       ? "character"
                               : mark == "bit_vector" ? "bit"
                                                      : "std_logic");
    }
    // An array of one-character elements becomes a bounded string. Example: `std_logic_vector(3
    // downto 0)` gives "UUUU" with left 3, descending. Other elements are copied into a composite.
    if (element.isString() && element.asString().size() == 1 && fitsIndex(type.bounds.left)) {
      out = Value::boundedString(std::string(static_cast<size_t>(n), element.asString()[0]),
                                 static_cast<int32_t>(type.bounds.left), type.bounds.ascending,
                                 isNumericSigned(s));
      return true;
    }
    Composite array;
    array.left = type.bounds.left;
    array.ascending = type.bounds.ascending;
    array.elements.assign(static_cast<size_t>(n), element);
    out = Value::composite(std::move(array));
    return true;
  }
  // A scalar type: a subtype without a range follows its declaration, and a predefined name gives
  // predefinedLeft. Otherwise the range's left bound is used, so `integer range 5 downto 0` starts
  // at 5. With no range at all, the call fails.
  m_Reason = saved;
  // A scalar starts at its type's left bound: follow subtypes down to a predefined type.
  EvalContext c{unit, frame};
  if (s.rangeConstraint == kNoExpr) {
    Found f = resolveMark(c, s.typeMark);
    if (f.decl != nullptr && f.decl->kind == DeclKind::Subtype)
      return defaultValue(f.unit, f.decl->subtype, out, depth + 1, f.frame);
    if (f.decl == nullptr && s.valid()) {
      out = predefinedLeft(normalizeName(s.typeMark.back()));
      if (!out.isNone()) return true;
    }
  }
  RangeValue r;
  if (!subtypeRange(c, s, r)) return false;
  out = Value::integer(r.left);
  return true;
}

bool Evaluator::assign(const EvalContext& c, const Stmt& s) {
  // The path from the variable out to the part assigned: fields and indexes, outermost last.
  std::vector<const Expr*> path;
  // Example: for `tab(k).w := n` the path is [.w, tab(k)]. The name itself is never in the path;
  // anything other than a field or an index cannot be assigned.
  for (const Expr* e = &c.unit->arena[static_cast<size_t>(s.target)]; e->kind != ExprKind::Name;
       e = &c.unit->arena[static_cast<size_t>(e->a)]) {
    if (e->kind != ExprKind::Selected && e->kind != ExprKind::Call)
      return failWith("cannot assign to " + quoted(sourceText(c, *e)));
    path.push_back(e);
  }
  Frame& frame = *c.frame;
  const FunctionBody& fn = *frame.function;
  Value* slot = nullptr;
  const Decl* decl = nullptr;
  // Only variables among the locals are searched, and they come before the parameters, so a local
  // with a parameter's key takes the assignment.
  for (size_t i = 0; i < fn.locals.size() && slot == nullptr; ++i)
    if (fn.locals[i].key == s.key && fn.locals[i].kind == DeclKind::Variable) {
      slot = &frame.locals[i];
      decl = &fn.locals[i];
    }
  for (size_t i = 0; i < fn.parameters.size() && slot == nullptr; ++i)
    if (fn.parameters[i].key == s.key) {
      slot = &frame.parameters[i];
      decl = &fn.parameters[i];
    }
  if (slot == nullptr) return failWith("cannot assign to " + quoted(s.name));
  // The current value of the part tells an aggregate its bounds and a string its shape; the
  // declared types along the path name the records of aggregates.
  Value current = *slot;
  UnitScope* typeUnit = c.unit;
  const SubtypeIndication* type = &decl->subtype;
  // The walk goes from the variable inward. An unassigned variable leaves every part as none. The
  // declared type follows a field to its field type and an index to the element type. A type that
  // cannot be described drops to null, and the value is then evaluated untyped.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    Value part;
    if (!current.isNone() &&
        !((*it)->kind == ExprKind::Selected ? selectField(c, **it, part)
                                            : indexValue(c, **it, current, part)))
      return false;
    current = std::move(part);
    TargetType t;
    std::string saved = m_Reason;
    if (type != nullptr &&
        !describeType(typeUnit, *type, t, 0, typeUnit == c.unit ? c.frame : nullptr)) {
      m_Reason = saved;
      type = nullptr;
    } else if (type != nullptr && (*it)->kind == ExprKind::Selected && t.record != nullptr) {
      type = nullptr;
      for (size_t k = 0; k < t.record->fieldKeys.size(); ++k)
        if (t.record->fieldKeys[k] == (*it)->key) type = &t.record->fieldTypes[k];
      typeUnit = t.recordUnit;
    } else if (type != nullptr && (*it)->kind == ExprKind::Call && !isSlice(c, **it)) {
      type = t.element;  // a slice keeps its array's type
      typeUnit = t.elementUnit;
    }
  }
  const Expr& source = c.unit->arena[static_cast<size_t>(s.expr)];
  Frame* typeFrame = typeUnit == c.unit ? c.frame : nullptr;
  Value value;
  RangeValue bounds;
  bool isArray = RangeValue::ofArray(current, bounds);
  // An aggregate assigned to an array part takes that part's current bounds, so `(others => '0')`
  // gets the part's length even when its type is unknown.
  if (source.kind == ExprKind::Aggregate && isArray) {
    TargetType t;
    std::string saved = m_Reason;
    if (type == nullptr || !describeType(typeUnit, *type, t, 0, typeFrame)) m_Reason = saved;
    t.constrained = true;
    t.bounds = bounds;
    if (!evalAggregate(c, source, &t, value)) return false;
  } else if (type != nullptr) {
    if (!evalAs(c, s.expr, typeUnit, type, value)) return false;
  } else if (!eval(c, s.expr, value)) {
    return false;
  }
  // An array part keeps its length and shape. Example: `s(3 downto 0) := "101"` fails with 3
  // against 4. A non-array part is fitted to its declared type instead.
  if (isArray && (value.isString() || value.isComposite())) {
    RangeValue got;
    if (RangeValue::ofArray(value, got) && got.length() != bounds.length())
      return failWith("a value of " + std::to_string(got.length()) + " elements does not fit " +
                      quoted(sourceText(c, c.unit->arena[static_cast<size_t>(s.target)])) + " of " +
                      std::to_string(bounds.length()));
    if (value.isString()) value = sameShape(current, value.asString());
  } else if (type != nullptr && !conform(typeUnit, *type, value, typeFrame)) {
    return false;
  }
  return storeInto(c, path, path.size(), *slot, std::move(value));
}

// Writes `value` into the part of `slot` that path[0 .. step) names, copying the composites
// on the way: values are shared, so no other holder sees the change.
bool Evaluator::storeInto(const EvalContext& c, const std::vector<const Expr*>& path, size_t step,
                          Value& slot, Value value) {
  // `step` counts the path entries still to descend; at 0 the whole slot is replaced.
  if (step == 0) {
    slot = std::move(value);
    return true;
  }
  const Expr& e = *path[step - 1];
  if (e.kind == ExprKind::Selected) {
    if (!slot.isComposite()) return failWith(quoted(sourceText(c, e)) + " is not a record field");
    // The record is copied, its field is written, and the copy replaces the slot.
    Composite record = slot.asComposite();
    for (size_t i = 0; i < record.fields.size(); ++i)
      if (record.fields[i] == e.key) {
        if (!storeInto(c, path, step - 1, record.elements[i], std::move(value))) return false;
        slot = Value::composite(std::move(record));
        return true;
      }
    return failWith(quoted(sourceText(c, e)) + " is not a record field");
  }
  int64_t position = 0;
  int64_t count = 0;
  if (!locate(c, e, slot, position, count, nullptr)) return false;
  const size_t at = static_cast<size_t>(position);
  // A string can only be indexed at the last step. The value must be a string of exactly `count`
  // characters: a single element is one character.
  if (slot.isString()) {
    std::string text = slot.asString();
    if (step != 1 || !value.isString() || static_cast<int64_t>(value.asString().size()) != count)
      return failWith("cannot assign to " + quoted(sourceText(c, e)));
    text.replace(at, static_cast<size_t>(count), value.asString());
    slot = sameShape(slot, std::move(text));
    return true;
  }
  Composite array = slot.asComposite();
  // One element is written recursively. A slice needs a composite of exactly `count` elements,
  // copied in starting at `position`.
  if (!isSlice(c, e)) {  // one element
    if (!storeInto(c, path, step - 1, array.elements[at], std::move(value))) return false;
  } else {
    RangeValue got;
    if (step != 1 || !RangeValue::ofArray(value, got) || got.length() != count ||
        !value.isComposite())
      return failWith("cannot assign to " + quoted(sourceText(c, e)));
    const std::vector<Value>& from = value.asComposite().elements;
    std::copy(from.begin(), from.end(), array.elements.begin() + position);
  }
  slot = Value::composite(std::move(array));
  return true;
}

}  // namespace scan::vhdl
