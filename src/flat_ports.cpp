// A field takes its record port's direction and the type, kind and evaluated range the reader
// found for it; a field that no flat port can carry, or a name that cannot be joined, refuses
// the whole port, so that a wrapper is never written with part of a record.
#include "flat_ports.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "data/library_context.h"
#include "data/port_layout.h"
#include "integer_range.h"
#include "pinforge/ascii.h"

namespace {

/// The kind of a field that has a flat form.
PortTypeKind kindOf(ScanPort::Kind kind) {
  switch (kind) {
    case ScanPort::Kind::Bit:
      return PortTypeKind::Bit;
    case ScanPort::Kind::BitVector:
      return PortTypeKind::BitVector;
    case ScanPort::Kind::Integer:
      return PortTypeKind::Integer;
    case ScanPort::Kind::Record:
      return PortTypeKind::Record;
    case ScanPort::Kind::Enum:
      return PortTypeKind::Enum;
    default:
      return PortTypeKind::Other;
  }
}

/// The direction letter of a port's direction code.
char letterOf(int direction) {
  return direction == ScanPort::Input ? 'I' : direction == ScanPort::Inout ? 'B' : 'O';
}

std::string joined(const std::vector<std::string>& path, char separator) {
  std::string out;
  for (const std::string& name : path) out += (out.empty() ? "" : std::string(1, separator)) + name;
  return out;
}

/// The bounds a field's record gets, as a port's: an integer range gives the bits its largest
/// value needs, -1/-1 stands for a single bit or a range that could not be evaluated.
std::pair<int64_t, int64_t> boundsOf(const ScanPort& leaf) {
  if (!leaf.hasRange() || leaf.rangeUnknown()) return {-1, -1};
  int64_t left = 0;
  int64_t right = 0;
  leaf.getBounds(left, right);
  if (!isIntegerTypeName(leaf.typeName())) return {left, right};
  return integerBitRange(left, right, leaf.isAscending() != 0);
}

/// Why `leaf` cannot be a port of the flat form; empty when it can. A member of an interface
/// port (`member`) may be a struct or an enum as well: its flat port is SystemVerilog.
std::string fieldProblem(const ScanField& field, bool member) {
  const ScanPort& leaf = field.leaf;
  const std::string name = joined(field.path, '.');
  if (leaf.rangeUnknown()) return leaf.rangeProblem();
  if (leaf.hasRecordElements()) return "its field " + name + " is an array of records";
  switch (leaf.kind()) {
    case ScanPort::Kind::Bit:
    case ScanPort::Kind::BitVector:
    case ScanPort::Kind::Integer:
      return "";
    case ScanPort::Kind::Record:
    case ScanPort::Kind::Enum:
      if (member) return "";
      [[fallthrough]];
    default:
      return std::string(member ? "its member " : "its field ") + name + " has the type " +
             leaf.declaredType() + ", which no flat port carries";
  }
}

PortRecord fieldRecord(const PortRecord& port, const ScanField& field, std::string_view library) {
  const ScanPort& leaf = field.leaf;
  const auto [left, right] = boundsOf(leaf);
  // A record's fields go the port's way; an interface's members the way their modport says.
  const bool member = port.m_Kind == PortTypeKind::Interface;
  PortRecord record(port.m_Name + "_" + joined(field.path, '_'), left, right,
                    member ? letterOf(leaf.direction()) : port.m_Dir);
  record.m_Formal = port.m_Name + "." + joined(field.path, '.');
  record.m_DeclaredType = leaf.declaredType();
  record.m_Kind = kindOf(leaf.kind());
  record.m_Signed = leaf.isSigned();
  record.m_Mode = member ? PortMode::FromLetter : port.m_Mode;
  if (leaf.hasRange() && !leaf.rangeUnknown()) {
    int64_t declaredLeft = 0;
    int64_t declaredRight = 0;
    leaf.getBounds(declaredLeft, declaredRight);
    record.m_DeclaredRange =
        PortRecord::DeclaredRange{declaredLeft, declaredRight, leaf.isAscending() != 0};
  }
  record.m_FieldContext = contextForLibrary(field.context, library);
  // The field's layout is a part of its port's, which it shares.
  if (const ScanLayout* layout = port.m_Layout ? fieldLayout(*port.m_Layout, field.path) : nullptr)
    record.m_Layout = std::shared_ptr<const ScanLayout>(port.m_Layout, layout);
  return record;
}

bool isExtended(std::string_view name) { return !name.empty() && name.front() == '\\'; }

}  // namespace

void addFlatFields(PortRecord& record, const ScanPort& port, std::string_view library) {
  if (port.hasRecordElements()) {
    record.m_FlattenProblem = "it is an array of records";
    return;
  }
  if (!port.flattenProblem().empty()) {
    record.m_FlattenProblem = port.flattenProblem();
    return;
  }
  if (port.fields().empty()) return;
  if (isExtended(port.name())) {
    record.m_FlattenProblem = "its extended name cannot be joined with a field's";
    return;
  }
  for (const ScanField& field : port.fields()) {
    std::string problem = fieldProblem(field, record.m_Kind == PortTypeKind::Interface);
    for (const std::string& name : field.path)
      if (problem.empty() && isExtended(name))
        problem = "its field " + joined(field.path, '.') + " has an extended name";
    if (!problem.empty()) {
      record.m_Fields.clear();
      record.m_FlattenProblem = std::move(problem);
      return;
    }
    record.m_Fields.push_back(fieldRecord(record, field, library));
  }
}

void checkFlatNames(StbDataList& data, bool caseSensitive) {
  // The first holder of a name keeps it.
  std::unordered_map<std::string, std::string> holders;
  auto key = [caseSensitive](std::string_view name) {
    return caseSensitive ? std::string(name) : asciiLowered(name);
  };
  for (PortRecord* port = data.first(); data.hasCurrent(); port = data.next())
    holders.emplace(key(port->m_Name), "port " + port->m_Name);
  for (PortRecord* port = data.first(); data.hasCurrent(); port = data.next()) {
    for (const PortRecord& field : port->m_Fields) {
      auto [at, added] = holders.emplace(key(field.m_Name), "field " + field.m_Formal);
      if (added) continue;
      port->m_FlattenProblem = "its field " + field.m_Formal.substr(port->m_Name.size() + 1) +
                               " would be named " + field.m_Name + ", as " + at->second + " is";
      port->m_Fields.clear();
      break;
    }
  }
}
