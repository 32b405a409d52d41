// Verilog and SystemVerilog text of a VHDL unit: std_logic and std_ulogic become a scalar net,
// std_logic_vector, unsigned and signed a packed vector (signed kept), and VHDL literals
// sized Verilog literals.
#include <cstdint>
#include <optional>

#include "engine/hdl_literal.h"
#include "engine/language_printer.h"
#include "pinforge/ascii.h"
#include "pinforge/vhdl_signed.h"

namespace {

/// What a generic becomes as a Verilog parameter.
struct ParameterShape {
  enum class Kind { Integer, Vector, Bit, Real, String, Time } kind = Kind::Integer;
  bool isSigned = false;
  bool ascending = false;
  LiteralRange range;
  bool rangeKnown = false;
  std::string problem;
};

/// The type mark a VHDL type text starts with, lower case, without a library or package
/// prefix (`ieee.numeric_std.unsigned(7 downto 0)` gives `unsigned`).
std::string typeMark(std::string_view type) {
  const size_t end = type.find_first_of(" (");
  std::string mark = asciiLowered(type.substr(0, end));
  const size_t dot = mark.rfind('.');
  return dot == std::string::npos ? mark : mark.substr(dot + 1);
}

Printed refusedGeneric(const GenericRecord& generic, std::string_view why) {
  return refusedIn("Verilog", "Generic", generic.m_Name, why);
}

Printed refusedPort(const PortRecord& port, std::string_view why) {
  return refusedIn("Verilog", "Port", port.m_Name, why);
}

bool isVectorMark(std::string_view mark) {
  return mark == "std_logic_vector" || mark == "std_ulogic_vector" || mark == "bit_vector" ||
         mark == "unsigned" || mark == "signed" || mark == "unresolved_signed" ||
         mark == "unresolved_unsigned" || mark == "u_signed" || mark == "u_unsigned";
}

bool isBitMark(std::string_view mark) {
  return mark == "std_logic" || mark == "std_ulogic" || mark == "bit";
}

std::string_view genericKindName(GenericKind kind) {
  switch (kind) {
    case GenericKind::Type:
      return "type";
    case GenericKind::Package:
      return "package";
    default:
      return "subprogram";
  }
}

ParameterShape parameterShapeOf(const GenericRecord& generic) {
  ParameterShape shape;
  if (generic.m_Kind != GenericKind::Constant) {
    shape.problem = "it is a VHDL-2008 generic " + std::string(genericKindName(generic.m_Kind)) +
                    ", which a Verilog parameter cannot carry";
    return shape;
  }
  const std::string mark = typeMark(generic.m_Type);
  if (mark == "integer" || mark == "natural" || mark == "positive") return shape;
  if (mark == "real") {
    shape.kind = ParameterShape::Kind::Real;
  } else if (mark == "time" || mark == "delay_length") {
    shape.kind = ParameterShape::Kind::Time;
  } else if (mark == "string") {
    shape.kind = ParameterShape::Kind::String;
  } else if (mark == "boolean" || isBitMark(mark)) {
    shape.kind = ParameterShape::Kind::Bit;
  } else if (isVectorMark(mark)) {
    shape.kind = ParameterShape::Kind::Vector;
    shape.isSigned = isSignedVhdlArrayName(mark);
    if (const std::optional<LiteralRange> range =
            vhdlConstraintRange(generic.m_Type, shape.ascending)) {
      shape.range = *range;
      shape.rangeKnown = true;
    }
  } else if (const HdlLiteral literal = parseVhdlLiteral(generic.m_Value);
             literal.kind == HdlLiteral::Kind::Physical) {
    shape.problem = "its physical value " + generic.m_Value + " has no Verilog form";
  } else if (literal.kind == HdlLiteral::Kind::Bits) {
    // A subtype of a bit or bit-vector type (`sl`, `slv(31 downto 0)`), told by its value: a
    // character literal, or a bit-string literal, which only an array of bits takes.
    shape.kind = literal.character ? ParameterShape::Kind::Bit : ParameterShape::Kind::Vector;
    if (const std::optional<LiteralRange> range =
            vhdlConstraintRange(generic.m_Type, shape.ascending)) {
      shape.range = *range;
      shape.rangeKnown = true;
    }
  } else {
    shape.problem = "its type " + generic.m_Type + " has no Verilog equivalent";
  }
  return shape;
}

char verilogBit(char bit) {
  switch (bit) {
    case '0':
    case 'l':
      return '0';
    case '1':
    case 'h':
      return '1';
    case 'z':
      return 'z';
    default:
      return 'x';
  }
}

/// A sized literal of `bits`, in hexadecimal when written so and the width allows.
std::string sizedLiteral(const std::string& bits, char base) {
  std::string text = std::to_string(bits.size());
  if (base == 'h' && bits.size() % 4 == 0 && bits.find_first_not_of("01") == std::string::npos) {
    text += "'h";
    for (size_t i = 0; i < bits.size(); i += 4) {
      int digit = 0;
      for (size_t j = 0; j < 4; ++j) digit = digit * 2 + (bits[i + j] == '1' ? 1 : 0);
      text += "0123456789ABCDEF"[digit];
    }
    return text;
  }
  text += "'b";
  for (char bit : bits) text += verilogBit(bit);
  return text;
}

/// The bits of a string literal for a vector type ("0101"); nothing when a character is no bit.
std::optional<std::string> stringBits(const std::string& text) {
  std::string bits;
  for (char c : asciiLowered(text)) {
    if (std::string_view("01xzuwlh-").find(c) == std::string_view::npos) return std::nullopt;
    bits += c;
  }
  if (bits.empty()) return std::nullopt;
  return bits;
}

/// A VHDL time value (`10 ns`) as a SystemVerilog time literal (`10ns`); Verilog has none.
Printed timeLiteral(const GenericRecord& generic, std::string_view value, const HdlLiteral& literal,
                    bool systemVerilog) {
  const size_t blank = literal.text.find(' ');
  const std::string number = literal.text.substr(0, blank);
  std::string unit = asciiLowered(literal.text.substr(blank + 1));
  if (unit == "sec") unit = "s";
  const bool known =
      unit == "fs" || unit == "ps" || unit == "ns" || unit == "us" || unit == "ms" || unit == "s";
  if (literal.kind != HdlLiteral::Kind::Physical || !known ||
      number.find_first_of("eE_") != std::string::npos)
    return refusedGeneric(
        generic, "its value " + std::string(value) + " is no time literal SystemVerilog can take");
  if (!systemVerilog)
    return refusedGeneric(generic,
                          "its time value " + literal.text +
                              " needs a SystemVerilog time literal (@SET lang=systemverilog@)");
  Printed printed;
  printed.text = number + unit;
  return printed;
}

std::string rangeText(int64_t left, int64_t right) {
  return "[" + std::to_string(left) + ":" + std::to_string(right) + "]";
}

/// The SystemVerilog type a VHDL subtype given to a generic type stands for, written as the
/// ports of that subtype are: a bit as `logic`, a vector with its bounds, an integer as 32
/// signed bits.
Printed typeParameterValue(const GenericRecord& generic, std::string_view value,
                           bool systemVerilog) {
  if (!systemVerilog)
    return refusedGeneric(
        generic,
        "it is a VHDL-2008 generic type, which needs a SystemVerilog type parameter "
        "(@SET lang=systemverilog@)");
  const std::string mark = typeMark(value);
  const bool constrained = value.find('(') != std::string_view::npos;
  const bool ranged = asciiLowered(value).find(" range ") != std::string::npos;
  Printed printed;
  if ((isBitMark(mark) || mark == "boolean") && !constrained && !ranged) {
    printed.text = "logic";
  } else if ((mark == "integer" || mark == "natural" || mark == "positive") && !constrained) {
    printed.text = "logic signed [31:0]";
  } else if (bool ascending = false; isVectorMark(mark)) {
    const std::optional<LiteralRange> range = vhdlConstraintRange(value, ascending);
    if (!range || range->width(ascending) == 0)
      return refusedGeneric(generic, "its subtype " + std::string(value) +
                                         " has no range of literal bounds to write in Verilog");
    printed.text = std::string(isSignedVhdlArrayName(mark) ? "logic signed " : "logic ") +
                   rangeText(range->left, range->right);
  } else {
    return refusedGeneric(generic,
                          "its subtype " + std::string(value) +
                              " has no Verilog type; give a bit, vector or integer subtype");
  }
  return printed;
}

}  // namespace

Printed verilogGenericType(const GenericRecord& generic) {
  // A generic type with a subtype to stand for is a type parameter; without one it cannot be
  // written at all, which parameterShapeOf says.
  if (generic.m_Kind == GenericKind::Type && !generic.m_Value.empty()) {
    Printed printed;
    printed.text = "type";
    return printed;
  }
  const ParameterShape shape = parameterShapeOf(generic);
  if (!shape.problem.empty()) return refusedGeneric(generic, shape.problem);
  Printed printed;
  switch (shape.kind) {
    case ParameterShape::Kind::Integer:
      printed.text = "integer";
      break;
    case ParameterShape::Kind::Real:
      printed.text = "real";
      break;
    case ParameterShape::Kind::Time:
      printed.text = "realtime";
      break;
    case ParameterShape::Kind::Vector: {
      printed.text = shape.isSigned ? "signed " : "";
      if (shape.rangeKnown) {
        printed.text += rangeText(shape.range.left, shape.range.right);
        break;
      }
      const HdlLiteral literal = parseVhdlLiteral(generic.m_Value);
      std::optional<std::string> bits;
      if (literal.kind == HdlLiteral::Kind::Bits) bits = literal.bits;
      if (literal.kind == HdlLiteral::Kind::String) bits = stringBits(literal.text);
      if (!bits)
        return refusedGeneric(generic,
                              "the range of its type " + generic.m_Type +
                                  " is not a number, and its value does not give its width");
      // A value of an unconstrained vector type takes the range of its index subtype from
      // the left bound on: 0 to N-1, natural indexing them all. Declared so, index 0 is the
      // leftmost bit in both languages, as a mixed-language simulator connects them. A
      // constraint the reader could not evaluate, or a subtype of the design's own, is taken
      // to run downward, as nearly all do.
      const int64_t last = static_cast<int64_t>(bits->size()) - 1;
      const bool unconstrained =
          isVectorMark(typeMark(generic.m_Type)) && generic.m_Type.find('(') == std::string::npos;
      printed.text += unconstrained ? rangeText(0, last) : rangeText(last, 0);
      break;
    }
    case ParameterShape::Kind::Bit:
    case ParameterShape::Kind::String:
      break;
  }
  return printed;
}

Printed verilogGenericValue(const GenericRecord& generic, std::string_view value,
                            bool systemVerilog) {
  if (generic.m_Kind == GenericKind::Type && !value.empty())
    return typeParameterValue(generic, value, systemVerilog);
  const ParameterShape shape = parameterShapeOf(generic);
  if (!shape.problem.empty()) return refusedGeneric(generic, shape.problem);
  if (value.empty())
    return refusedGeneric(generic, "it has neither a default nor a -g value; give one with -g " +
                                       generic.m_Name + "=VALUE");
  const HdlLiteral literal = parseVhdlLiteral(value);
  if (shape.kind == ParameterShape::Kind::Time)
    return timeLiteral(generic, value, literal, systemVerilog);
  if (literal.kind == HdlLiteral::Kind::Physical)
    return refusedGeneric(generic,
                          "its physical value " + std::string(value) + " has no Verilog form");
  const std::string why = "its value " + std::string(value) + " is not a literal Verilog can take";
  Printed printed;
  switch (shape.kind) {
    case ParameterShape::Kind::Integer: {
      const std::optional<int64_t> number =
          literal.kind == HdlLiteral::Kind::Integer ? integerValue(literal.text) : std::nullopt;
      if (!number) return refusedGeneric(generic, why);
      if (*number <= INT32_MAX && *number >= INT32_MIN) {
        printed.text = literal.text;
      } else {
        const std::string magnitude =
            literal.text[0] == '-' ? literal.text.substr(1) : literal.text;
        printed.text = (literal.text[0] == '-' ? "-64'sd" : "64'sd") + magnitude;
      }
      return printed;
    }
    case ParameterShape::Kind::Bit:
      if (literal.kind == HdlLiteral::Kind::Boolean) {
        printed.text = literal.truth ? "1'b1" : "1'b0";
        return printed;
      }
      if (literal.kind != HdlLiteral::Kind::Bits || !literal.character)
        return refusedGeneric(generic, why);
      printed.text = std::string("1'b") + verilogBit(literal.bits[0]);
      return printed;
    case ParameterShape::Kind::Vector: {
      std::optional<std::string> bits;
      if (literal.kind == HdlLiteral::Kind::Bits && !literal.character) bits = literal.bits;
      if (literal.kind == HdlLiteral::Kind::String) bits = stringBits(literal.text);
      const uint64_t width = shape.rangeKnown ? shape.range.width(shape.ascending) : 0;
      if (width > kMaxLiteralBits)
        return refusedGeneric(generic,
                              "its type " + generic.m_Type + " is too wide to write as a literal");
      if (literal.kind == HdlLiteral::Kind::Fill) {
        if (width > 0) {
          bits = std::string(width, literal.bits[0]);
        } else if (systemVerilog) {
          printed.text = "'" + literal.bits;
          return printed;
        }
      }
      if (!bits) return refusedGeneric(generic, why);
      if (width > 0) *bits = fitBits(*bits, width);
      printed.text = sizedLiteral(*bits, literal.base);
      return printed;
    }
    case ParameterShape::Kind::Time:
    case ParameterShape::Kind::Real:
      if (literal.kind != HdlLiteral::Kind::Real && literal.kind != HdlLiteral::Kind::Integer)
        return refusedGeneric(generic, why);
      printed.text = literal.text;
      return printed;
    case ParameterShape::Kind::String:
      if (literal.kind != HdlLiteral::Kind::String) return refusedGeneric(generic, why);
      printed.text = "\"";
      for (char c : literal.text) {
        if (c == '"' || c == '\\') printed.text += '\\';
        printed.text += c;
      }
      printed.text += '"';
      return printed;
  }
  return printed;
}

Printed verilogPortType(const PortRecord& port, bool systemVerilog) {
  const std::string net = systemVerilog ? "logic" : "wire";
  // An array of bits with more than one dimension (a matrix) is no vector.
  if (port.m_Kind == PortTypeKind::BitVector && port.m_Layout && isComposite(*port.m_Layout))
    return refusedPort(port, "its type " + port.m_DeclaredType + " has " +
                                 std::to_string(port.m_Layout->ranges.size()) +
                                 " dimensions, which a Verilog port cannot take");
  switch (port.m_Kind) {
    case PortTypeKind::Record:
      return refusedPort(port,
                         "its type " + port.m_DeclaredType + " is a record, which Verilog lacks");
    case PortTypeKind::Array:
      return refusedPort(port,
                         "its type " + port.m_DeclaredType +
                             " is an array of a composite type, which a Verilog port cannot take");
    case PortTypeKind::Enum: {
      // A boolean is one bit, false and true as 0 and 1, as a boolean generic is written; an
      // instance of a unit with a boolean port connects it as mixed-language simulators do.
      if (typeMark(port.m_DeclaredType) == "boolean") break;
      if (!crossesAsPosition(port))
        return refusedPort(
            port, "its enumeration type " + port.m_DeclaredType + " has no Verilog equivalent");
      // Mixed-language simulators connect an enumeration by the position of its literal.
      Printed printed;
      printed.text = net + " " + rangeText(positionBits(port) - 1, 0);
      return printed;
    }
    case PortTypeKind::Other:
    case PortTypeKind::Interface: {
      // A reader that did not classify the type still names it.
      const std::string mark = typeMark(port.m_DeclaredType);
      if (!port.m_DeclaredType.empty() && !isVectorMark(mark) && !isBitMark(mark))
        return refusedPort(port, "its type " + port.m_DeclaredType + " has no Verilog equivalent");
      break;
    }
    default:
      break;
  }
  Printed printed;
  if (port.isRangeUnknown()) {
    printed.needsRange = true;
    return printed;
  }
  if (port.m_Kind == PortTypeKind::Integer) {
    printed.text = net + " signed [31:0]";
    return printed;
  }
  if (port.isNullRange())
    return refusedPort(port, "its type " + port.m_DeclaredType +
                                 " has a null range, and Verilog has no vector without bits");
  if (!port.declaredRange()) {
    printed.text = net;
    return printed;
  }
  printed.text = net + (port.m_Signed ? " signed " : " ") +
                 rangeText(port.declaredRange()->left, port.declaredRange()->right);
  return printed;
}

std::optional<PortRecord> ofGivenSubtype(const PortRecord& port) {
  if (port.m_GivenSubtype.empty()) return std::nullopt;
  PortRecord actual = port;
  actual.m_DeclaredType = port.m_GivenSubtype;
  return actual;
}

bool crossesAsPosition(const PortRecord& port) {
  return port.m_Kind == PortTypeKind::Enum && port.m_Layout != nullptr &&
         !port.m_Layout->literals.empty() && port.m_Unpacked.empty();
}

int positionBits(const PortRecord& port) {
  if (!crossesAsPosition(port)) return 0;
  int bits = 1;
  while (bits < 63 && (uint64_t{1} << bits) < port.m_Layout->literals.size()) ++bits;
  return bits;
}

std::string positionEncoding(const PortRecord& port) {
  std::string text;
  if (!crossesAsPosition(port)) return text;
  for (size_t i = 0; i < port.m_Layout->literals.size(); ++i)
    text += (i == 0 ? "" : ", ") + port.m_Layout->literals[i] + "=" + std::to_string(i);
  return text;
}

Printed verilogPortMode(const PortRecord& port) {
  if (port.m_Mode == PortMode::Linkage)
    return refusedPort(port, "a linkage port has no Verilog equivalent");
  Printed printed;
  printed.text = port.m_Dir == 'I' ? "input" : port.m_Dir == 'B' ? "inout" : "output";
  return printed;
}
