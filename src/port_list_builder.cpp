// Turns the found unit's ports into the run's port records: direction letters, bounds, the
// bit width of integer ranges (with a warning, since only symbols can use it), declared types
// unpacked dimensions and interfaces, and, in debug mode, one line per port on standard output;
// and copies the unit's generics, header localparams and context into the design data.
#include "port_list_builder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/library_context.h"
#include "doc_comment_data.h"
#include "flat_ports.h"
#include "integer_range.h"
#include "message_lines.h"
#include "pinforge/ascii.h"
#include "run_context.h"

namespace {

/// How a port's range runs, as the debug line shows it.
enum class RangeKind { None, To, Downto };

/// The bounds of one port as its record and the debug line show them: -1 when it has none.
struct Bounds {
  int64_t left = -1;
  int64_t right = -1;
  RangeKind kind = RangeKind::None;
};

char directionLetter(int code) {
  switch (code) {
    case ScanPort::Input:
      return 'I';
    // An interface port carries signals both ways.
    case ScanPort::Inout:
    case ScanPort::InterfacePort:
      return 'B';
    default:
      return 'O';
  }
}

PortMode modeOf(int direction) {
  switch (direction) {
    case ScanPort::Buffer:
      return PortMode::Buffer;
    case ScanPort::Linkage:
      return PortMode::Linkage;
    case ScanPort::Ref:
      return PortMode::Ref;
    default:
      return PortMode::FromLetter;
  }
}

/// The readers' rule for names, so that -g sets exactly the generics it names.
bool sameName(std::string_view a, std::string_view b, bool verilog) {
  return ScanExtractor::sameName(a, b, verilog ? ScanExtractor::Verilog : ScanExtractor::Vhdl);
}

/// Replaces the bounds of an integer range by the bits its largest value needs, written from
/// the high bit down to 0 when the range falls.
void applyIntegerRule(RunContext& context, const ScanPort& port, Bounds& bounds) {
  const auto [left, right] = integerBitRange(bounds.left, bounds.right, port.isAscending() != 0);
  bounds.left = left;
  bounds.right = right;

  std::string text = "WARNING: Module ";
  text += context.moduleName().view();
  text += "(Line ";
  text += std::to_string(port.sourceLine());
  text += "): INTEGER RANGE is only supported for schematic symbol generation.";
  context.reportMessage(text, RunContext::Severity::Warning);
}

/// The bounds the port's record gets; an integer range gives the bits it needs instead.
Bounds boundsOf(RunContext& context, const ScanPort& port) {
  Bounds bounds;
  if (port.hasRange()) {
    port.getBounds(bounds.left, bounds.right);
    if (isIntegerTypeName(port.typeName())) applyIntegerRule(context, port, bounds);
    bounds.kind = port.isAscending() != 0 ? RangeKind::To : RangeKind::Downto;
  }
  // A range the reader could not evaluate has no bounds; the record carries its problem.
  if (port.rangeUnknown()) bounds.left = bounds.right = -1;
  return bounds;
}

/// The direction as the design's language writes it.
std::string_view directionWord(int code, bool verilog) {
  switch (code) {
    case ScanPort::Input:
      return verilog ? "input" : "in";
    case ScanPort::Output:
      return verilog ? "output" : "out";
    case ScanPort::Inout:
      return "inout";
    case ScanPort::Buffer:
      return "buffer";
    case ScanPort::Linkage:
      return "linkage";
    case ScanPort::Ref:
      return "ref";
    case ScanPort::InterfacePort:
      return "interface";
    default:
      return "?";
  }
}

/// The interface an interface port names ("bus_if" of "bus_if.slave"), as a testbench
/// instantiates it: the unit's `-g` values are passed on to the interface's parameters of the
/// same name, and `-g <port>.<PARAM>` to that parameter of this port's interface; the others
/// stay at their defaults. Empty for a generic `interface` port, which names none.
std::string interfaceInstance(RunContext& context, const ScanPort& port) {
  const std::string& declared = port.declaredType();
  std::string name = declared.substr(0, declared.find('.'));
  if (name.empty() || name == "interface") return {};
  const std::vector<ScanGeneric> parameters = context.extractor().interfaceParameters(name);
  std::string assignments;
  for (const ScanGeneric& parameter : parameters) {
    const std::string* value = nullptr;
    // A name given twice takes its last -g; the port's own comes after the unit's.
    const std::string own = std::string(port.name()) + "." + parameter.name;
    for (const std::string& key : {parameter.name, own})
      for (const auto& [overridden, text] : context.scanSettings().genericOverrides)
        if (overridden == key) value = &text;
    if (value == nullptr) continue;
    assignments += assignments.empty() ? " #(." : ", .";
    assignments += parameter.name + "(" + *value + ")";
  }
  if (!assignments.empty()) assignments += ')';
  return name + assignments;
}

void printDebugLine(std::FILE* stream, const ScanPort& port, const Bounds& bounds, bool verilog) {
  std::string line = port.name();
  line += ": ";
  line += directionWord(port.direction(), verilog);
  line += ' ';
  line += port.typeName();
  if (bounds.kind != RangeKind::None) {
    line += " (" + std::to_string(bounds.left);
    line += bounds.kind == RangeKind::To ? " TO " : " DOWNTO ";
    line += std::to_string(bounds.right) + ")";
  }
  line += ';';
  writeLine(stream, line);
}

/// True for a VHDL physical literal: an abstract literal, one blank, a unit name (`100 MHz`).
bool isPhysicalLiteral(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0 || blank + 1 == text.size()) return false;
  if (!isAsciiDigit(text[0])) return false;
  for (char c : text.substr(blank + 1))
    if (!isAsciiWordChar(c)) return false;
  return true;
}

/// The evaluated value, else the default text. A physical default keeps its unit: a number
/// alone is no value of a physical type.
std::string valueOf(const ScanGeneric& generic, bool verilog) {
  if (!generic.valueProblem.empty()) return {};
  if (!generic.value) return generic.defaultText;
  const std::string& value = *generic.value;
  if (!verilog && isPhysicalLiteral(generic.defaultText) && !value.empty() &&
      value.find(' ') == std::string::npos)
    return generic.defaultText;
  return value;
}

GenericRecord genericRecord(const ScanGeneric& generic, bool verilog) {
  return GenericRecord{
      generic.name, generic.typeText,     generic.defaultText, valueOf(generic, verilog),
      generic.kind, generic.unpackedDims, generic.valueProblem};
}

/// The program's record of `port`, whose record bounds are `bounds`.
PortRecord portRecordOf(RunContext& context, const ScanPort& port, const Bounds& bounds) {
  PortRecord record(port.name(), bounds.left, bounds.right, directionLetter(port.direction()));
  record.m_DeclaredType = port.declaredType();
  record.m_Default = port.defaultText();
  record.m_Kind =
      port.direction() == ScanPort::InterfacePort ? PortTypeKind::Interface : port.kind();
  record.m_Mode = modeOf(port.direction());
  if (port.hasRange()) {
    int64_t left = 0;
    int64_t right = 0;
    port.getBounds(left, right);
    record.m_DeclaredRange = PortRecord::DeclaredRange{left, right, port.isAscending() != 0};
  }
  if (port.rangeUnknown()) record.setRangeUnknown(port.rangeProblem());
  record.m_Unpacked = port.unpackedDims();
  record.m_PackedArray = port.isPackedArray();
  record.m_Layout = port.layout();
  record.m_UnpackedCount = port.unpackedCount();
  record.m_UnpackedBounds = port.unpackedBounds();
  record.m_PackedDims = port.packedDims();
  record.m_Signed = port.isSigned();
  if (record.m_Kind == PortTypeKind::Interface)
    record.m_InterfaceInstance = interfaceInstance(context, port);
  return record;
}

}  // namespace

bool buildPortList(RunContext& context) {
  const ScanPortList* ports = context.extractor().getPorts();
  for (const ScanPort* port = ports != nullptr ? ports->firstPort() : nullptr; port != nullptr;
       port = ports->nextPort(port)) {
    const Bounds bounds = boundsOf(context, *port);
    PortRecord record = portRecordOf(context, *port, bounds);
    addFlatFields(record, *port, context.extractor().selectedLibrary());
    context.designData()->append(std::move(record));
    if (context.debugMode())
      printDebugLine(context.messageStream(), *port, bounds, context.isVerilog());
  }
  checkFlatNames(*context.designData(), context.isVerilog());
  return !context.hasErrors();
}

void buildUnitData(RunContext& context) {
  StbDataList& data = *context.designData();
  const bool verilog = context.isVerilog();
  data.m_Language = verilog ? DesignLanguage::Verilog : DesignLanguage::Vhdl;
  data.m_Library = context.extractor().selectedLibrary();
  data.m_Context = verilog ? context.extractor().getContext()
                           : contextForLibrary(context.extractor().getContext(), data.m_Library);
  data.m_Generics.clear();
  for (const ScanGeneric& generic : context.extractor().getGenerics()) {
    GenericRecord record = genericRecord(generic, verilog);
    const GenericRecord read = record;
    // A name given twice takes its last -g. A member set after it changes the value, which
    // the reader then writes as a whole.
    for (const auto& [name, value] : context.scanSettings().genericOverrides) {
      if (sameName(name, generic.name, verilog)) {
        record.m_Value = value;
        record.m_ValueProblem.clear();
      } else if (verilog && ScanExtractor::isMemberOverride(name, generic.name)) {
        record.m_Value = read.m_Value;
        record.m_ValueProblem = read.m_ValueProblem;
      } else {
        continue;
      }
      record.m_Overridden = true;
    }
    if (!generic.overrideText.empty()) record.m_Value = generic.overrideText;
    data.m_Generics.push_back(std::move(record));
  }
  // A port of a generic type given a subtype with -g is a port of that subtype wherever its
  // type is written; the reader has already given it the subtype's signedness.
  if (!verilog)
    for (const GenericRecord& generic : data.m_Generics)
      if (generic.m_Kind == GenericKind::Type && generic.m_Overridden)
        for (size_t index = 0; index < data.size(); ++index)
          if (equalsIgnoringCase(generic.m_Name, data[index].m_DeclaredType))
            data[index].m_GivenSubtype = generic.m_Value;
  data.m_Localparams.clear();
  for (const ScanGeneric& localparam : context.extractor().getHeaderLocalparams())
    data.m_Localparams.push_back(genericRecord(localparam, verilog));
  attachDocComments(data, context.extractor());
}
