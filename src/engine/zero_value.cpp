// A value that clears every bit of a port, written after the layout of its type: VHDL needs an
// aggregate that follows each dimension and field (a matrix takes `others` once per dimension,
// an array of records a record aggregate per element); SystemVerilog fills any packed value
// with '0 and an unpacked one with a default pattern.
#include <string>

#include "engine/language_printer.h"

namespace {

/// The VHDL value of `layout` with every bit '0'; empty when a part has none.
std::string vhdlZero(const ScanLayout& layout) {
  switch (layout.kind) {
    case ScanLayout::Kind::Bit:
      return "'0'";
    case ScanLayout::Kind::Boolean:
      return "false";
    case ScanLayout::Kind::Integer: {
      // The type's own values decide: `positive` or `range 1 to 7` holds no 0.
      const ScanLayout::Range& values = layout.ranges.front();
      const int64_t low = values.ascending ? values.left : values.right;
      const int64_t high = values.ascending ? values.right : values.left;
      return low <= 0 && high >= 0 ? "0" : "";
    }
    case ScanLayout::Kind::Vector:
      return "(others => '0')";
    case ScanLayout::Kind::Array: {
      std::string value = layout.parts.empty() ? "" : vhdlZero(layout.parts.front());
      if (value.empty()) return "";
      for (size_t dimension = 0; dimension < layout.ranges.size(); ++dimension)
        value = "(others => " + value + ")";
      return value;
    }
    case ScanLayout::Kind::Record: {
      std::string value;
      for (const ScanLayout& field : layout.parts) {
        const std::string part = vhdlZero(field);
        if (part.empty()) return "";
        value += (value.empty() ? "(" : ", ") + field.name + " => " + part;
      }
      return value.empty() ? "" : value + ")";
    }
    case ScanLayout::Kind::Unknown:
      break;
  }
  return "";
}

/// True for a layout that is bits and nothing else: a bit, a vector or an integer.
bool isPacked(const ScanLayout& layout) {
  return layout.kind == ScanLayout::Kind::Bit || layout.kind == ScanLayout::Kind::Vector ||
         layout.kind == ScanLayout::Kind::Integer;
}

}  // namespace

std::string zeroValue(const PortRecord& port, DesignLanguage design, OutputLanguage output) {
  const ScanLayout layout = layoutOf(port);
  const bool vhdl = output == OutputLanguage::Vhdl ||
                    (output == OutputLanguage::Design && design == DesignLanguage::Vhdl);
  if (vhdl) {
    // A Verilog port is a std_logic or a std_logic_vector in VHDL, an integer too.
    if (design == DesignLanguage::Verilog)
      return !isPacked(layout)                      ? ""
             : layout.kind == ScanLayout::Kind::Bit ? "'0'"
                                                    : "(others => '0')";
    return vhdlZero(layout);
  }
  const bool systemVerilog =
      output == OutputLanguage::SystemVerilog ||
      (output == OutputLanguage::Design && design == DesignLanguage::Verilog);
  if (isPacked(layout)) return systemVerilog ? "'0" : "0";
  // An unpacked array of packed elements; Verilog has no pattern for it.
  const LayoutElement element = layoutElement(layout);
  if (!systemVerilog || element.dims.empty() || !isPacked(*element.element)) return "";
  return "'{default: '0}";
}
