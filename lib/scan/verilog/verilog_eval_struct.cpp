// Struct and array values: the shape of a declared type, assignment patterns and fill literals
// read against it, numbers cut into packed fields and packed fields read back as a number.
#include "scan/verilog/verilog_eval.h"
#include "scan/verilog/verilog_eval_support.h"

namespace scan::verilog {
namespace {

// Values are built element by element; an array that large is no configuration.
constexpr int64_t kMaxElements = int64_t{1} << 16;

// The bits [low, low + width) of the number `source`, read as wide as it needs: above its 64
// bits a negative signed number repeats its sign, anything else is zero.
uint64_t bitsAt(const Value& source, int64_t low, int64_t width) {
  const int64_t v = source.asInteger();
  // A number counts as signed here only when it carries no unsigned width, so an unsigned value
  // with its top bit set still reads as zero above bit 63.
  const bool negative = source.unsignedWidth() == 0 && v < 0;
  uint64_t bits = 0;
  // Shifting a 64-bit value by 64 or more is undefined in C++, so positions wholly above the
  // number take the sign fill directly instead of going through a shift.
  if (low >= 64)
    bits = negative ? ~uint64_t{0} : 0;
  else
    bits = negative ? static_cast<uint64_t>(v >> low) : static_cast<uint64_t>(v) >> low;
  return bits & lowMask(width);
}

// The position of index `i` in dimension `bounds`, left first; -1 when outside.
int64_t positionOf(const Evaluator::Bounds& bounds, int64_t i) {
  // Positions count from the left bound in either direction: in [7:0] index 5 is position 2, and
  // in [0:3] index 2 is also position 2.
  int64_t position = bounds.left <= bounds.right ? i - bounds.left : bounds.left - i;
  return position >= 0 && position < bounds.size() ? position : -1;
}

// An empty array for dimension `level` of `shape`.
Composite arrayOf(const Evaluator::Shape& shape, size_t level) {
  Composite array;
  const Evaluator::Bounds& bounds = shape.dims[level];
  array.left = bounds.left;
  // The test is strict, so a one-element dimension such as [3:3] is recorded as descending.
  array.ascending = bounds.left < bounds.right;
  return array;
}

}  // namespace

bool Evaluator::isShaped(const TypeSpec& type, Scope& scope,
                         const std::vector<Dimension>* unpacked) {
  // Dimensions are counted through the declaration and every typedef it names, in the same order
  // that shapeOf collects them.
  size_t arrays = unpacked ? unpacked->size() : 0;
  size_t packedDims = 0;
  const TypeSpec* current = &type;
  Scope* at = &scope;
  for (int depth = 0;; ++depth) {
    arrays += current->unpacked.size();
    packedDims += current->packed.size();
    if (current->base != TypeSpec::Base::Named) break;
    Scope* owner = nullptr;
    // Past the nesting limit the lookup is skipped, so a chain that is too deep, like an unknown
    // name, makes the type count as unshaped rather than raising an error.
    current = depth < limits::kVerilogDefinitionNesting
                  ? findType(current->scope, current->name, *at, owner)
                  : nullptr;
    if (!current) return false;
    at = owner;
  }
  switch (current->base) {
    case TypeSpec::Base::Struct:
      return true;
    case TypeSpec::Base::Bit:
    case TypeSpec::Base::Implicit:
      // For a bit or implicit base, one packed dimension is just a plain vector: `bit [7:0]` gives
      // 0 and is not shaped, while `bit [3:0][7:0]` gives 1 and is.
      return arrays + (packedDims > 1 ? packedDims - 1 : 0) > 0;
    default:
      // Any other base, such as an atom, becomes shaped as soon as it has any dimension at all.
      return arrays + packedDims > 0;
  }
}

bool Evaluator::shapeOf(const TypeSpec& type, Scope& scope, Shape& shape,
                        const std::vector<Dimension>* unpacked) {
  // The shape is reset first, because every later step appends to dims and counts unpacked from
  // zero.
  shape = {};
  if (unpacked)
    for (const Dimension& dim : *unpacked) {
      if (!dimension(dim, scope, shape.dims.emplace_back())) return false;
      ++shape.unpacked;
    }
  const TypeSpec* current = &type;
  Scope* at = &scope;
  for (int depth = 0;; ++depth) {
    if (depth > limits::kVerilogDefinitionNesting)
      return fail("type definitions nested too deeply");
    // A typedef's unpacked dimensions come inside the declaration's, outside every packed one.
    for (const Dimension& dim : current->unpacked) {
      Bounds bounds;
      if (!dimension(dim, *at, bounds)) return false;
      // Each typedef's unpacked bounds are inserted at the current unpacked count, so they stay
      // after the unpacked bounds already taken and ahead of every packed one.
      shape.dims.insert(shape.dims.begin() + static_cast<ptrdiff_t>(shape.unpacked++), bounds);
    }
    // Packed bounds are appended, so the outer name's bounds come first: with `typedef bit [3:0]
    // T;`, `T [1:0] x` gives dims [1:0][3:0].
    for (const Dimension& dim : current->packed)
      if (!dimension(dim, *at, shape.dims.emplace_back())) return false;
    // The first nonzero signing met, from the declaration inward, wins over any signing set deeper
    // in a typedef.
    if (shape.signing == 0) shape.signing = current->signing;
    if (current->base != TypeSpec::Base::Named) break;
    Scope* owner = nullptr;
    const TypeSpec* found = findType(current->scope, current->name, *at, owner);
    if (!found) return fail("unknown type '" + current->name + "'");
    current = found;
    at = owner;
  }
  shape.element = current;
  shape.scope = at;
  // A vector is a bit or implicit element with at least one packed dimension; leaf then takes its
  // width from the last dimension.
  shape.vector =
      (current->base == TypeSpec::Base::Bit || current->base == TypeSpec::Base::Implicit) &&
      shape.dims.size() > shape.unpacked;
  return true;
}

bool Evaluator::memberShape(const Shape& shape, size_t index, Shape& member) {
  // A member's type is resolved in the scope where the struct itself was found, not where the
  // value is used.
  return shapeOf(shape.element->members[index], *shape.scope, member);
}

bool Evaluator::shapeWidth(const Shape& shape, size_t level, int64_t& width) {
  // The width is the element's width times the size of every dimension from `level` inward; for an
  // 8-bit element with dims [3:0][1:0], level 0 gives 64 and level 1 gives 16.
  if (!elementWidth(*shape.element, *shape.scope, width)) return false;
  for (size_t i = level; i < shape.dims.size(); ++i)
    if (!checkedMul(width, shape.dims[i].size(), width)) return fail("type too wide");
  return true;
}

// The members' shapes of a struct and, for a packed one, their widths.
bool Evaluator::structWidths(const Shape& shape, std::vector<Shape>& members,
                             std::vector<int64_t>* widths) {
  members.resize(shape.element->members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    if (!memberShape(shape, i, members[i])) return false;
    // Widths are appended rather than indexed, so the caller must pass an empty vector for them to
    // line up with members.
    if (widths && !shapeWidth(members[i], 0, widths->emplace_back())) return false;
  }
  return true;
}

bool Evaluator::packed(Value& value) {
  // An unpacked composite is told apart by its widths: only packed levels record one width per
  // element.
  if (!value.isComposite()) return true;
  const Composite& composite = value.asComposite();
  if (composite.widths.size() != composite.elements.size() || composite.elements.empty())
    return fail("an unpacked struct or array is not a number");
  uint64_t bits = 0;
  int64_t total = 0;
  bool lost = false;
  for (size_t i = 0; i < composite.elements.size(); ++i) {
    // The element is copied because packed rewrites its argument in place, while the composite is
    // only borrowed.
    Value element = composite.elements[i];
    int64_t elementBits = 0;
    if (!packed(element) || !toInteger(element, elementBits)) return false;
    const int64_t width = composite.widths[i];
    // Elements are joined first-to-last from the most significant end: widths {4,4} with elements
    // {0xA,0x5} give 0xA5, with a total of 8.
    const uint64_t part = static_cast<uint64_t>(elementBits) & lowMask(width);
    if (width >= 64) {
      // An element 64 or more bits wide replaces everything before it, so bits already set, or
      // sign bits above 64, would be lost.
      lost = lost || bits != 0 || (width > 64 && elementBits < 0);
      bits = part;
    } else {
      // The check runs before the shift, which catches any set bit that the shift would push past
      // bit 63.
      lost = lost || (bits >> (64 - width)) != 0;
      bits = (bits << width) | part;
    }
    if (!checkedAdd(total, width, total)) return fail("type too wide");
  }
  if (lost) return fail("a " + std::to_string(total) + "-bit value does not fit in 64 bits");
  // Leading zero bits beyond 64 are not lost, so the total may exceed 64; unsignedValue caps the
  // recorded width at 64.
  value = unsignedValue(bits, total);
  return true;
}

// A number as the element of `shape`: truncated or extended to its width and signedness.
bool Evaluator::leaf(const Shape& shape, Value& value) {
  // Any packed composite is first flattened to one number, so a struct can be assigned to a plain
  // element.
  if (!packed(value)) return false;
  const TypeSpec& element = *shape.element;
  if (element.base == TypeSpec::Base::Real) {
    // A string is left as it is, both for real elements here and for integer ones below.
    if (value.isString()) return true;
    std::optional<double> real = value.toReal();
    if (!real) return fail("type '" + element.written + "' takes a number");
    value = Value::real(*real);
    return true;
  }
  if (value.isString()) return true;
  int64_t width = 1;
  bool isSigned = false;
  switch (element.base) {
    case TypeSpec::Base::Atom:
      width = element.atomWidth;
      // An atom is signed unless its signing is negative, and `time` never is, whatever its
      // signing.
      isSigned = shape.signing >= 0 && element.written != "time";
      break;
    case TypeSpec::Base::Enum: {
      const TypeSpec& base = element.members[0];
      if (!typeWidth(base, *shape.scope, width)) return false;
      // An enum takes its width and signedness from its base type, and that base follows the same
      // atom-or-vector rule.
      isSigned = base.base == TypeSpec::Base::Atom ? base.signing >= 0 : base.signing > 0;
      break;
    }
    default:
      // Elements that are not vectors keep the width of 1; for a vector, `bit [7:0]` given 0x1FF
      // keeps 0xFF.
      if (shape.vector) width = shape.dims.back().size();
      isSigned = shape.signing > 0;
      break;
  }
  int64_t v = 0;
  if (!toInteger(value, v)) return false;
  value = fitted(static_cast<uint64_t>(v), width, isSigned);
  return true;
}

bool Evaluator::unpack(const Shape& shape, size_t level, const Value& source, int64_t low,
                       Value& out) {
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  if (++m_Steps > limits::kVerilogEvalSteps)
    return fail("evaluation did not finish within the step limit");
  // While the level is below arrays(), the element at this dimension is itself an array of the
  // next level.
  if (level < shape.arrays()) {
    const int64_t count = shape.dims[level].size();
    if (count > kMaxElements) return fail("an array of " + std::to_string(count) + " elements");
    // The whole is counted, so that no element's place overflows.
    int64_t total = 0;
    if (!shapeWidth(shape, level, total)) return false;
    // total is the exact product of the element width and count, so this division leaves no
    // remainder.
    const int64_t width = total / count;
    Composite array = arrayOf(shape, level);
    for (int64_t k = 0; k < count; ++k) {
      // Element k sits at low + (count-1-k)*width, so the leftmost element takes the highest bits:
      // [1:0] of 4-bit elements over 0xA5 gives 0xA then 0x5.
      if (!unpack(shape, level + 1, source, low + (count - 1 - k) * width,
                  array.elements.emplace_back()))
        return false;
      array.widths.push_back(width);
    }
    out = Value::composite(std::move(array));
    return true;
  }
  if (shape.isStruct()) {
    if (shape.element->isUnion) return fail("a union is not taken apart");
    std::vector<Shape> members;
    std::vector<int64_t> widths;
    if (!structWidths(shape, members, &widths)) return false;
    Composite record;
    record.fields = shape.element->fields;
    record.widths = widths;
    record.elements.resize(members.size());
    int64_t at = low;
    // Members are walked from last to first because the last member occupies the lowest bits.
    for (size_t i = members.size(); i-- > 0;) {
      if (!unpack(members[i], 0, source, at, record.elements[i])) return false;
      at += widths[i];
    }
    out = Value::composite(std::move(record));
    return true;
  }
  int64_t width = 0;
  if (!shapeWidth(shape, level, width)) return false;
  // What is left is a leaf: its bits are read at `low`, then leaf fits them to the element's type
  // and sign.
  out = unsignedValue(bitsAt(source, low, width), width);
  return leaf(shape, out);
}

bool Evaluator::conform(const Shape& shape, size_t level, Value& value) {
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  if (!shape.composite(level)) return leaf(shape, value);
  const bool isArray = level < shape.arrays();
  // An array level is packed once it is past the unpacked dimensions; a struct level is packed
  // only when the struct is declared packed.
  const bool isPacked = isArray ? level >= shape.unpacked : shape.element->isPacked;
  // A struct takes a struct and an array an array, element by element; packed ones also take
  // anything as its bits.
  if (value.isComposite() && isArray == value.asComposite().fields.empty()) {
    const Composite& from = value.asComposite();
    std::vector<Shape> members;
    std::vector<int64_t> widths;
    Composite to = isArray ? arrayOf(shape, level) : Composite{};
    size_t count = 0;
    if (isArray) {
      count = static_cast<size_t>(shape.dims[level].size());
      if (isPacked) {
        int64_t width = 0;
        if (!shapeWidth(shape, level + 1, width)) return false;
        // Every packed array element has the same width; an unpacked level keeps widths empty, so
        // packed() later refuses to read it as a number.
        widths.assign(count, width);
      }
    } else {
      if (!structWidths(shape, members, isPacked ? &widths : nullptr)) return false;
      count = members.size();
      to.fields = shape.element->fields;
    }
    // The element count must match exactly; there is no padding and no truncation of elements.
    if (from.elements.size() != count)
      return fail("a value of " + std::to_string(from.elements.size()) + " elements for one of " +
                  std::to_string(count));
    to.widths = std::move(widths);
    for (size_t i = 0; i < count; ++i) {
      Value element = from.elements[i];
      if (!(isArray ? conform(shape, level + 1, element) : conform(members[i], 0, element)))
        return false;
      to.elements.push_back(std::move(element));
    }
    value = Value::composite(std::move(to));
    return true;
  }
  // Plain numbers reach an unpacked level only through this check, which rejects them.
  if (!isPacked) return fail("only an assignment pattern gives an unpacked struct or array");
  Value number = value;
  if (!packed(number)) return false;
  // A boolean becomes 0 or 1 so that it can be taken apart like any other number.
  if (number.isBoolean()) number = Value::integer(number.asBoolean() ? 1 : 0);
  if (!number.isInteger()) return fail("a packed struct or array takes a number");
  // The number is cut from bit 0; a packed struct {4-bit a, 4-bit b} given 0xA5 gets a = 0xA and b
  // = 0x5.
  return unpack(shape, level, number, 0, value);
}

// Every element of the value of `shape` at `level` set to `value`, as `default:` and fill
// literals do; a composite value is taken whole.
bool Evaluator::fill(const Shape& shape, size_t level, const Value& value, Value& out) {
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  if (++m_Steps > limits::kVerilogEvalSteps)
    return fail("evaluation did not finish within the step limit");
  // Leaves and composite values are not spread further; conform checks them against this level as
  // a whole.
  if (value.isComposite() || !shape.composite(level)) {
    out = value;
    return conform(shape, level, out);
  }
  if (level < shape.arrays()) {
    const int64_t count = shape.dims[level].size();
    if (count > kMaxElements) return fail("an array of " + std::to_string(count) + " elements");
    Composite array = arrayOf(shape, level);
    int64_t width = 0;
    // Only packed levels record widths, which keeps unpacked results from being read as numbers.
    if (level >= shape.unpacked && !shapeWidth(shape, level + 1, width)) return false;
    for (int64_t k = 0; k < count; ++k) {
      if (!fill(shape, level + 1, value, array.elements.emplace_back())) return false;
      if (level >= shape.unpacked) array.widths.push_back(width);
    }
    out = Value::composite(std::move(array));
    return true;
  }
  std::vector<Shape> members;
  Composite record;
  // A struct member is filled at level 0 of its own shape, so `default: 0` reaches every leaf of
  // nested arrays and structs.
  if (!structWidths(shape, members, shape.element->isPacked ? &record.widths : nullptr))
    return false;
  record.fields = shape.element->fields;
  for (const Shape& member : members)
    if (!fill(member, 0, value, record.elements.emplace_back())) return false;
  out = Value::composite(std::move(record));
  return true;
}

bool Evaluator::typed(ExprId id, Scope& scope, Locals* locals, const Shape& shape, size_t level,
                      Value& out) {
  DepthGuard nesting(m_Nesting, limits::kVerilogEvalNesting);
  if (nesting.tooDeep()) return fail("evaluation is nested too deeply");
  const Expr& expr = scope.expr(id);
  // An assignment pattern is built against the shape only where the level is composite; otherwise
  // it goes through the ordinary sized evaluation below.
  if (expr.kind == Expr::Kind::Pattern && shape.composite(level))
    return pattern(expr, scope, locals, shape, level, out);
  if (expr.kind == Expr::Kind::Number && expr.fill && shape.composite(level)) {
    if (expr.fill != '0' && expr.fill != '1')
      return fail("a literal with x or z bits has no numeric value");
    // A fill of all ones is spread as -1, and each leaf then truncates it to its own width: '1
    // into 4-bit elements gives 0xF in each.
    return fill(shape, level, Value::integer(expr.fill == '1' ? -1 : 0), out);
  }
  Value value;
  // The expression is evaluated at the width of the target at this level before being conformed to
  // it.
  if (!sized(id, scope, locals, contextWidth(shape, level), value)) return false;
  // '1 fills every bit of the element, not only the lowest.
  if (expr.fill == '1') value = Value::integer(-1);
  if (!conform(shape, level, value)) return false;
  out = std::move(value);
  return true;
}

bool Evaluator::pattern(const Expr& expr, Scope& scope, Locals* locals, const Shape& shape,
                        size_t level, Value& out) {
  const std::vector<ExprId>& items = expr.args;
  // The same pattern code serves arrays, which recurse into the same shape one level down, and
  // structs, which recurse into each member's own shape.
  const bool isArray = level < shape.arrays();
  std::vector<Shape> members;
  size_t count = 0;
  Composite composite;
  if (isArray) {
    const int64_t size = shape.dims[level].size();
    if (size > kMaxElements) return fail("an array of " + std::to_string(size) + " elements");
    count = static_cast<size_t>(size);
    composite = arrayOf(shape, level);
    if (level >= shape.unpacked) {
      int64_t width = 0;
      if (!shapeWidth(shape, level + 1, width)) return false;
      composite.widths.assign(count, width);
    }
  } else {
    if (shape.element->isUnion) return fail("an assignment pattern does not build a union");
    if (!structWidths(shape, members, shape.element->isPacked ? &composite.widths : nullptr))
      return false;
    count = members.size();
    composite.fields = shape.element->fields;
  }
  // chosen holds the expression picked for each position; kNoExpr marks a position that the
  // default must supply.
  std::vector<ExprId> chosen(count, kNoExpr);
  ExprId fallback = kNoExpr;
  if (expr.op == Op::PatternReplicate) {
    if (!isArray) return fail("a replication does not build a struct");
    int64_t times = 0;
    Value value;
    if (!eval(items[0], scope, locals, value) || !toInteger(value, times)) return false;
    const size_t each = items.size() - 1;
    // times is checked as non-negative before the unsigned product, so the product must equal the
    // element count exactly.
    if (times < 0 || each == 0 || static_cast<uint64_t>(times) * each != count)
      return fail("the replication gives " + std::to_string(times * static_cast<int64_t>(each)) +
                  " elements to an array of " + std::to_string(count));
    // Items repeat in order: `'{2{a,b}}` for four elements gives a, b, a, b.
    for (size_t i = 0; i < count; ++i) chosen[i] = items[1 + i % each];
  } else if (expr.op == Op::PatternKeyed) {
    for (size_t k = 0; k + 1 < items.size(); k += 2) {
      // A key of kNoExpr marks `default:`; if it appears more than once, the last one is used.
      if (items[k] == kNoExpr) {
        fallback = items[k + 1];
        continue;
      }
      const Expr& key = scope.expr(items[k]);
      int64_t position = -1;
      if (isArray) {
        Value index;
        int64_t i = 0;
        if (!eval(items[k], scope, locals, index) || !toInteger(index, i)) return false;
        // An array key is an index within the bounds, turned into a left-first position, so in
        // [3:0] the key 3 fills the first element.
        position = positionOf(shape.dims[level], i);
        if (position < 0)
          return fail("index " + std::to_string(i) + " is outside the array of the pattern");
      } else {
        if (key.kind != Expr::Kind::Name || !key.scope.empty())
          return fail("a struct's assignment pattern names its members");
        position = fieldIndex(*shape.element, key.name);
        if (position < 0) return fail("the struct has no member '" + key.name + "'");
      }
      // A key given twice is not rejected; its later value replaces the earlier one.
      chosen[static_cast<size_t>(position)] = items[k + 1];
    }
  } else {
    // A positional pattern must list exactly one item per element.
    if (items.size() != count)
      return fail("an assignment pattern of " + std::to_string(items.size()) + " elements for " +
                  (isArray ? "an array of " : "a struct of ") + std::to_string(count));
    chosen = items;
  }
  // `default:` is evaluated once and given to every element left, through any depth.
  Value fallbackValue;
  bool fallbackRead = false;
  for (size_t i = 0; i < count; ++i) {
    const Shape& inner = isArray ? shape : members[i];
    const size_t innerLevel = isArray ? level + 1 : 0;
    Value& element = composite.elements.emplace_back();
    if (chosen[i] != kNoExpr) {
      if (!typed(chosen[i], scope, locals, inner, innerLevel, element)) return false;
      continue;
    }
    if (fallback == kNoExpr)
      return fail(isArray ? "the assignment pattern gives no element " + std::to_string(i)
                          : "the assignment pattern gives no value for member '" +
                                shape.element->fields[i] + "'");
    const Expr& written = scope.expr(fallback);
    // A default written as a pattern or a fill literal depends on the target's shape, so it is
    // built again for each element rather than evaluated once.
    if (written.kind == Expr::Kind::Pattern || written.fill) {
      if (!typed(fallback, scope, locals, inner, innerLevel, element)) return false;
      continue;
    }
    // Otherwise the default is evaluated on first need, and fill then spreads that one value
    // through every level of the element.
    if (!fallbackRead && !eval(fallback, scope, locals, fallbackValue)) return false;
    fallbackRead = true;
    if (!fill(inner, innerLevel, fallbackValue, element)) return false;
  }
  out = Value::composite(std::move(composite));
  return true;
}

}  // namespace scan::verilog
