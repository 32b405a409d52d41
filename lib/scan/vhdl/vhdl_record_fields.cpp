// Record types are followed through subtypes, gathering the element constraints met on the
// way; a field takes the constraint that names it, else its declared range. The leaf's
// range is evaluated in the unit that wrote it, so a width from the entity's generic sees
// the run's `-g` values.
#include "scan/vhdl/vhdl_record_fields.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "scan/common/checked_math.h"
#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_design.h"
#include "scan/vhdl/vhdl_header_text.h"
#include "scan/vhdl/vhdl_parser.h"

namespace scan::vhdl {
namespace {

/// More leaves than any real record has; only a type that contains itself gets there.
constexpr size_t kMaxLeaves = 1 << 16;

/// An element constraint (`data(7 downto 0)`) and the unit whose expressions hold it.
struct Constraint {
  UnitScope* unit = nullptr;
  ExprId id = kNoExpr;
};

/// The constraint among `constraints` that names the field `key`; null when none does.
const Constraint* constraintOf(const std::vector<Constraint>& constraints, const std::string& key) {
  for (const Constraint& c : constraints) {
    const Expr& e = exprOf(*c.unit, c.id);
    if (e.kind == ExprKind::Call && e.a != kNoExpr && exprOf(*c.unit, e.a).kind == ExprKind::Name &&
        exprOf(*c.unit, e.a).key == key)
      return &c;
  }
  return nullptr;
}

std::string dotted(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& name : path) out += (out.empty() ? "" : ".") + name;
  return out;
}

class Flattener {
 public:
  Flattener(Evaluator& evaluator, Describer& describer, const ContextOf& contextOf,
            UnitScope& entity, const Decl& port, int line)
      : m_Evaluator(evaluator),
        m_Describer(describer),
        m_ContextOf(contextOf),
        m_Entity(entity),
        m_Port(port),
        m_Line(line) {}

  /// The record `subtype` (written in `unit`) names, with `unit` turned into the record's
  /// unit and the element constraints met on the way appended to `constraints`; null when
  /// the subtype is no record.
  const Decl* recordOf(UnitScope*& unit, const SubtypeIndication& subtype,
                       std::vector<Constraint>& constraints) {
    const SubtypeIndication* s = &subtype;
    for (int depth = 0; depth <= limits::kVhdlDefinitionChain && s->valid(); ++depth) {
      for (ExprId id : s->indexConstraint) constraints.push_back({unit, id});
      auto [owner, decl] = m_Evaluator.declarationOf(EvalContext{unit, nullptr}, s->typeMark);
      if (decl == nullptr ||
          (decl->kind != DeclKind::Subtype && decl->kind != DeclKind::RecordType))
        return nullptr;
      unit = owner;
      if (decl->kind == DeclKind::RecordType) return decl;
      s = &decl->subtype;
    }
    return nullptr;
  }

  void addFields(UnitScope* unit, const Decl& record, const std::vector<Constraint>& constraints,
                 int depth) {
    const size_t count = std::min(record.fieldNames.size(), record.fieldTypes.size());
    for (size_t i = 0; i < count && !m_Full; ++i) {
      m_Path.emplace_back(record.fieldNames[i]);
      if (m_Out.size() >= kMaxLeaves) {
        tooMany();
        m_Path.pop_back();
        return;
      }
      const SubtypeIndication& type = record.fieldTypes[i];
      const Constraint* constraint = constraintOf(constraints, record.fieldKeys[i]);
      std::vector<Constraint> inner;
      if (constraint != nullptr)
        for (ExprId arg : exprOf(*constraint->unit, constraint->id).args)
          inner.push_back({constraint->unit, arg});
      UnitScope* owner = unit;
      const Decl* nested =
          depth < limits::kVhdlDefinitionChain ? recordOf(owner, type, inner) : nullptr;
      if (nested != nullptr && std::find(m_Open.begin(), m_Open.end(), nested) == m_Open.end()) {
        m_Open.push_back(nested);
        addFields(owner, *nested, inner, depth + 1);
        m_Open.pop_back();
      } else {
        m_Out.push_back({m_Path, leaf(unit, type, constraint), contextFor(*unit)});
        if (nested != nullptr)
          m_Out.back().leaf.setRangeUnknown(where() + ": its record type contains itself");
      }
      m_Path.pop_back();
    }
  }

  void addRecord(UnitScope* unit, const Decl& record, const std::vector<Constraint>& constraints) {
    m_Open.push_back(&record);
    addFields(unit, record, constraints, 0);
  }

  std::vector<ScanField> take() { return std::move(m_Out); }

 private:
  ScanPort leaf(UnitScope* unit, const SubtypeIndication& type, const Constraint* constraint) {
    std::string typeName = type.valid() ? std::string(type.typeMark.back()) : "";
    ScanPort leaf(m_Path.back(), typeName, static_cast<int>(m_Port.mode), m_Line);
    std::string text = normalizedText(unit->source->text(), type.offset, type.end);
    leaf.setKind(m_Describer.portKind(*unit, type));
    leaf.setSigned(m_Describer.isSigned(*unit, type));
    if (leaf.kind() == ScanPort::Kind::Array && holdsRecords(m_Evaluator, *unit, type))
      leaf.setRecordElements();
    // The port's constraint sizes the field; the field's type mark stays as declared.
    SubtypeIndication constrained;
    const SubtypeIndication* shaped = &type;
    UnitScope* context = unit;
    const Expr* index = nullptr;
    if (constraint != nullptr) {
      const Expr& call = exprOf(*constraint->unit, constraint->id);
      if (!call.args.empty()) index = &exprOf(*constraint->unit, call.args[0]);
      if (index != nullptr && index->kind != ExprKind::Open) {
        constrained.typeMark = type.typeMark;
        constrained.offset = type.offset;
        constrained.indexConstraint.push_back(call.args[0]);
        shaped = &constrained;
        context = constraint->unit;
        text += "(" + normalizedText(context->source->text(), index->begin, index->end) + ")";
      }
    }
    leaf.setDeclaredType(text);
    const std::string field = where();
    RangeValue range;
    const Expr* failed = nullptr;
    switch (m_Evaluator.portShape(EvalContext{context, nullptr}, *shaped, range, failed)) {
      case Evaluator::Shape::Array:
        if (fitsBound(range.left) && fitsBound(range.right))
          leaf.setRange(static_cast<int32_t>(range.left), static_cast<int32_t>(range.right),
                        range.ascending);
        else
          leaf.setRangeUnknown(field + ": its bounds do not fit in 32 bits");
        break;
      case Evaluator::Shape::Unconstrained:
        leaf.setRangeUnknown(field + ": its type " + text +
                             " is unconstrained, and the port's subtype gives it no range");
        break;
      case Evaluator::Shape::Failed: {
        const std::string reason = m_Evaluator.reason();
        UnitScope* owner = failed ? m_Describer.ownerOf(*context, *shaped, *failed) : nullptr;
        const std::string expression =
            owner ? normalizedText(owner->source->text(), failed->begin, failed->end)
                  : std::string("its range");
        const Expr* own = owner == &m_Entity ? failed : nullptr;
        leaf.setRangeUnknown(field + ": cannot evaluate " + expression + ": " +
                             m_Describer.failureHint(m_Entity, own, type.typeMark, reason));
        break;
      }
      case Evaluator::Shape::Unknown: {
        std::string hint = m_Describer.failureHint(m_Entity, nullptr, type.typeMark, "");
        leaf.setRangeUnknown(
            field + ": type '" + typeName + "' is not declared: " +
            (hint.empty() ? "add the design file of the package that declares it" : hint));
        break;
      }
      case Evaluator::Shape::Scalar:
        break;
    }
    return leaf;
  }

  /// The context of the package `unit` and a use clause of it, made once per package. The
  /// package is `work` when the entity's library holds it.
  const std::string& contextFor(const UnitScope& unit) {
    auto [at, added] = m_Contexts.try_emplace(&unit);
    if (!added || unit.record == nullptr || m_Entity.record == nullptr) return at->second;
    const UnitRecord& record = *unit.record;
    const bool here = record.library == m_Entity.record->library;
    const std::string library = here ? "work" : record.library;
    std::string text = m_ContextOf(record);
    if (!here) text += (text.empty() ? "" : "\n") + ("library " + library + ";");
    text += (text.empty() ? "" : "\n") +
            ("use " + library + "." + std::string(unitNameAt(unit.source->text(), record.offset)) +
             ".all;");
    at->second = std::move(text);
    return at->second;
  }

  /// The port and the current field, as messages name them.
  std::string where() const {
    return "port '" + std::string(m_Port.name) + "' field '" + dotted(m_Path) + "'";
  }

  // Ends the list with a leaf that no template can write, so a flat form is never partial.
  void tooMany() {
    m_Full = true;
    ScanPort leaf(m_Path.back(), "", static_cast<int>(m_Port.mode), m_Line);
    leaf.setRangeUnknown("port '" + std::string(m_Port.name) + "' has more than " +
                         std::to_string(kMaxLeaves) + " record fields");
    m_Out.push_back({m_Path, std::move(leaf), ""});
  }

  Evaluator& m_Evaluator;
  Describer& m_Describer;
  const ContextOf& m_ContextOf;
  UnitScope& m_Entity;
  const Decl& m_Port;
  int m_Line;
  std::vector<std::string> m_Path;
  std::vector<ScanField> m_Out;
  std::unordered_map<const UnitScope*, std::string> m_Contexts;
  std::vector<const Decl*> m_Open;  ///< the records being expanded, outermost first
  bool m_Full = false;
};

}  // namespace

std::vector<ScanField> recordFields(Evaluator& evaluator, Describer& describer,
                                    const ContextOf& contextOf, UnitScope& entity, const Decl& port,
                                    int line) {
  Flattener flattener(evaluator, describer, contextOf, entity, port, line);
  UnitScope* unit = &entity;
  std::vector<Constraint> constraints;
  const Decl* record = flattener.recordOf(unit, port.subtype, constraints);
  if (record != nullptr) flattener.addRecord(unit, *record, constraints);
  return flattener.take();
}

bool holdsRecords(Evaluator& evaluator, UnitScope& unit, const SubtypeIndication& subtype) {
  UnitScope* scope = &unit;
  const SubtypeIndication* s = &subtype;
  bool array = false;
  for (int depth = 0; depth <= limits::kVhdlDefinitionChain && s->valid(); ++depth) {
    auto [owner, decl] = evaluator.declarationOf(EvalContext{scope, nullptr}, s->typeMark);
    if (decl == nullptr) return false;
    if (decl->kind == DeclKind::RecordType) return array;
    if (decl->kind != DeclKind::Subtype && decl->kind != DeclKind::ArrayType) return false;
    array = array || decl->kind == DeclKind::ArrayType;
    scope = owner;
    s = &decl->subtype;
  }
  return false;
}

}  // namespace scan::vhdl
