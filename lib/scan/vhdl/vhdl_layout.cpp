// A type is followed through its subtypes to the array, record or scalar type that declares
// it. On the way the constraints met are merged level by level: the outermost one that names a
// level wins (the port's over its subtype's), `open` leaves the level to the next. An array
// hands the levels after its own to its element, a record hands each field the constraint that
// names it.
#include "scan/vhdl/vhdl_layout.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "scan/common/checked_math.h"
#include "scan/vhdl/vhdl_design.h"
#include "scan/vhdl/vhdl_header_text.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

/// More parts than any real type has; only a record of records of records... gets there.
constexpr size_t kMaxParts = 1 << 16;
/// Levels of subtypes, arrays and records in one another; a type that names itself stops here.
constexpr int kMaxDepth = 100;

/// The constraint of one level: an index constraint's ranges, or a record constraint's
/// `field(...)` elements, and the unit whose expressions they are.
struct Group {
  UnitScope* unit = nullptr;
  const std::vector<ExprId>* ids = nullptr;
};
/// Level 0 (the type itself) first.
using Constraints = std::vector<Group>;

bool isOpen(const Group& group) {
  return group.ids == nullptr || group.ids->empty() ||
         exprOf(*group.unit, group.ids->front()).kind == ExprKind::Open;
}

/// `outer` level by level, with `inner`'s groups where `outer` has none or leaves it open.
Constraints merged(const Constraints& outer, const Constraints& inner) {
  Constraints out(std::max(outer.size(), inner.size()));
  for (size_t i = 0; i < out.size(); ++i) {
    const bool outerNames = i < outer.size() && !isOpen(outer[i]);
    out[i] = outerNames ? outer[i] : i < inner.size() ? inner[i] : Group{};
  }
  return out;
}

/// The groups `subtype` itself writes.
Constraints ownConstraints(UnitScope* unit, const SubtypeIndication& subtype) {
  Constraints own;
  if (subtype.indexConstraint.empty()) return own;
  own.push_back({unit, &subtype.indexConstraint});
  for (const std::vector<ExprId>& group : subtype.elementConstraints) own.push_back({unit, &group});
  return own;
}

/// The bits an integer of the values `low` to `high` takes: unsigned when none is negative,
/// else two's complement.
uint64_t integerBits(int64_t low, int64_t high) {
  auto bitsOf = [](int64_t v) {
    return static_cast<uint64_t>(std::bit_width(static_cast<uint64_t>(v)));
  };
  if (low > high) return 0;
  if (low >= 0) return std::max<uint64_t>(1, bitsOf(high));
  return 1 + std::max(bitsOf(std::max<int64_t>(high, 0)), bitsOf(-(low + 1)));
}

ScanLayout unknown(std::string problem) {
  ScanLayout layout;
  layout.problem = std::move(problem);
  return layout;
}

ScanLayout integerLayout(const RangeValue& values) {
  ScanLayout layout;
  layout.kind = ScanLayout::Kind::Integer;
  layout.ranges.push_back({values.left, values.right, values.ascending});
  layout.bits = integerBits(values.low(), values.high());
  return layout;
}

class LayoutBuilder {
 public:
  explicit LayoutBuilder(Evaluator& evaluator) : m_Evaluator(evaluator) {}

  ScanLayout of(UnitScope* unit, const SubtypeIndication& subtype, const Constraints& outer,
                int depth) {
    if (depth > kMaxDepth) return unknown("its type is nested too deeply");
    if (++m_Parts > kMaxParts)
      return unknown("its type has more than " + std::to_string(kMaxParts) + " parts");
    if (!subtype.valid()) return unknown("its type is not known");
    const Constraints constraints = merged(outer, ownConstraints(unit, subtype));
    ScanLayout layout = ofMark(unit, subtype, constraints, depth);
    if (subtype.rangeConstraint == kNoExpr || layout.kind != ScanLayout::Kind::Integer)
      return layout;
    RangeValue values;
    if (!range(unit, subtype.rangeConstraint, values, layout)) return layout;
    return integerLayout(values);
  }

 private:
  /// The layout of `subtype`'s type mark under `constraints`.
  ScanLayout ofMark(UnitScope* unit, const SubtypeIndication& subtype,
                    const Constraints& constraints, int depth) {
    const std::string name = normalizeName(subtype.typeMark.back());
    // The bit types are known by name, also when the design files declare IEEE's packages.
    if (isBitTypeName(name)) return bitLayout(ScanLayout::Kind::Bit);
    auto [owner, decl] = m_Evaluator.declarationOf(EvalContext{unit, nullptr}, subtype.typeMark);
    if (decl == nullptr) return predefined(name, constraints);
    switch (decl->kind) {
      case DeclKind::Subtype:
        return of(owner, decl->subtype, constraints, depth + 1);
      case DeclKind::ArrayType:
        return array(owner, *decl, constraints, depth);
      case DeclKind::RecordType:
        return record(owner, *decl, constraints, depth);
      case DeclKind::RangeType: {
        RangeValue values;
        ScanLayout failed;
        if (!range(owner, decl->range, values, failed))
          return unknown("its type " + std::string(decl->name) + " has no integer range");
        return integerLayout(values);
      }
      case DeclKind::EnumType: {
        ScanLayout layout =
            unknown("its type " + std::string(decl->name) +
                    " is an enumeration, whose encoding the synthesis tool chooses");
        // The literals follow their type's declaration, in position order.
        const size_t first = static_cast<size_t>(decl - owner->decls.data()) + 1;
        for (size_t at = first;
             at < owner->decls.size() && at - first < static_cast<size_t>(decl->position) &&
             owner->decls[at].kind == DeclKind::EnumLiteral;
             ++at)
          layout.literals.emplace_back(owner->decls[at].name);
        return layout;
      }
      default:
        return unknown("its type " + std::string(decl->name) + " has no bits");
    }
  }

  static ScanLayout bitLayout(ScanLayout::Kind kind) {
    ScanLayout layout;
    layout.kind = kind;
    return layout;
  }

  ScanLayout predefined(const std::string& name, const Constraints& constraints) {
    if (name == "boolean") return bitLayout(ScanLayout::Kind::Boolean);
    RangeValue values;
    if (isIntegerTypeName(name) && builtinRange(name, values)) return integerLayout(values);
    ScanLayout element;
    if (isBitVectorTypeName(name)) {
      element = bitLayout(ScanLayout::Kind::Bit);
    } else if (name == "boolean_vector") {
      element = bitLayout(ScanLayout::Kind::Boolean);
    } else if (name == "integer_vector" && builtinRange("integer", values)) {
      element = integerLayout(values);
    } else if (name == "string" || name == "real_vector" || name == "time_vector") {
      element = unknown(name == "string" ? "its elements are characters, an enumeration"
                                         : "its elements have no bits");
    } else if (builtinShape(name) == BuiltinShape::Scalar) {
      return unknown("its type " + name + " has no bits");
    } else {
      return unknown("its type " + name + " is not declared");
    }
    if (constraints.empty() || isOpen(constraints[0]) || constraints[0].ids->size() != 1)
      return unknown("its type " + name + " is unconstrained");
    ScanLayout layout;
    ScanLayout::Range dimension;
    if (!index(constraints[0].unit, constraints[0].ids->front(), dimension, layout)) return layout;
    const bool vector = element.kind == ScanLayout::Kind::Bit;
    layout.kind = vector ? ScanLayout::Kind::Vector : ScanLayout::Kind::Array;
    layout.ranges.push_back(dimension);
    if (!vector) layout.parts.push_back(std::move(element));
    return layout;
  }

  ScanLayout array(UnitScope* unit, const Decl& decl, const Constraints& constraints, int depth) {
    ScanLayout layout;
    layout.kind = ScanLayout::Kind::Array;
    if (decl.indexRanges.empty())
      return unknown("its type " + std::string(decl.name) + " has no index");
    const bool boxed = exprOf(*unit, decl.indexRanges.front()).kind == ExprKind::Box;
    if (boxed && (constraints.empty() || isOpen(constraints[0]) ||
                  constraints[0].ids->size() != decl.indexRanges.size()))
      return unknown("its type " + std::string(decl.name) + " is unconstrained");
    for (size_t i = 0; i < decl.indexRanges.size(); ++i) {
      ScanLayout::Range dimension;
      const bool ok = boxed
                          ? index(constraints[0].unit, (*constraints[0].ids)[i], dimension, layout)
                          : index(unit, decl.indexRanges[i], dimension, layout);
      if (!ok) return layout;
      layout.ranges.push_back(dimension);
    }
    const Constraints element(constraints.begin() + std::min<size_t>(1, constraints.size()),
                              constraints.end());
    ScanLayout part = of(unit, decl.subtype, element, depth + 1);
    if (part.kind == ScanLayout::Kind::Bit && layout.ranges.size() == 1) {
      layout.kind = ScanLayout::Kind::Vector;
      return layout;
    }
    layout.parts.push_back(std::move(part));
    return layout;
  }

  ScanLayout record(UnitScope* unit, const Decl& decl, const Constraints& constraints, int depth) {
    if (std::find(m_Open.begin(), m_Open.end(), &decl) != m_Open.end())
      return unknown("its record type " + std::string(decl.name) + " contains itself");
    m_Open.push_back(&decl);
    ScanLayout layout = fields(unit, decl, constraints, depth);
    m_Open.pop_back();
    return layout;
  }

  ScanLayout fields(UnitScope* unit, const Decl& decl, const Constraints& constraints, int depth) {
    ScanLayout layout;
    layout.kind = ScanLayout::Kind::Record;
    layout.type = std::string(decl.name);
    const Group fields = constraints.empty() ? Group{} : constraints[0];
    const size_t count = std::min(decl.fieldNames.size(), decl.fieldTypes.size());
    for (size_t i = 0; i < count; ++i) {
      Constraints own;
      if (const Expr* named = fieldConstraint(fields, decl.fieldKeys[i]))
        own.push_back({fields.unit, &named->args});
      ScanLayout part = of(unit, decl.fieldTypes[i], own, depth + 1);
      part.name = std::string(decl.fieldNames[i]);
      const SubtypeIndication& type = decl.fieldTypes[i];
      part.type = normalizedText(unit->source->text(), type.offset, type.end);
      layout.parts.push_back(std::move(part));
    }
    return layout;
  }

  /// The element of a record constraint that constrains the field `key` (`data(7 downto 0)`);
  /// null when none does.
  static const Expr* fieldConstraint(const Group& group, const std::string& key) {
    if (group.ids == nullptr) return nullptr;
    for (ExprId id : *group.ids) {
      const Expr& e = exprOf(*group.unit, id);
      if (e.kind == ExprKind::Call && e.a != kNoExpr &&
          exprOf(*group.unit, e.a).kind == ExprKind::Name && exprOf(*group.unit, e.a).key == key)
        return &e;
    }
    return nullptr;
  }

  /// Evaluates the discrete range `id` of `unit`; on failure `failed` becomes the Unknown that
  /// says why.
  bool range(UnitScope* unit, ExprId id, RangeValue& out, ScanLayout& failed) {
    if (m_Evaluator.discreteRange(EvalContext{unit, nullptr}, id, out)) return true;
    const Expr& e = exprOf(*unit, id);
    failed = unknown("cannot evaluate " + normalizedText(unit->source->text(), e.begin, e.end) +
                     ": " + m_Evaluator.reason());
    return false;
  }

  bool index(UnitScope* unit, ExprId id, ScanLayout::Range& out, ScanLayout& failed) {
    RangeValue value;
    if (!range(unit, id, value, failed)) return false;
    if (!fitsBound(value.left) || !fitsBound(value.right)) {
      failed = unknown("its bounds do not fit in 32 bits");
      return false;
    }
    out = {value.left, value.right, value.ascending};
    return true;
  }

  Evaluator& m_Evaluator;
  size_t m_Parts = 0;
  std::vector<const Decl*> m_Open;  ///< the records being laid out, outermost first
};

}  // namespace

ScanLayout portLayout(Evaluator& evaluator, UnitScope& unit, const SubtypeIndication& subtype) {
  return LayoutBuilder(evaluator).of(&unit, subtype, {}, 0);
}

}  // namespace scan::vhdl
