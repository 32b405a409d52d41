// The head of the Tcl driver script: the run's names, then the design data as Tcl lists, one
// block after another in the order templates have come to rely on; every value escaped so Tcl
// reads it back byte for byte.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/port_layout.h"
#include "engine/language_printer.h"
#include "port_width.h"
#include "run_context.h"
#include "tcl_driver_script.h"

namespace {

/// Backslash before every character Tcl would interpret inside a double-quoted word, so any
/// name or path arrives verbatim and none can run a command. A carriage return and ^Z are
/// written as escapes: Tcl reads a script file with CR/LF translation and ends it at a ^Z.
std::string tclEscaped(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '\r') {
      result += "\\r";
      continue;
    }
    if (c == '\x1a') {
      result += "\\032";
      continue;
    }
    if (c == '\\' || c == '"' || c == '$' || c == '[' || c == ']') result += '\\';
    result += c;
  }
  return result;
}

void appendSetLine(std::string& script, std::string_view variable, std::string_view value) {
  script += "set ";
  script += variable;
  script += " \"";
  script += tclEscaped(value);
  script += "\"\n";
}

/// " \"text\"": one list item, escaped.
std::string quotedItem(std::string_view text) { return " \"" + tclEscaped(text) + '"'; }

/// One bound as a list item: empty when the range could not be evaluated, so a template that
/// computes with it fails instead of using a wrong width.
std::string boundItem(const PortRecord& port, int64_t bound) {
  return port.isRangeUnknown() ? std::string(" \"\"") : ' ' + std::to_string(bound);
}

std::string listLine(std::string_view variable, const std::string& items) {
  std::string line = "set ";
  line += variable;
  line += " [ list " + items + " ]\n";
  return line;
}

/// <prefix>Name, <prefix>Type, <prefix>Default and <prefix>Value: the four lists that the
/// generics and the header localparams both have.
std::string genericLists(const std::string& prefix, const std::vector<GenericRecord>& generics) {
  std::string names;
  std::string types;
  std::string defaults;
  std::string values;
  for (const GenericRecord& generic : generics) {
    names += quotedItem(generic.m_Name);
    types += quotedItem(generic.m_Type);
    defaults += quotedItem(generic.m_Default);
    values += quotedItem(generic.m_Value);
  }
  return listLine(prefix + "Name", names) + listLine(prefix + "Type", types) +
         listLine(prefix + "Default", defaults) + listLine(prefix + "Value", values);
}

const char* genericKindWord(GenericKind kind) {
  switch (kind) {
    case GenericKind::Type:
      return "type";
    case GenericKind::Package:
      return "package";
    case GenericKind::Subprogram:
      return "subprogram";
    case GenericKind::Constant:
      break;
  }
  return "constant";
}

/// What SystemVerilog declares beyond the base lists: interfaces, generic kinds and the
/// header's localparams.
std::string svDetails(StbDataList& design) {
  std::string interfaces;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next())
    interfaces += quotedItem(port->m_InterfaceInstance);
  std::string kinds;
  for (const GenericRecord& generic : design.m_Generics)
    kinds += quotedItem(genericKindWord(generic.m_Kind));
  std::string localUnpacked;
  for (const GenericRecord& localparam : design.m_Localparams)
    localUnpacked += quotedItem(localparam.m_Unpacked);
  std::string text = "\n# Interfaces, Generic Kinds and Header Localparams\n";
  text += listLine("PortInterface", interfaces);
  text += listLine("GenericKind", kinds);
  text += genericLists("Localparam", design.m_Localparams);
  text += listLine("LocalparamUnpacked", localUnpacked);
  text += "set TotalLocalparams " + std::to_string(design.m_Localparams.size()) + '\n';
  return text;
}

/// The generics, the declared port types, the context and the language, behind everything
/// the script held before them.
std::string designDetails(StbDataList& design) {
  std::string portTypes;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next())
    portTypes += quotedItem(port->m_DeclaredType);

  std::string text = "\n# Generic Definitions\n";
  text += genericLists("Generic", design.m_Generics);
  text += "set TotalGenerics " + std::to_string(design.m_Generics.size()) + '\n';
  text += "\n# Declared Types and Context\n";
  text += listLine("PortType", portTypes);
  appendSetLine(text, "Context", design.m_Context);
  appendSetLine(text, "Language",
                design.m_Language == DesignLanguage::Verilog ? "verilog" : "vhdl");
  return text + svDetails(design);
}

/// The unit's library, the design files the run read, and the unpacked dimensions of the
/// ports and generics, behind the design details. The dimension lists are parallel to
/// PortName and GenericName; they hold "" and 1 where the reader reported nothing.
std::string libraryFilesAndArrays(RunContext& context) {
  ScanExtractor& extractor = context.extractor();
  std::string text = "\n# Library, Design Files and Unpacked Dimensions\n";
  appendSetLine(text, "Library", extractor.selectedLibrary());
  std::string files;
  std::string libraries;
  for (const ScanExtractor::RegisteredFile& file : extractor.files()) {
    files += quotedItem(file.path);
    libraries += quotedItem(file.library);
  }
  text += listLine("DesignFiles", files);
  text += listLine("DesignFileLibraries", libraries);

  StbDataList& design = *context.designData();
  std::string dims;
  std::string counts;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next()) {
    dims += quotedItem(port->m_Unpacked);
    counts += ' ' + std::to_string(port->m_UnpackedCount);
  }
  text += listLine("PortUnpackedDims", dims);
  text += listLine("PortUnpackedCount", counts);

  std::string genericDims;
  for (const GenericRecord& generic : design.m_Generics)
    genericDims += quotedItem(generic.m_Unpacked);
  text += listLine("GenericUnpackedDims", genericDims);
  return text;
}

/// A printer's text as a list item; an item without faithful text is empty, and its reason
/// joins `problems`.
std::string printedItem(const Printed& printed, std::string& problems) {
  if (!printed.problem.empty()) problems += quotedItem(printed.problem);
  return quotedItem(printed.ok() ? std::string_view(printed.text) : std::string_view());
}

/// The port's total bits, its unpacked elements included: 0 for a null range; "" when a range
/// or an unpacked dimension could not be evaluated, for a type whose bits nobody can count (an
/// enumeration, a real), or for an interface port, which has no bits of its own. An array or a
/// record counts every bit of every element and field.
std::string widthItem(const PortRecord& port) {
  const std::optional<PortBits> bits = portTotalBits(port);
  return bits ? ' ' + decimalText(*bits) : std::string(" \"\"");
}

/// The generics and ports as VHDL and as SystemVerilog text, the port widths and the unit's
/// library, behind the design details. The design's own language repeats its declared text.
/// The ports' defaults come last, in the design's language only.
std::string languageDetails(StbDataList& design) {
  const bool vhdl = design.m_Language == DesignLanguage::Vhdl;
  std::string genericTypes[2];
  std::string genericValues[2];
  std::string problems;
  for (const GenericRecord& generic : design.m_Generics) {
    const Printed vhdlType = vhdl ? Printed{generic.m_Type, {}} : vhdlGenericType(generic);
    const Printed vhdlValue =
        vhdl ? Printed{generic.m_Value, {}} : vhdlGenericValue(generic, generic.m_Value);
    const Printed svType = vhdl ? verilogGenericType(generic) : Printed{generic.m_Type, {}};
    const Printed svValue =
        vhdl ? verilogGenericValue(generic, generic.m_Value, true) : Printed{generic.m_Value, {}};
    // A value shares its type's reason; the reason is listed once.
    std::string ignored;
    genericTypes[0] += printedItem(vhdlType, problems);
    genericValues[0] += printedItem(vhdlValue, vhdlType.ok() ? problems : ignored);
    genericTypes[1] += printedItem(svType, problems);
    genericValues[1] += printedItem(svValue, svType.ok() ? problems : ignored);
  }
  std::string portTypes[2];
  std::string portModes[2];
  std::string widths;
  std::string defaults;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next()) {
    const Printed declared{port->m_DeclaredType, {}};
    portTypes[0] += printedItem(vhdl ? declared : vhdlPortType(*port, false), problems);
    const std::optional<PortRecord> actual = ofGivenSubtype(*port);
    portTypes[1] +=
        printedItem(vhdl ? verilogPortType(actual ? *actual : *port, true) : declared, problems);
    const Printed ownMode{std::string(declaredModeWord(*port, design.m_Language)), {}};
    portModes[0] += printedItem(vhdl ? ownMode : vhdlPortMode(*port), problems);
    portModes[1] += printedItem(vhdl ? verilogPortMode(*port) : ownMode, problems);
    widths += widthItem(*port);
    defaults += quotedItem(port->m_Default);
  }
  std::string text = "\n# The Unit in Either Language\n";
  text += listLine("PortWidth", widths);
  text += listLine("VhdlGenericType", genericTypes[0]);
  text += listLine("VhdlGenericValue", genericValues[0]);
  text += listLine("VhdlPortType", portTypes[0]);
  text += listLine("VhdlPortMode", portModes[0]);
  text += listLine("SvGenericType", genericTypes[1]);
  text += listLine("SvGenericValue", genericValues[1]);
  text += listLine("SvPortType", portTypes[1]);
  text += listLine("SvPortMode", portModes[1]);
  text += listLine("TranslationProblems", problems);
  text += listLine("PortDefault", defaults);
  return text;
}

/// The ports of the unit's flat wrapper, after everything else the script defines: each VHDL
/// record port replaced by its fields. A port without a flat form keeps one entry, its name
/// with empty types and width, and its reason joins FlattenProblems, as does the reason a
/// flat port has no text in the other language.
std::string flatDetails(StbDataList& design) {
  const bool vhdl = design.m_Language == DesignLanguage::Vhdl;
  std::string names, formals, dirs, types, widths, vhdlTypes, svTypes, problems;
  auto add = [&](const PortRecord& port, bool refused) {
    names += quotedItem(port.m_Name);
    formals += quotedItem(port.m_Formal.empty() ? port.m_Name : port.m_Formal);
    dirs += quotedItem(std::string(1, port.m_Dir));
    types += quotedItem(refused ? "" : port.m_DeclaredType);
    widths += refused ? " \"\"" : widthItem(port);
    const Printed declared{port.m_DeclaredType, {}};
    vhdlTypes += refused ? quotedItem("")
                         : printedItem(vhdl ? declared : vhdlPortType(port, true), problems);
    svTypes += refused ? quotedItem("")
                       : printedItem(vhdl ? verilogPortType(port, true) : declared, problems);
  };
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next()) {
    if (!port->m_FlattenProblem.empty()) {
      problems +=
          quotedItem("Port " + port->m_Name + " cannot be flattened: " + port->m_FlattenProblem);
      add(*port, true);
    }
    for (const PortRecord& field : port->m_Fields) add(field, false);
    if (port->m_Fields.empty() && port->m_FlattenProblem.empty()) add(*port, false);
  }
  std::string text = "\n# The Flat Form of Record Ports\n";
  text += listLine("FlatPortName", names);
  text += listLine("FlatPortFormal", formals);
  text += listLine("FlatPortDir", dirs);
  text += listLine("FlatPortType", types);
  text += listLine("FlatPortWidth", widths);
  text += listLine("FlatVhdlPortType", vhdlTypes);
  text += listLine("FlatSvPortType", svTypes);
  text += listLine("FlattenProblems", problems);
  return text;
}

/// `word` as one element of a Tcl list, read back byte for byte: as it is when it holds
/// nothing a list gives a meaning to, else with a backslash before each such character.
std::string listWord(std::string_view word) {
  if (word.empty()) return "{}";
  std::string out;
  for (char c : word) {
    // White space of any kind would split the element.
    const size_t space = std::string_view("\n\r\t\v\f").find(c);
    if (space != std::string_view::npos) {
      out += '\\';
      out += "nrtvf"[space];
      continue;
    }
    if (std::string_view(" {}[]$\"\\;").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

/// `range` as a Tcl list: `LEFT to RIGHT` or `LEFT downto RIGHT`; empty when it is not known.
std::string rangeWords(const ScanLayout::Range& range) {
  if (!range.known) return "";
  return std::to_string(range.left) + (range.ascending ? " to " : " downto ") +
         std::to_string(range.right);
}

/// `layout` as a Tcl list: `bit`, `integer BITS`, `vector RANGE`, `array {{RANGE} ...} ELEMENT`,
/// `record TYPE {{FIELD TYPE LAYOUT} ...}` or `unknown REASON`.
std::string layoutWords(const ScanLayout& layout) {
  switch (layout.kind) {
    case ScanLayout::Kind::Bit:
    case ScanLayout::Kind::Boolean:
      return "bit";
    case ScanLayout::Kind::Integer:
      return "integer " + std::to_string(layout.bits);
    case ScanLayout::Kind::Vector:
      if (layout.ranges.empty() || !layout.ranges.front().known) break;
      return "vector " + rangeWords(layout.ranges.front());
    case ScanLayout::Kind::Array: {
      if (layout.parts.empty()) break;
      std::string dims;
      for (const ScanLayout::Range& range : layout.ranges)
        dims += (dims.empty() ? "{" : " {") + rangeWords(range) + '}';
      return "array {" + dims + "} {" + layoutWords(layout.parts.front()) + '}';
    }
    case ScanLayout::Kind::Record: {
      std::string fields;
      for (const ScanLayout& field : layout.parts)
        fields += (fields.empty() ? "{" : " {") + listWord(field.name) + ' ' +
                  listWord(field.type) + " {" + layoutWords(field) + "}}";
      return "record " + listWord(layout.type) + " {" + fields + '}';
    }
    case ScanLayout::Kind::Unknown:
      break;
  }
  return "unknown " + listWord(layout.problem);
}

/// How each port's bits are laid out, after everything else the script defines: the number of
/// elements they are counted in (SystemVerilog unpacked and VHDL array elements; "" when a
/// dimension is not known), the layout itself (`interface` for an interface port) and the
/// literal positions a VHDL enumeration port carries in SystemVerilog.
std::string layoutDetails(StbDataList& design) {
  std::string elements;
  std::string layouts;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next()) {
    const ScanLayout layout = layoutOf(*port);
    const std::optional<BitCount> count = elementCount(layoutElement(layout));
    elements += count ? ' ' + decimalText(*count) : std::string(" \"\"");
    // An interface port's bits are its interface's signals, no bits of the port's own.
    layouts +=
        quotedItem(port->m_Kind == PortTypeKind::Interface ? "interface" : layoutWords(layout));
  }
  std::string text = "\n# The Bits of Each Port\n";
  text += listLine("PortElements", elements);
  text += listLine("PortLayout", layouts);
  // SvPortType writes an enumeration of a VHDL unit as the position of its literal.
  std::string encodings;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next())
    encodings += quotedItem(design.m_Language == DesignLanguage::Vhdl ? positionEncoding(*port)
                                                                      : std::string());
  text += listLine("SvPortEncoding", encodings);
  return text;
}

/// The doc comments, after everything else the script defines.
std::string docDetails(StbDataList& design) {
  design.loadDocs();
  std::string genericDescriptions;
  std::string genericSections;
  // One item per generic, also when no comments could be read.
  for (size_t i = 0; i < design.m_Generics.size(); ++i) {
    const bool known = i < design.m_GenericDocs.size();
    genericDescriptions += quotedItem(known ? design.m_GenericDocs[i].description : "");
    genericSections += quotedItem(known ? design.m_GenericDocs[i].section : "");
  }
  std::string portDescriptions;
  std::string portSections;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next()) {
    portDescriptions += quotedItem(port->m_Doc ? port->m_Doc->description : "");
    portSections += quotedItem(port->m_Doc ? port->m_Doc->section : "");
  }
  std::string text = "\n# Doc Comments\n";
  appendSetLine(text, "UnitDescription", design.m_Description);
  text += listLine("GenericDescription", genericDescriptions);
  text += listLine("GenericSection", genericSections);
  text += listLine("PortDescription", portDescriptions);
  text += listLine("PortSection", portSections);
  return text;
}

/// The bus interfaces, after everything else the script defines: one item per bus in the
/// BusIf lists, whose member lists are Tcl lists themselves, and the bus and logical signal of
/// each port, parallel to PortName.
std::string busDetails(StbDataList& design) {
  std::string names, types, roles, clocks, resets, polarities, logicals, ports;
  for (const BusInterface& bus : design.m_BusInterfaces) {
    names += quotedItem(bus.name);
    types += quotedItem(busTypeWord(bus.type));
    roles += quotedItem(busRoleWord(bus.role));
    clocks += quotedItem(bus.clock);
    resets += quotedItem(bus.reset);
    polarities += quotedItem(bus.reset.empty() ? "" : bus.resetActiveLow ? "low" : "high");
    std::string memberLogicals;
    std::string memberPorts;
    for (const BusMember& member : bus.members) {
      memberLogicals += quotedItem(member.logical);
      memberPorts += quotedItem(member.port);
    }
    logicals += " [ list " + memberLogicals + " ]";
    ports += " [ list " + memberPorts + " ]";
  }
  std::string portBuses;
  std::string portLogicals;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next()) {
    portBuses += quotedItem(port->m_BusIf);
    portLogicals += quotedItem(port->m_Logical);
  }
  std::string text = "\n# Bus Interfaces\n";
  const std::pair<std::string_view, const std::string*> busLists[] = {
      {"BusIfName", &names},       {"BusIfType", &types},   {"BusIfRole", &roles},
      {"BusIfClock", &clocks},     {"BusIfReset", &resets}, {"BusIfResetPolarity", &polarities},
      {"BusIfLogical", &logicals}, {"BusIfPorts", &ports}};
  for (const auto& [variable, items] : busLists) text += listLine(variable, *items);
  text += "set TotalBusIfs " + std::to_string(design.m_BusInterfaces.size()) + '\n';
  text += listLine("PortBusIf", portBuses);
  text += listLine("PortLogical", portLogicals);
  return text;
}

/// " [ list  [ list L R ] ... ]": a list of dimensions as one list item.
std::string dimensionsItem(const std::vector<std::pair<int64_t, int64_t>>& dims) {
  std::string items;
  for (const auto& [left, right] : dims)
    items += " [ list " + std::to_string(left) + ' ' + std::to_string(right) + " ]";
  return " [ list " + items + " ]";
}

/// Signedness and the evaluated dimensions of each port, parallel to PortName, last.
std::string dimensionDetails(StbDataList& design) {
  std::string signs;
  std::string packed;
  std::string unpacked;
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next()) {
    signs += port->m_Signed ? " 1" : " 0";
    packed += dimensionsItem(port->m_PackedDims);
    unpacked += dimensionsItem(port->m_UnpackedBounds);
  }
  std::string text = "\n# Signedness and Dimensions\n";
  text += listLine("PortSigned", signs);
  text += listLine("PortPackedDims", packed);
  text += listLine("PortUnpackedBounds", unpacked);
  return text;
}

/// The output's name as the script opens it: "-" means standard output, which the script
/// shell shares with this program (see runTclGenerator).
std::string_view scriptOutputName(const RunContext& context) {
  return context.outputFileName().view() == "-" ? "/dev/stdout" : context.outputFileName().view();
}

/// For an output that is one of pinforge's own standard streams: opening it by name would
/// start a new file description at offset 0, which truncates a redirected file and writes over
/// what came before, so `open $OutputFileName` gives the channel the script shell inherited
/// instead (CHANNEL below), and closing that channel only flushes it.
constexpr std::string_view kStandardStreamChannel = R"(
# Output Channel
namespace eval ::pinforge {}
rename ::open ::pinforge::open
rename ::close ::pinforge::close
proc ::open {name args} {
  if {$name eq $::OutputFileName} {return CHANNEL}
  return [uplevel 1 [list ::pinforge::open $name {*}$args]]
}
proc ::close {channel args} {
  if {$channel eq "CHANNEL" && [llength $args] == 0} {return [flush $channel]}
  return [uplevel 1 [list ::pinforge::close $channel {*}$args]]
}
)";

std::string standardStreamChannel(const RunContext& context) {
  Host::StringBase text(kStandardStreamChannel);
  text.Replace("CHANNEL", context.outputStandardStream() == 2 ? "stderr" : "stdout", 0);
  return text.str();
}

}  // namespace

std::string tclDriverScriptHead(RunContext& context) {
  std::string script =
      "# This file drives input variables to the tcl template file\n"
      "#   given below in the \"source\" command.\n";
  appendSetLine(script, "ModuleName", context.moduleName().view());
  appendSetLine(script, "ProjectName", context.projectName().view());
  appendSetLine(script, "ProjectFile", context.projectFileName().view());
  appendSetLine(script, "ProjectName", context.projectName().view());
  appendSetLine(script, "OutputFileName", scriptOutputName(context));
  appendSetLine(script, "InputFileName", context.inputFileName().view());
  appendSetLine(script, "TemplateFileName", context.templateFileName().view());
  appendSetLine(script, "ErrorFileName", context.errorFileName().view());
  appendSetLine(script, "LibLocation", context.libLocation().view());
  script += "\n# Port Definitions\n";

  std::string names;
  std::string lefts;
  std::string rights;
  std::string dirs;
  int32_t count = 0;
  StbDataList& ports = *context.designData();
  for (PortRecord* port = ports.first(); ports.hasCurrent(); port = ports.next()) {
    names += quotedItem(port->m_Name);
    lefts += boundItem(*port, port->m_Left);
    rights += boundItem(*port, port->m_Right);
    dirs += " \"";
    dirs += port->m_Dir;
    dirs += '"';
    ++count;
  }
  script += listLine("PortName", names);
  script += listLine("LeftRange", lefts);
  script += listLine("RightRange", rights);
  script += listLine("PortDir", dirs);
  script += "set TotalPorts " + std::to_string(count) + '\n';
  script += designDetails(ports) + libraryFilesAndArrays(context) + docDetails(ports) +
            languageDetails(ports) + flatDetails(ports) + busDetails(ports) +
            dimensionDetails(ports) + layoutDetails(ports);
  if (context.outputStandardStream() != 0) script += standardStreamChannel(context);
  return script;
}
