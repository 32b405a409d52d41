// Builds the --describe document from the design data the template runs see, so it holds the
// same values a ports_json output holds for the unit.
#include "describe_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/bus_interface.h"
#include "data/port_layout.h"
#include "design_flow.h"
#include "message_lines.h"
#include "pinforge/ascii.h"
#include "port_width.h"
#include "run_context.h"
#include "run_switches.h"

namespace {

/// The length of the valid UTF-8 sequence at the start of `text`; 0 when there is none.
size_t utf8Length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the lead byte without checking the size, so `text` must not be empty; jsonString only
  // calls this while bytes remain.
  const unsigned char lead = byte(0);
  // ASCII is one byte. Lead bytes 0x80 to 0xc1 and 0xf5 to 0xff match no branch below, so length
  // stays 0 and they count as invalid.
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // Limits on the second byte reject overlong three-byte forms after 0xe0 and the UTF-16
    // surrogate range after 0xed.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    // After 0xf0 this rejects overlong four-byte forms; after 0xf4 it rejects code points above
    // U+10FFFF.
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  }
  // Length is tested first and the size next, so byte(1) is read only when a full sequence fits.
  // For example, c3 a9 gives 2, while a lone c3 at the end gives 0.
  if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  return length;
}

std::string hexByte(const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

/// A JSON member `"key": value` with its leading separator.
std::string member(std::string_view key, const std::string& value, bool first = false) {
  // Only the first member of an object omits the ", " separator. For example, member("left", "3",
  // true) gives "left": 3 in quotes as JSON expects.
  return (first ? "\"" : ", \"") + std::string(key) + "\": " + value;
}

std::string number(int64_t value) { return std::to_string(value); }

// A line of 0 or less means no source position is known, and callers pass 0 for that.
std::string lineValue(int line) { return line > 0 ? std::to_string(line) : "null"; }

/// The bounds ports_json writes: single-bit ports and unknown ranges have none, and an unranged
/// VHDL integer (natural, positive) or Verilog integer is as wide as its type.
std::optional<std::pair<int64_t, int64_t>> boundsOf(const PortRecord& port, bool vhdl) {
  if (port.isRangeUnknown()) return std::nullopt;
  // Any bound other than -1 counts as a range of its own and is returned unchanged.
  if (port.m_Left != -1 || port.m_Right != -1) return std::make_pair(port.m_Left, port.m_Right);
  // VHDL names are case-insensitive, so only VHDL type text is lowered before comparing.
  const std::string type = vhdl ? asciiLowered(port.m_DeclaredType) : port.m_DeclaredType;
  if (type == "integer") return std::make_pair(int64_t{31}, int64_t{0});
  // natural and positive cover 0 to 2^31-1, which needs 31 bits: 30 downto 0.
  if (vhdl && (type == "natural" || type == "positive"))
    return std::make_pair(int64_t{30}, int64_t{0});
  return std::nullopt;
}

const char* directionWord(char letter) {
  // Every letter other than 'I' and 'B', including 'O' and 'N', is written as "out".
  return letter == 'I' ? "in" : letter == 'B' ? "inout" : "out";
}

/// An array of dimension objects.
std::string dimensionsJson(const std::vector<std::pair<int64_t, int64_t>>& dims) {
  std::string text;
  // For example, {{7, 0}} gives [{"left": 7, "right": 0}], and no dimensions give [].
  for (const auto& [left, right] : dims)
    text += (text.empty() ? "{" : ", {") + member("left", number(left), true) +
            member("right", number(right)) + "}";
  return "[" + text + "]";
}

/// A layout as the Tcl templates name its kind: a vector or an array whose shape is not known
/// counts as unknown there.
ScanLayout::Kind wordKind(const ScanLayout& layout) {
  switch (layout.kind) {
    case ScanLayout::Kind::Boolean:
      return ScanLayout::Kind::Bit;
    case ScanLayout::Kind::Vector:
      // A vector whose first range was not evaluated is reported as Unknown, as is an array
      // without parts.
      return layout.ranges.empty() || !layout.ranges.front().known ? ScanLayout::Kind::Unknown
                                                                   : layout.kind;
    case ScanLayout::Kind::Array:
      return layout.parts.empty() ? ScanLayout::Kind::Unknown : layout.kind;
    default:
      return layout.kind;
  }
}

std::string countText(std::optional<PortBits> count) {
  return count ? decimalText(*count) : std::string("null");
}

/// What ports_json writes of a port's bits: the bounds and width of one element, the number of
/// elements, and the packed and unpacked dimensions, counted as that template counts them.
struct PortShape {
  std::string left = "null";
  std::string right = "null";
  std::string width;
  std::string elements;
  std::string packed;
  std::string unpacked;
};

PortShape portShape(const PortRecord& port, bool vhdl) {
  using Kind = ScanLayout::Kind;
  const bool interfacePort = port.m_Kind == PortTypeKind::Interface;
  const ScanLayout layout = layoutOf(port);
  const LayoutElement element = layoutElement(layout);
  // An interface port's bits are its interface's signals: none that a shape describes.
  const Kind kind = interfacePort ? Kind::Unknown : wordKind(layout);
  const Kind elementKind = interfacePort ? Kind::Unknown : wordKind(*element.element);
  PortShape shape;
  // The bits of one element, and their bounds.
  std::optional<PortBits> width = portTotalBits(port);
  // Type-wide means the port has a known range but no bounds of its own (-1/-1), so its width
  // comes from its type.
  const bool typeWide = !port.isRangeUnknown() && port.m_Left == -1 && port.m_Right == -1;
  // This scales the width by the type's bit count. For a VHDL natural, boundsOf gives 30..0, so
  // the factor is 30 - 0 + 1 = 31.
  if (width && kind == Kind::Integer && typeWide)
    if (const auto bounds = boundsOf(port, vhdl))
      *width *= static_cast<PortBits>(std::max(bounds->first, bounds->second) -
                                      std::min(bounds->first, bounds->second)) +
                1;
  // For arrays and records, width is the bits of one element, not of the whole port.
  if (kind == Kind::Array || kind == Kind::Record) width = layoutBits(*element.element);
  std::optional<std::pair<int64_t, int64_t>> bounds;
  if (kind == Kind::Integer) {
    // A type-wide integer whose type boundsOf does not know is written as -1/-1.
    bounds = typeWide ? boundsOf(port, vhdl).value_or(std::make_pair(int64_t{-1}, int64_t{-1}))
                      : std::make_pair(port.m_Left, port.m_Right);
    // An unknown range writes null bounds, even though the branch above filled them.
    if (port.isRangeUnknown()) bounds.reset();
  } else if (elementKind == Kind::Vector) {
    bounds =
        std::make_pair(element.element->ranges.front().left, element.element->ranges.front().right);
  } else if (elementKind == Kind::Integer) {
    // An integer element of 32 bits gets the bounds 31..0.
    bounds = std::make_pair(static_cast<int64_t>(element.element->bits) - 1, int64_t{0});
  }
  if (bounds) {
    shape.left = number(bounds->first);
    shape.right = number(bounds->second);
  }
  shape.width = countText(width);
  const std::optional<PortBits> elements = elementCount(element);
  shape.elements = countText(elements);
  // A null dimension leaves no element: one element of no bits, as the schema counts it.
  if (elements && *elements == 0) {
    shape.elements = "1";
    shape.width = "0";
  }
  // The dimensions of one element: those the reader gives when the bounds flatten several,
  // else the element's own bounds; a record's bits count as one dimension, as a packed
  // struct's do.
  std::vector<std::pair<int64_t, int64_t>> packed = port.m_PackedDims;
  // Without dimensions from the reader, the element's bounds, if any, form the single packed
  // dimension.
  if (packed.empty() && bounds) packed.push_back(*bounds);
  // Reaching this line with a width other than "null" or "0" means width holds a value. A 24-bit
  // record then gives the packed dimension 23..0.
  if (elementKind == Kind::Record && shape.width != "null" && shape.width != "0")
    packed = {{static_cast<int64_t>(*width) - 1, 0}};
  // Packed dimensions are null whenever the width is.
  shape.packed = shape.width == "null" ? "null" : dimensionsJson(packed);
  if (kind == Kind::Array) {
    std::vector<std::pair<int64_t, int64_t>> dims;
    for (const ScanLayout::Range& range : element.dims) dims.emplace_back(range.left, range.right);
    const bool known = std::all_of(element.dims.begin(), element.dims.end(),
                                   [](const ScanLayout::Range& range) { return range.known; });
    // If any dimension was not evaluated, the whole list becomes null rather than partial.
    shape.unpacked = known ? dimensionsJson(dims) : "null";
  } else {
    // Dimensions that were written but not evaluated give null. A port without any gives [].
    const bool unknown = !port.m_Unpacked.empty() && port.m_UnpackedBounds.empty();
    shape.unpacked = unknown ? "null" : dimensionsJson(port.m_UnpackedBounds);
  }
  return shape;
}

/// The members ports_json adds to the base ones: signedness, the evaluated dimensions and, for
/// an interface port, its interface and modport.
std::string portDetails(const PortRecord& port, const PortShape& shape) {
  std::string text = member("signed", port.m_Signed ? "true" : "false");
  text += member("packedDimensions", shape.packed);
  text += member("unpackedDimensions", shape.unpacked);
  const std::string& type = port.m_DeclaredType;
  // Only interface ports carry the interface and modport members.
  if (port.m_InterfaceInstance.empty() && type != "interface" && !type.starts_with("interface."))
    return text;
  // For example, "bus_if.master" gives interface "bus_if" and modport "master", while a bare
  // "interface" gives empty text for both.
  const size_t dot = type.find('.');
  const std::string name = type.substr(0, dot);
  text += member("interface", jsonString(name == "interface" ? std::string() : name));
  return text + member("modport", jsonString(dot == std::string::npos ? "" : type.substr(dot + 1)));
}

std::string optionalText(std::string_view key, const std::string& text) {
  // Empty text omits the member entirely instead of writing "".
  return text.empty() ? std::string() : member(key, jsonString(text));
}

std::string genericsJson(const StbDataList& design, const std::vector<ScanGeneric>& scanned,
                         const std::string& unitFile) {
  std::string text;
  for (size_t i = 0; i < design.m_Generics.size(); ++i) {
    const GenericRecord& generic = design.m_Generics[i];
    // Scanned generics are paired with design generics by index. A generic past the scanned list
    // falls back to the unit's file and a null line.
    const ScanGeneric* found = i < scanned.size() ? &scanned[i] : nullptr;
    text += i == 0 ? "\n" : ",\n";
    text += "    {" + member("name", jsonString(generic.m_Name), true);
    text += member("type", jsonString(generic.m_Type));
    text += member("default", jsonString(generic.m_Default));
    text += member("value", jsonString(generic.m_Value));
    text += member("unpacked", jsonString(generic.m_Unpacked));
    // Docs are present only after loadDocs, so this index check skips them otherwise.
    if (i < design.m_GenericDocs.size())
      text += optionalText("description", design.m_GenericDocs[i].description);
    const std::string file = found && !found->sourceFile.empty() ? found->sourceFile : unitFile;
    text += member("file", jsonString(file));
    text += member("line", lineValue(found ? found->sourceLine : 0)) + "}";
  }
  return text.empty() ? "[]" : "[" + text + "\n  ]";
}

std::string portsJson(StbDataList& design, const ScanPortList& scanned,
                      const std::string& unitFile) {
  const bool vhdl = design.m_Language == DesignLanguage::Vhdl;
  std::string text;
  // The design ports and the scanned ports are walked in step. The i-th record is matched with the
  // i-th scanned port.
  const ScanPort* source = scanned.firstPort();
  // first() and next() move the list's own cursor, which is why `design` is taken as non-const.
  for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next()) {
    const PortShape shape = portShape(*port, vhdl);
    text += text.empty() ? "\n" : ",\n";
    text += "    {" + member("name", jsonString(port->m_Name), true);
    text += member("direction", jsonString(directionWord(port->m_Dir)));
    text += member("type", jsonString(port->m_DeclaredType));
    text += member("left", shape.left);
    text += member("right", shape.right);
    text += member("width", shape.width);
    text += member("unpacked", jsonString(port->m_Unpacked));
    text += member("elements", shape.elements);
    text += portDetails(*port, shape);
    if (port->m_Doc != nullptr) {
      text += optionalText("description", port->m_Doc->description);
      text += optionalText("section", port->m_Doc->section);
    }
    const std::string file =
        source && !source->sourceFile().empty() ? source->sourceFile() : unitFile;
    text += member("file", jsonString(file));
    text += member("line", lineValue(source ? source->sourceLine() : 0)) + "}";
    // Once the scanned ports run out, `source` stays null, and later ports get the unit's file and
    // a null line.
    if (source) source = scanned.nextPort(source);
  }
  return text.empty() ? "[]" : "[" + text + "\n  ]";
}

std::string textOrNull(const std::string& text) { return text.empty() ? "null" : jsonString(text); }

std::string busesJson(const StbDataList& design) {
  std::string text;
  for (const BusInterface& bus : design.m_BusInterfaces) {
    std::string members;
    for (const BusMember& port : bus.members)
      members += (members.empty() ? "{" : ", {") +
                 member("logical", jsonString(port.logical), true) +
                 member("physical", jsonString(port.port)) + "}";
    text += text.empty() ? "\n" : ",\n";
    text += "    {" + member("name", jsonString(bus.name), true);
    text += member("type", jsonString(busTypeWord(bus.type)));
    text += member("role", jsonString(busRoleWord(bus.role)));
    // Empty clock or reset names are written as null rather than "".
    text += member("clock", textOrNull(bus.clock));
    text += member("reset", textOrNull(bus.reset));
    text += member("ports", "[" + members + "]") + "}";
  }
  return text.empty() ? "[]" : "[" + text + "\n  ]";
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8Length(text.substr(at));
    const auto byte = static_cast<unsigned char>(text[at]);
    // A byte that starts no valid sequence, such as a lone 0xff, becomes the text \xFF. Its
    // backslash is itself escaped, so the JSON stays valid.
    if (length == 0) {
      out += hexByte("\\\\x%02X", byte);
      ++at;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += text[at];
    } else if (byte < 0x20 || byte == 0x7f) {
      out += hexByte("\\u%04x", byte);
    } else {
      // A valid multibyte sequence is copied whole, and `at` then skips all of its bytes.
      out.append(text, at, length);
    }
    at += length;
  }
  return out + '"';
}

std::string describeJson(RunContext& context) {
  StbDataList& design = *context.designData();
  // This must run before genericsJson and portsJson read m_GenericDocs and each port's m_Doc.
  // Later calls do nothing.
  design.loadDocs();
  ScanExtractor& extractor = context.extractor();
  const auto [unitFile, unitLine] = extractor.unitLocation();
  std::string files;
  for (const ScanExtractor::RegisteredFile& file : extractor.files())
    files += (files.empty() ? "" : ", ") + jsonString(file.path);
  std::string text = "{\n";
  text += "  \"schema\": \"urn:pinforge:schema:describe:2\",\n";
  text += "  \"schemaVersion\": 2,\n";
  text += "  \"unit\": " + jsonString(context.moduleName().view()) + ",\n";
  text += "  \"library\": " + jsonString(extractor.selectedLibrary()) + ",\n";
  text += "  \"language\": ";
  text += design.m_Language == DesignLanguage::Verilog ? "\"verilog\",\n" : "\"vhdl\",\n";
  text += "  \"context\": " + jsonString(design.m_Context) + ",\n";
  // The description member appears only when the docs gave one.
  if (!design.m_Description.empty())
    text += "  \"description\": " + jsonString(design.m_Description) + ",\n";
  text += "  \"file\": " + jsonString(unitFile) + ",\n";
  text += "  \"line\": " + lineValue(unitLine) + ",\n";
  text += "  \"files\": [" + files + "],\n";
  text += "  \"generics\": " + genericsJson(design, extractor.getGenerics(), unitFile) + ",\n";
  text += "  \"ports\": " + portsJson(design, *extractor.getPorts(), unitFile) + ",\n";
  text += "  \"buses\": " + busesJson(design) + "\n";
  return text + "}\n";
}

int runDescribe(RunContext& context, const UT_CMDARGS& parser, std::FILE* messageStream) {
  // -module is applied before the missing-name check, so naming it on the command line satisfies
  // that check.
  if (const UT_CMDSWINFO* module = parser.getsw("-module", 0))
    context.setModuleName(module->getargtxt(0));
  std::string missing;
  // Both missing names are collected first, so a single usage message reports all of them.
  if (context.inputFileName().Compare(kUndefinedName, 0) == 0)
    missing += "pinforge: missing -lib <libname> {<vhdfile>}\n";
  if (context.moduleName().Compare(kUndefinedName, 0) == 0)
    missing += "pinforge: missing -module <module_name>\n";
  if (!missing.empty()) {
    writeText(messageStream, missing + "Usage: " + kUsageText + "\n");
    writeCompletionLine(context, true);
    return 1;
  }
  context.setDebugMode(parser.findsw("-a"));
  if (const UT_CMDSWINFO* project = parser.getsw("-prj", 0))
    context.setProjectName(project->getargtxt(0));
  // Short-circuit order matters: the unit is described only after the scan settings were read.
  // Errors counted by either the context or the extractor also fail the run.
  bool failed = !readScanSettings(context, parser) || !describeDesignUnit(context) ||
                context.hasErrors() || context.extractor().errorCount() > 0;
  if (!failed) {
    writeText(stdout, describeJson(context));
    // A failed flush or a stream error fails the run even though the document was written.
    failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  }
  // closeErrorFile is evaluated first, so it runs whether or not the run already failed.
  failed = !context.closeErrorFile() || failed;
  writeCompletionLine(context, failed);
  // The exit status is 1 on any failure and 0 on success.
  return failed ? 1 : 0;
}
