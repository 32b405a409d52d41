// Places inside struct and array values: members and elements read, a cast to a struct type,
// the declared type a member select names (for $bits), and one member or element of a
// variable set, as constant functions and -g NAME.member do.
#include "scan/verilog/verilog_eval.h"
#include "scan/verilog/verilog_eval_support.h"

namespace scan::verilog {
namespace {

// The position of index `i` in `array`, left first; -1 when outside.
int64_t positionOf(const Composite& array, int64_t i) {
  // Ascending with left 2, index 3 gives position 1; descending with left 7, index 5 gives 2.
  // Anything outside 0 to size-1 gives -1.
  int64_t size = static_cast<int64_t>(array.elements.size());
  int64_t position = array.ascending ? i - array.left : array.left - i;
  return position >= 0 && position < size ? position : -1;
}

// The type of a variable declared without one: a number, of which bits may be set.
const TypeSpec kImplicitType;

}  // namespace

// The whole base value is computed first. A composite with names in `fields` is a struct whose
// members line up with `elements`; an empty `fields` marks an array.
bool Evaluator::evalMember(const Expr& expr, Scope& scope, Locals* locals, Value& out) {
  Value base;
  if (!eval(expr.args[0], scope, locals, base)) return false;
  if (!base.isComposite() || base.asComposite().fields.empty())
    return fail("'." + expr.name + "' selects a member of a value that is no struct");
  const Composite& record = base.asComposite();
  auto found = std::find(record.fields.begin(), record.fields.end(), expr.name);
  if (found == record.fields.end()) return fail("the struct has no member '" + expr.name + "'");
  out = record.elements[static_cast<size_t>(found - record.fields.begin())];
  return true;
}

bool Evaluator::selectElement(const Expr& expr, const Value& base, Scope& scope, Locals* locals,
                              Value& out) {
  if (expr.args.size() != 2) return fail("a slice of an array is not a value here");
  const Composite& array = base.asComposite();
  Value index;
  int64_t i = 0;
  if (!eval(expr.args[1], scope, locals, index) || !toInteger(index, i)) return false;
  // Indices are counted against the array's own left bound and direction, as stored in the value.
  const int64_t position = positionOf(array, i);
  if (position < 0) return fail("index " + std::to_string(i) + " is outside the array");
  out = array.elements[static_cast<size_t>(position)];
  return true;
}

// A cast to a struct or array type reads its operand against the type. A cast to another type
// converts the value as an assignment to it would, and a size cast (Width'(x)) gives it that
// many bits, so that what is computed with it afterwards (Width'(1'b1) << 15) keeps its bits.
bool Evaluator::evalCast(const Expr& expr, Scope& scope, Locals* locals, Value& out) {
  // The operand is always the last argument. When expr.type is null, args[0] is either a type name
  // or the width of a size cast.
  const ExprId operand = expr.args.back();
  const TypeSpec* type = expr.type.get();
  Scope* typeScope = &scope;
  // A cast written as Name'(x) is looked up as a type. If no type is found, the name is evaluated
  // below as a bit count.
  if (!type) {
    const Expr& target = scope.expr(expr.args[0]);
    if (target.kind == Expr::Kind::Name)
      type = findType(target.scope, target.name, scope, typeScope);
  }
  if (!type || !isShaped(*type, *typeScope)) {
    if (scope.expr(operand).kind == Expr::Kind::Pattern)
      return fail("an assignment pattern needs a struct or array type");
    // The operand is assigned to the type: sized by it, then converted.
    if (type) {
      int64_t width = 0;
      bool isSigned = false;
      return assignedWidth(*type, *typeScope, width, isSigned) &&
             assign(operand, scope, locals, width, isSigned, out);
    }
    Value size;
    if (!eval(expr.args[0], scope, locals, size)) return false;
    // A size cast such as 8'(x) needs an integer count above zero.
    if (!size.isInteger() || size.asInteger() <= 0)
      return fail("a size cast needs a positive number of bits");
    if (!sized(operand, scope, locals, size.asInteger(), out)) return false;
    if (!out.isInteger()) return true;
    // The result is signed unless it already carries an unsigned width.
    out =
        fitted(static_cast<uint64_t>(out.asInteger()), size.asInteger(), out.unsignedWidth() == 0);
    return true;
  }
  Shape shape;
  return shapeOf(*type, *typeScope, shape) && typed(operand, scope, locals, shape, 0, out);
}

// Works out the declared shape a name, member or element select refers to, without needing its
// value. `level` counts the array dimensions already selected: for s.arr[2], arr's member shape is
// at level 0 and the select moves it to level 1.
bool Evaluator::placeShape(ExprId id, Scope& scope, Locals* locals, Shape& shape, size_t& level) {
  const Expr& expr = scope.expr(id);
  level = 0;
  if (expr.kind == Expr::Kind::Name) {
    if (expr.scope.empty() && locals) {
      auto local = locals->find(expr.name);
      if (local != locals->end()) {
        // A local's type is resolved in the current scope. A parameter's type is resolved in its
        // owner's scope, together with its own unpacked dimensions.
        if (!local->second.type) return fail("'" + expr.name + "' has no declared type");
        return shapeOf(*local->second.type, scope, shape);
      }
    }
    Scope* owner = nullptr;
    Parameter* parameter = findNamed(expr, scope, owner);
    if (!parameter || !parameter->type) return fail("'" + expr.name + "' has no declared type");
    return shapeOf(*parameter->type, *owner, shape, &parameter->unpacked);
  }
  if (expr.kind == Expr::Kind::Member) {
    if (!placeShape(expr.args[0], scope, locals, shape, level)) return false;
    // A member can be taken only after every array level has been selected and the element is a
    // struct.
    if (level != shape.arrays() || !shape.isStruct())
      return fail("'." + expr.name + "' selects a member of a value that is no struct");
    const int index = fieldIndex(*shape.element, expr.name);
    if (index < 0) return fail("the struct has no member '" + expr.name + "'");
    Shape member;
    if (!memberShape(shape, static_cast<size_t>(index), member)) return false;
    shape = std::move(member);
    level = 0;
    return true;
  }
  if (expr.kind == Expr::Kind::Select && expr.args.size() == 2) {
    if (!placeShape(expr.args[0], scope, locals, shape, level)) return false;
    // A select past the array levels is a bit select, which has no declared type of its own.
    if (level >= shape.arrays()) return fail("a bit select");
    ++level;
    return true;
  }
  return fail("no declared type to count the bits of");
}

// Rewrites one place inside `node`, one step at a time. At the last step, `make` builds the new
// value: it gets the shape and level for a member or element, or nullptr and the select's width
// for a bit select. Each enclosing composite is copied, changed, and written back only after the
// deeper steps succeed.
bool Evaluator::setPlace(Value& node, const Shape& shape, size_t level,
                         const std::vector<PlaceStep>& steps, size_t at, const MakeValue& make) {
  if (at == steps.size()) return make(&shape, level, node);
  const PlaceStep& step = steps[at];
  if (step.member || level < shape.arrays()) {
    if (step.member && (level != shape.arrays() || !shape.isStruct()))
      return fail("'." + *step.member + "' selects a member of a value that is no struct");
    // A value that is not yet a composite (such as the integer 0 a local starts with) is first
    // made to fit the shape.
    if (!node.isComposite() && !conform(shape, level, node)) return false;
    Composite composite = node.asComposite();
    Shape member;
    size_t position = 0;
    if (step.member) {
      const int index = fieldIndex(*shape.element, *step.member);
      if (index < 0) return fail("the struct has no member '" + *step.member + "'");
      if (!memberShape(shape, static_cast<size_t>(index), member)) return false;
      position = static_cast<size_t>(index);
    } else {
      if (step.part) return fail("a slice of an array is not assigned here");
      const int64_t found = positionOf(composite, step.index);
      if (found < 0) return fail("index " + std::to_string(step.index) + " is outside the array");
      position = static_cast<size_t>(found);
    }
    // Guards against a value with fewer elements than its shape expects.
    if (position >= composite.elements.size()) return fail("the value does not fit its type");
    Value& element = composite.elements[position];
    if (!(step.member ? setPlace(element, member, 0, steps, at + 1, make)
                      : setPlace(element, shape, level + 1, steps, at + 1, make)))
      return false;
    node = Value::composite(std::move(composite));
    return true;
  }
  // A bit select can only be the last step; nothing can be selected inside it.
  if (at + 1 != steps.size()) return fail("a bit select has no parts");
  int64_t low = 0, width = 0;
  selectBits(step.op, step.index, step.indexEnd, step.part, low, width);
  if (low < 0 || low >= 64 || width <= 0) return fail("bit select out of range");
  Value value;
  int64_t old = 0, bits = 0;
  if (!make(nullptr, static_cast<size_t>(width), value) || !toInteger(node, old) ||
      !toInteger(value, bits))
    return false;
  // The new bits replace only the selected ones. With old 0xFF, low 4, width 2 and bits 0b01: mask
  // is 0x30, and (0xFF & ~0x30) | 0x10 = 0xCF | 0x10 = 0xDF.
  const uint64_t mask = lowMask(width) << low;
  const uint64_t merged =
      (static_cast<uint64_t>(old) & ~mask) | ((static_cast<uint64_t>(bits) << low) & mask);
  const int w = node.unsignedWidth();
  // A node with an unsigned width keeps that width; otherwise the result is a plain integer.
  node = w ? unsignedValue(merged, w) : Value::integer(static_cast<int64_t>(merged));
  return true;
}

// Sets a member reached by a path of member names to `member`, which is evaluated in `scope`
// without locals.
bool Evaluator::setMember(const Shape& shape, Value& value, const std::vector<std::string>& path,
                          ExprId member, Scope& scope) {
  std::vector<PlaceStep> steps(path.size());
  for (size_t i = 0; i < path.size(); ++i) steps[i].member = &path[i];
  return setPlace(value, shape, 0, steps, 0, [&](const Shape* inner, size_t level, Value& out) {
    return inner ? typed(member, scope, nullptr, *inner, level, out)
                 : sized(member, scope, nullptr, static_cast<int64_t>(level), out);
  });
}

// The place expression is walked from the outermost select or member down args[0] to its base
// name. The chain is then reversed so the steps run from the variable inward.
bool Evaluator::assignPlace(const Stmt& stmt, Scope& scope, Locals& locals) {
  auto target = locals.find(stmt.target);
  if (target == locals.end()) return fail("unknown variable '" + stmt.target + "'");
  std::vector<const Expr*> chain;
  for (ExprId id = stmt.place;;) {
    const Expr& expr = scope.expr(id);
    if (expr.kind == Expr::Kind::Name) break;
    if (expr.kind != Expr::Kind::Member && expr.kind != Expr::Kind::Select)
      return fail("cannot assign to this expression");
    chain.push_back(&expr);
    id = expr.args[0];
  }
  std::vector<PlaceStep> steps;
  for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
    const Expr& expr = **step;
    PlaceStep& place = steps.emplace_back();
    if (expr.kind == Expr::Kind::Member) {
      place.member = &expr.name;
      continue;
    }
    Value index;
    // Every index is evaluated against the current locals before anything is written.
    if (!eval(expr.args[1], scope, &locals, index) || !toInteger(index, place.index)) return false;
    // A third argument makes it a part select, whose kind is given by the expression's op.
    if (expr.args.size() == 3) {
      place.part = true;
      place.op = expr.op;
      if (!eval(expr.args[2], scope, &locals, index) || !toInteger(index, place.indexEnd))
        return false;
    }
  }
  Shape shape;
  // An untyped variable gets an implicit number shape, so bit selects on it still work.
  shape.element = &kImplicitType;
  shape.scope = &scope;
  if (target->second.type && !shapeOf(*target->second.type, scope, shape)) return false;
  const ExprId source = stmt.update != kNoExpr ? stmt.update : stmt.value;
  return setPlace(target->second.value, shape, 0, steps, 0,
                  [&](const Shape* inner, size_t level, Value& out) {
                    // r[7:0] = a + b computes a + b at the select's 8 bits at least.
                    if (!inner)
                      return sized(source, scope, &locals, static_cast<int64_t>(level), out);
                    return typed(source, scope, &locals, *inner, level, out);
                  });
}

// Shaped types are built through `typed`; anything else is assigned at the local's width and
// signedness. The local keeps its old value when the computation fails.
bool Evaluator::store(Local& local, ExprId expr, Scope& scope, Locals& locals) {
  Value result;
  if (local.type && isShaped(*local.type, scope)) {
    Shape shape;
    if (!shapeOf(*local.type, scope, shape) || !typed(expr, scope, &locals, shape, 0, result))
      return false;
  } else {
    if (!localWidth(local, scope) ||
        !assign(expr, scope, &locals, local.width, local.isSigned, result))
      return false;
  }
  local.value = std::move(result);
  return true;
}

// Shaped types are filled to their zero. Other types get a zero fitted to their width, so the
// value carries that width and signedness; with width 0 it stays a plain integer 0.
bool Evaluator::clear(Local& local, Scope& scope) {
  local.value = Value::integer(0);
  if (local.type && isShaped(*local.type, scope)) {
    Shape shape;
    return shapeOf(*local.type, scope, shape) && fill(shape, 0, local.value, local.value);
  }
  if (!localWidth(local, scope)) return false;
  if (local.width > 0) local.value = fitted(0, local.width, local.isSigned);
  return true;
}

}  // namespace scan::verilog
