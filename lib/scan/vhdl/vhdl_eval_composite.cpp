// Array and record values: aggregates shaped by their target type, indexing, field
// selection, and the 'image attribute. Bounds of real designs come from such constants
// (width tables, fixed-point formats held in records).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "scan/common/ascii.h"
#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_eval.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

// The shortest digits that read back as `v`, written d.ddd with an exponent unless it is 0:
// 2.5, 1.0e-3, -3.0, 1.2345675e5.
std::string realImage(double v) {
  // Negative zero compares equal to 0 as well, so it is written "0.0" too.
  if (v == 0) return "0.0";
  // Non-finite values have no digits to write; NaN is neither above nor below zero, so it falls to
  // "nan".
  if (!std::isfinite(v)) return v > 0 ? "inf" : v < 0 ? "-inf" : "nan";
  char buffer[40];
  // Tries precisions from 0 upward until the text reads back as exactly `v`. For example, 2.5 at
  // precision 0 gives "2e+00", which reads back as 2, so it moves on; precision 1 gives "2.5e+00"
  // and stops. Seventeen significant digits (precision 16) always read back as the same double, so
  // the last attempt leaves a usable buffer.
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, v);
    if (std::strtod(buffer, nullptr) == v) break;
  }
  std::string text(buffer);
  // `v` is finite here and %e always writes an exponent, so `e` is always found.
  size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  // strtol drops the sign and zero padding of the exponent: "+00" becomes 0 and "-03" becomes -3.
  long exponent = std::strtol(text.c_str() + e + 1, nullptr, 10);
  // Precision 0 writes no point: 3.0 comes out as "3e+00", so the mantissa "3" becomes "3.0".
  if (mantissa.find('.') == std::string::npos) mantissa += ".0";
  // An exponent of 0 is left out: 2.5 stays "2.5". As another example, 0.001 gives "1e-03" and
  // becomes "1.0e-3".
  return exponent == 0 ? mantissa : mantissa + "e" + std::to_string(exponent);
}

}  // namespace

bool Evaluator::evalAs(const EvalContext& c, ExprId id, UnitScope* typeUnit,
                       const SubtypeIndication* subtype, Value& out) {
  // Only an aggregate needs a target for its field names and bounds. Anything else, or a missing
  // or invalid subtype, is evaluated as written.
  if (id == kNoExpr || subtype == nullptr || !subtype->valid() ||
      c.unit->arena[static_cast<size_t>(id)].kind != ExprKind::Aggregate)
    return eval(c, id, out);
  TargetType type;
  // describeType may set a reason when it fails. The saved reason is restored, and the aggregate
  // is then evaluated without a target instead of failing.
  std::string saved = m_Reason;
  // The call's frame is handed on only when the subtype is written in the unit being evaluated. A
  // type from another unit is described without it.
  if (!describeType(typeUnit, *subtype, type, 0, typeUnit == c.unit ? c.frame : nullptr)) {
    m_Reason = saved;
    return eval(c, id, out);
  }
  return evalAggregate(c, c.unit->arena[static_cast<size_t>(id)], &type, out);
}

bool Evaluator::describeType(UnitScope* unit, const SubtypeIndication& s, TargetType& out,
                             int depth, Frame* frame) {
  // Each subtype hop below adds one to `depth`, so a subtype chain that loops ends here instead of
  // recursing without bound.
  if (depth > limits::kVhdlDefinitionChain)
    return failWith("a subtype is defined in terms of itself");
  EvalContext c{unit, frame};
  // Only the first index constraint is read. The outermost constraint wins: once a subtype has set
  // the bounds, the array type's own range further down is not evaluated. An `open` constraint
  // leaves the bounds to come from the type.
  if (!out.constrained && !s.indexConstraint.empty() &&
      unit->arena[static_cast<size_t>(s.indexConstraint[0])].kind != ExprKind::Open) {
    if (!evalRange(c, s.indexConstraint[0], out.bounds)) return false;
    out.constrained = true;
  }
  Found f = resolveMark(c, s.typeMark);
  // A null declaration means a predefined or undeclared type. Only predefined unconstrained arrays
  // describe anything; the others return false without setting a reason.
  if (f.decl == nullptr) {
    std::string name = normalizeName(s.typeMark.back());
    if (builtinShape(name) != BuiltinShape::UnconstrainedArray) return false;
    // Predefined arrays are indexed by natural, string by positive.
    out.indexed = true;
    // An ascending index subtype up to 2147483647: from 1 for string, from 0 otherwise.
    out.index = RangeValue{name == "string" ? 1 : 0, 2147483647, true};
    return true;
  }
  switch (f.decl->kind) {
    case DeclKind::Subtype:
      // Follows the subtype into its own unit and frame. Bounds already taken from an outer
      // constraint are kept.
      return describeType(f.unit, f.decl->subtype, out, depth + 1, f.frame);
    case DeclKind::RecordType:
      out.record = f.decl;
      out.recordUnit = f.unit;
      return true;
    case DeclKind::ArrayType: {
      // Only the first index range is described, so a multidimensional array is shaped by its
      // first dimension.
      const Expr& first = f.unit->arena[static_cast<size_t>(f.decl->indexRanges[0])];
      EvalContext inner{f.unit, f.frame};
      // A box (`range <>`) records its index subtype's range as `index`, for aggregates to start
      // from. A constrained array type gives `bounds`, unless a subtype already did.
      if (first.kind == ExprKind::Box) {
        if (!evalRange(inner, first.a, out.index)) return false;
        out.indexed = true;
      } else if (!out.constrained) {
        if (!evalRange(inner, f.decl->indexRanges[0], out.bounds)) return false;
        out.constrained = true;
      }
      // Recorded so that nested aggregates are shaped by the element subtype.
      out.element = &f.decl->subtype;
      out.elementUnit = f.unit;
      return true;
    }
    default:
      // Scalar and other kinds tell an aggregate nothing.
      return false;
  }
}

bool Evaluator::evalElement(const EvalContext& c, ExprId id, const TargetType* type, Value& out) {
  // Without a known element subtype, the element is evaluated as written.
  if (type == nullptr || type->element == nullptr) return eval(c, id, out);
  return evalAs(c, id, type->elementUnit, type->element, out);
}

bool Evaluator::evalRecordAggregate(const EvalContext& c, const Expr& e, const TargetType& type,
                                    Value& out) {
  const Decl& record = *type.record;
  const size_t count = record.fieldKeys.size();
  std::vector<Value> values(count);
  std::vector<bool> set(count, false);
  // Each field is evaluated as its declared type in the record's unit, so a nested aggregate gets
  // that field's shape.
  auto assign = [&](size_t field, ExprId value) {
    if (!evalAs(c, value, type.recordUnit, &record.fieldTypes[field], values[field])) return false;
    set[field] = true;
    return true;
  };
  size_t position = 0;
  for (ExprId id : e.args) {
    const Expr& element = c.unit->arena[static_cast<size_t>(id)];
    if (element.kind != ExprKind::Named) {
      // Positional elements fill the fields in declared order.
      if (position >= count)
        return failWith("aggregate " + quoted(sourceText(c, e)) + " has too many elements");
      if (!assign(position++, id)) return false;
      continue;
    }
    for (ExprId choiceId : element.args) {
      const Expr& choice = c.unit->arena[static_cast<size_t>(choiceId)];
      // `others` fills only the fields still unset when it is reached.
      if (choice.kind == ExprKind::Others) {
        for (size_t i = 0; i < count; ++i)
          if (!set[i] && !assign(i, element.a)) return false;
        continue;
      }
      auto it = std::find(record.fieldKeys.begin(), record.fieldKeys.end(), choice.key);
      // A choice must be a simple name found among the record's field keys.
      if (choice.kind != ExprKind::Name || it == record.fieldKeys.end())
        return failWith(quoted(sourceText(c, choice)) + " is not a field of " +
                        quoted(record.name));
      if (!assign(static_cast<size_t>(it - record.fieldKeys.begin()), element.a)) return false;
    }
  }
  // Every field needs a value, whether positional, named or from `others`.
  for (size_t i = 0; i < count; ++i)
    if (!set[i])
      return failWith("aggregate " + quoted(sourceText(c, e)) + " gives field " +
                      quoted(record.fieldKeys[i]) + " no value");
  Composite composite;
  composite.elements = std::move(values);
  // The field names travel with the value, so that selectField can find them later.
  composite.fields = record.fieldKeys;
  out = Value::composite(std::move(composite));
  return true;
}

bool Evaluator::evalAggregate(const EvalContext& c, const Expr& e, const TargetType* type,
                              Value& out) {
  // A record target takes the record path; anything else is treated as an array.
  if (type != nullptr && type->record != nullptr) return evalRecordAggregate(c, e, *type, out);
  // Explicit choices first: (index, value expression), in the order written.
  std::vector<std::pair<int64_t, ExprId>> chosen;
  std::vector<ExprId> positional;
  ExprId others = kNoExpr;
  for (ExprId id : e.args) {
    const Expr& element = c.unit->arena[static_cast<size_t>(id)];
    if (element.kind != ExprKind::Named) {
      positional.push_back(id);
      continue;
    }
    for (ExprId choiceId : element.args) {
      const Expr& choice = c.unit->arena[static_cast<size_t>(choiceId)];
      if (choice.kind == ExprKind::Others) {
        others = element.a;
        continue;
      }
      RangeValue r;
      // A range or attribute choice, such as `0 to 3` or `v'range`, covers many indices. Any other
      // choice must evaluate to one integer.
      if (choice.kind == ExprKind::Range || choice.kind == ExprKind::Attribute) {
        if (!evalRange(c, choiceId, r)) return false;
      } else {
        Value v;
        if (!eval(c, choiceId, v)) return false;
        if (!v.isInteger())
          return failWith("choice " + quoted(sourceText(c, choice)) + " is not an index");
        r = RangeValue{v.asInteger(), v.asInteger(), true};
      }
      // Checked before expanding, so `(0 to 2**30 => 0)` fails without allocating a billion
      // entries.
      if (static_cast<int64_t>(chosen.size()) + r.length() > kMaxElements)
        return failWith("aggregate " + quoted(sourceText(c, e)) + " is too large");
      // Expands the choice low to high, one entry per index, each pointing at the same value
      // expression. `2 downto 0` adds indices 0, 1 and 2.
      for (int64_t i = r.low(), n = r.length(); n > 0; --n, ++i) chosen.emplace_back(i, element.a);
    }
  }
  if (!positional.empty() && !chosen.empty())
    return failWith("aggregate " + quoted(sourceText(c, e)) +
                    " mixes positional and named elements");
  // Bounds come from the target's constraint first, then from the named choices, then from the
  // positional count. `others` alone gives no length.
  RangeValue bounds;
  if (type != nullptr && type->constrained) {
    bounds = type->bounds;
  } else if (!chosen.empty()) {
    // Pairs compare by index first, so these are the lowest and highest chosen indices.
    auto [low, high] = std::minmax_element(chosen.begin(), chosen.end());
    bool ascending = type == nullptr || !type->indexed || type->index.ascending;
    bounds = ascending ? RangeValue{low->first, high->first, true}
                       : RangeValue{high->first, low->first, false};
  } else if (others != kNoExpr) {
    return failWith("aggregate " + quoted(sourceText(c, e)) + " has 'others' but no bounds");
  } else {
    // Positional bounds start at the index subtype's left bound, or at 0. Three elements against
    // `natural` give 0 to 2; against an index `7 downto 0` they give 7 downto 5.
    int64_t n = static_cast<int64_t>(positional.size());
    bool indexed = type != nullptr && type->indexed;
    int64_t left = indexed ? type->index.left : 0;
    bool ascending = !indexed || type->index.ascending;
    bounds = RangeValue{left, ascending ? left + n - 1 : left - n + 1, ascending};
  }
  int64_t length = bounds.length();
  // A constrained target's bounds can be huge too, so the length is checked again before
  // allocating.
  if (length > kMaxElements)
    return failWith("aggregate " + quoted(sourceText(c, e)) + " is too large");
  std::vector<ExprId> slots(static_cast<size_t>(length), kNoExpr);
  // Positional elements fill slots from the left. Slots left unfilled fall to `others`.
  for (size_t i = 0; i < positional.size(); ++i) {
    if (i >= slots.size())
      return failWith("aggregate " + quoted(sourceText(c, e)) + " has too many elements");
    slots[i] = positional[i];
  }
  for (const auto& [index, value] : chosen) {
    // The offset runs from the left bound in the array's direction. For bounds 7 downto 0, index 5
    // lands at slot 2. The range check below runs before the slot is used.
    int64_t at = bounds.ascending ? index - bounds.left : bounds.left - index;
    if (index < bounds.low() || index > bounds.high())
      return failWith("choice " + std::to_string(index) + " of " + quoted(sourceText(c, e)) +
                      " is out of range");
    // A repeated index keeps the value written last.
    slots[static_cast<size_t>(at)] = value;
  }
  Composite composite;
  composite.left = bounds.left;
  composite.ascending = bounds.ascending;
  composite.elements.resize(slots.size());
  // The string form needs a left bound that fits int32, which is what boundedString takes.
  bool characters = !slots.empty() && fitsIndex(bounds.left);
  for (size_t i = 0; i < slots.size(); ++i) {
    // Each slot left empty takes `others`. The `others` expression is evaluated once per such
    // slot.
    ExprId value = slots[i] == kNoExpr ? others : slots[i];
    if (value == kNoExpr)
      return failWith("aggregate " + quoted(sourceText(c, e)) + " leaves elements without a value");
    Value& element = composite.elements[i];
    if (!evalElement(c, value, type, element)) return false;
    // Stays true only while every element is a single-character string without bounds of its own.
    characters =
        characters && element.isString() && element.asString().size() == 1 && !element.hasBounds();
  }
  // For example, ('1', '0', '1') becomes the string "101" with the aggregate's bounds.
  if (characters) {  // an array of characters or logic values is a string
    std::string text;
    for (const Value& element : composite.elements) text += element.asString();
    out =
        Value::boundedString(std::move(text), static_cast<int32_t>(bounds.left), bounds.ascending);
    return true;
  }
  out = Value::composite(std::move(composite));
  return true;
}

bool Evaluator::isSlice(const EvalContext& c, const Expr& call) const {
  // A slice has one argument that is a range or a 'range / 'reverse_range attribute; any other
  // argument is an index.
  if (call.args.size() != 1) return false;
  const Expr& arg = c.unit->arena[static_cast<size_t>(call.args[0])];
  return arg.kind == ExprKind::Range ||
         (arg.kind == ExprKind::Attribute && (arg.key == "range" || arg.key == "reverse_range"));
}

bool Evaluator::locate(const EvalContext& c, const Expr& call, const Value& array,
                       int64_t& position, int64_t& count, RangeValue* slice) {
  std::string_view text = sourceText(c, call);
  RangeValue bounds;
  // A string without bounds of its own is indexed from 1 here, the default of ofArray.
  if (!RangeValue::ofArray(array, bounds) || call.args.size() != 1)
    return failWith("indexing " + quoted(text) + " is not supported in bounds");
  // Turns an index into a position from the left bound, checking for overflow and that it lies
  // inside the array. For bounds 7 downto 0, index 5 gives 7 - 5 = 2.
  auto offset = [&](int64_t i, int64_t& at) {
    return checkedSub(bounds.ascending ? i : bounds.left, bounds.ascending ? bounds.left : i, at) &&
           at >= 0 && at < bounds.length();
  };
  if (isSlice(c, call)) {
    RangeValue r;
    if (!evalRange(c, call.args[0], r)) return false;
    if (slice != nullptr) *slice = r;
    count = r.length();
    position = 0;
    // A null slice selects nothing, so its bounds need not lie inside the array.
    if (count == 0) return true;
    int64_t last = 0;
    // The slice must run in the array's direction, with both ends inside. For example, `s(3 downto
    // 0)` of `7 downto 0` starts at position 4 and ends at position 7.
    if (r.ascending != bounds.ascending || !offset(r.left, position) || !offset(r.right, last))
      return failWith("the slice " + quoted(text) + " is out of range");
    return true;
  }
  Value index;
  if (!eval(c, call.args[0], index)) return false;
  if (!index.isInteger()) return failWith("the index in " + quoted(text) + " is not an integer");
  count = 1;
  if (!offset(index.asInteger(), position))
    return failWith("the index in " + quoted(text) + " is out of range");
  return true;
}

bool Evaluator::indexValue(const EvalContext& c, const Expr& call, const Value& array, Value& out) {
  int64_t position = 0;
  int64_t count = 0;
  RangeValue slice;
  if (!locate(c, call, array, position, count, &slice)) return false;
  const size_t at = static_cast<size_t>(position);
  const size_t n = static_cast<size_t>(count);
  // A single element of a string is a one-character string. An element of a composite is taken
  // from its elements.
  if (!isSlice(c, call)) {
    out = array.isString() ? Value::string(array.asString().substr(at, 1))
                           : array.asComposite().elements[at];
    return true;
  }
  // The slice keeps its own bounds, which must fit the int32 left bound of a string.
  if (!fitsIndex(slice.left))
    return failWith("the slice " + quoted(sourceText(c, call)) + " is out of range");
  if (array.isString()) {
    // The string slice also keeps the array's numericSigned flag.
    out = Value::boundedString(array.asString().substr(at, n), static_cast<int32_t>(slice.left),
                               slice.ascending, array.numericSigned());
    return true;
  }
  Composite part;
  part.left = slice.left;
  part.ascending = slice.ascending;
  const std::vector<Value>& all = array.asComposite().elements;
  // Composite elements are copied from the located position.
  part.elements.assign(all.begin() + position, all.begin() + position + count);
  out = Value::composite(std::move(part));
  return true;
}

bool Evaluator::isValuePrefix(const EvalContext& c, const Expr& prefix) {
  // Calls and qualified expressions always yield values. A name is a value when it is a local,
  // constant, generic or alias. A selected name is a value when its innermost prefix is one, so
  // `r.a.b` chains field selections.
  switch (prefix.kind) {
    case ExprKind::Call:
    case ExprKind::Qualified:
      return true;
    case ExprKind::Name: {
      Found f = lookup(c, prefix.key, kAnyArity);
      return f.local != nullptr || (f.decl != nullptr && (f.decl->kind == DeclKind::Constant ||
                                                          f.decl->kind == DeclKind::Generic ||
                                                          f.decl->kind == DeclKind::Alias));
    }
    case ExprKind::Selected:
      return isValuePrefix(c, c.unit->arena[static_cast<size_t>(prefix.a)]);
    default:
      return false;
  }
}

bool Evaluator::selectField(const EvalContext& c, const Expr& e, Value& out) {
  Value record;
  if (!eval(c, e.a, record)) return false;
  const Composite* r = record.isComposite() ? &record.asComposite() : nullptr;
  // An array composite carries no field names, so selecting from it fails, just as selecting from
  // a non-composite does.
  auto it = r ? std::find(r->fields.begin(), r->fields.end(), e.key)
              : std::vector<std::string>::const_iterator{};
  if (r == nullptr || it == r->fields.end())
    return failWith(quoted(sourceText(c, c.unit->arena[static_cast<size_t>(e.a)])) +
                    " has no field " + quoted(e.text));
  out = r->elements[static_cast<size_t>(it - r->fields.begin())];
  return true;
}

// T'image(x): integers in decimal, booleans and enumeration literals by name (basic
// identifiers in lowercase), characters in quotes, reals as GHDL writes them.
bool Evaluator::evalImage(const EvalContext& c, const Expr& e, Value& out) {
  Value v;
  // 'image takes exactly one argument.
  if (e.args.size() != 1 || !eval(c, e.args[0], v)) return false;
  const Expr& prefix = c.unit->arena[static_cast<size_t>(e.a)];
  // Only a named prefix can lead to a type declaration. Other prefixes format the value by its own
  // kind.
  Found f = prefix.kind == ExprKind::Name || prefix.kind == ExprKind::Selected
                ? resolve(c, prefix, kAnyArity)
                : Found{};
  // Follows subtypes down to the base type, with a bound on hops, looking each mark up without a
  // frame.
  for (int hops = 0; f.decl != nullptr && f.decl->kind == DeclKind::Subtype &&
                     hops < limits::kVhdlDefinitionChain;
       ++hops)
    f = resolveMark(EvalContext{f.unit, nullptr}, f.decl->subtype.typeMark);
  // An enumeration value is held as its position. The code takes `position` of the type
  // declaration as the literal count and finds each literal in the declarations right after the
  // type.
  if (f.decl != nullptr && f.decl->kind == DeclKind::EnumType && v.isInteger()) {
    size_t at = static_cast<size_t>(f.decl - f.unit->decls.data());
    int64_t position = v.asInteger();
    if (position < 0 || position >= f.decl->position)
      return failWith("the value in " + quoted(sourceText(c, e)) + " is out of range");
    std::string_view name = f.unit->decls[at + 1 + static_cast<size_t>(position)].name;
    out =
        Value::string(name[0] == '\\' || name[0] == '\'' ? std::string(name) : asciiLowered(name));
    return true;
  }
  if (v.isBoolean()) {
    out = Value::string(v.asBoolean() ? "true" : "false");
  } else if (v.isInteger()) {
    out = Value::string(std::to_string(v.asInteger()));
  } else if (v.isReal()) {
    out = Value::string(realImage(v.asReal()));
  } else if (v.isString() && v.asString().size() == 1) {
    out = Value::string("'" + v.asString() + "'");
  } else {
    // Longer strings and composites have no image here.
    return failWith("cannot evaluate " + quoted(sourceText(c, e)));
  }
  return true;
}

}  // namespace scan::vhdl
