// VHDL text of a Verilog/SystemVerilog unit, as mixed-language tools bind the two: nets and
// packed vectors become std_logic and std_logic_vector, integer parameters integer generics,
// sized bit-vector parameters std_logic_vector generics with bit-string values.
#include <cstdint>
#include <optional>

#include "engine/hdl_literal.h"
#include "engine/language_printer.h"

namespace {

/// What a parameter becomes as a VHDL generic.
struct GenericShape {
  // Integer is the default, so a shape whose kind is never set prints as an integer generic; width
  // is only filled in for Vector.
  enum class Kind { Integer, Vector, Bit, Real, String } kind = Kind::Integer;
  size_t width = 0;
  // A non-empty problem means the parameter is refused, and both vhdlGenericType and
  // vhdlGenericValue check it before looking at kind or width.
  std::string problem;
};

// A hit counts only when it is bounded by the text's start or end, a space or a bracket. So "real"
// is found in "real [3:0]" but not in "realtime", because the 't' after the match is no edge.
bool containsWord(std::string_view text, std::string_view word) {
  size_t at = text.find(word);
  while (at != std::string_view::npos) {
    const size_t end = at + word.size();
    const auto edge = [](char c) { return c == ' ' || c == '[' || c == ']'; };
    if ((at == 0 || edge(text[at - 1])) && (end == text.size() || edge(text[end]))) return true;
    // The search resumes one character past the rejected hit, so a later occurrence that is
    // properly bounded is still found.
    at = text.find(word, at + 1);
  }
  return false;
}

/// The shape a literal gives an untyped parameter.
std::optional<GenericShape> shapeOfLiteral(const HdlLiteral& literal) {
  GenericShape shape;
  switch (literal.kind) {
    case HdlLiteral::Kind::String:
      shape.kind = GenericShape::Kind::String;
      return shape;
    case HdlLiteral::Kind::Real:
      shape.kind = GenericShape::Kind::Real;
      return shape;
    case HdlLiteral::Kind::Bits:
      // An unsized based literal keeps the default Integer kind.
      if (!literal.sized) return shape;  // an unsized based number is a 32-bit integer
      shape.kind = GenericShape::Kind::Vector;
      shape.width = literal.bits.size();
      return shape;
    case HdlLiteral::Kind::Integer:
      return shape;
    // Nothing is returned for any other literal kind, so the caller moves on from the default to
    // the value text.
    default:
      return std::nullopt;
  }
}

// The checks run in a fixed order: unpacked dimensions, type parameters, string, real, packed
// vectors, one-bit net names, integer names, then refusal of any other named type. Only an empty
// type reaches inference from the literal.
GenericShape genericShapeOf(const GenericRecord& generic) {
  GenericShape shape;
  const std::string& type = generic.m_Type;
  if (!generic.m_Unpacked.empty()) {
    shape.problem = "it is a parameter array, which needs a named VHDL array type";
    return shape;
  }
  if (type == "type") {
    shape.problem = "it is a type parameter, which a VHDL generic cannot take from Verilog";
    return shape;
  }
  if (containsWord(type, "string")) {
    shape.kind = GenericShape::Kind::String;
    return shape;
  }
  if (containsWord(type, "real") || containsWord(type, "shortreal") ||
      containsWord(type, "realtime")) {
    shape.kind = GenericShape::Kind::Real;
    return shape;
  }
  if (hasPackedDimension(type)) {
    shape.kind = GenericShape::Kind::Vector;
    if (const std::optional<LiteralRange> range = verilogPackedRange(type)) {
      // A numeric range gives the width directly. Zero bits, or more than kMaxLiteralBits, is
      // refused because the value must be written as a literal of exactly that many bits.
      shape.width = range->width(range->left < range->right);
      if (shape.width == 0 || shape.width > kMaxLiteralBits)
        shape.problem = "its type " + type + " holds no bit or too many to write as a literal";
      return shape;
    }
    // When the width is not numeric, as in [W-1:0], the first sized literal decides it, the
    // default before the value. For example, 8'hFF gives a width of 8.
    for (const std::string* text : {&generic.m_Default, &generic.m_Value}) {
      const HdlLiteral literal = parseVerilogLiteral(*text);
      if (literal.kind == HdlLiteral::Kind::Bits && literal.sized) {
        shape.width = literal.bits.size();
        return shape;
      }
    }
    shape.problem = "the width of its type " + type +
                    " is not a number, and its value is no sized literal that gives it";
    return shape;
  }
  // These are exact matches, so a type such as "logic signed" with no range does not land here.
  for (std::string_view bit : {"bit", "logic", "reg", "wire"}) {
    if (type == bit) {
      shape.kind = GenericShape::Kind::Bit;
      return shape;
    }
  }
  // These are exact spellings only; an untyped "signed" or "unsigned" parameter becomes an integer
  // generic.
  for (std::string_view integer :
       {"integer", "int", "shortint", "longint", "byte", "signed", "unsigned", "int signed",
        "int unsigned", "integer signed", "integer unsigned", "longint unsigned"}) {
    if (type == integer) return shape;
  }
  if (!type.empty()) {
    shape.problem = "its type " + type + " has no VHDL equivalent";
    return shape;
  }
  // An untyped parameter takes its shape from its default first, then from its value; a literal
  // that shapeOfLiteral rejects falls through to the refusal.
  for (const std::string* text : {&generic.m_Default, &generic.m_Value}) {
    if (std::optional<GenericShape> fromLiteral = shapeOfLiteral(parseVerilogLiteral(*text)))
      return *fromLiteral;
  }
  shape.problem = "its value " + generic.m_Value + " is not a literal VHDL can take";
  return shape;
}

// '0' and '1' pass unchanged, 'z' becomes 'Z', and every other character, such as 'x', becomes
// 'X'.
char vhdlBit(char bit) {
  switch (bit) {
    case '0':
    case '1':
      return bit;
    case 'z':
      return 'Z';
    default:
      return 'X';
  }
}

/// A bit-string literal of `bits`: hexadecimal when the width allows and no bit is x or z.
std::string bitString(const std::string& bits) {
  // Hexadecimal needs a width that is a multiple of 4 and pure 0/1 bits. For example, "10100011"
  // gives x"A3", while "1010x" gives "1010X".
  if (bits.size() % 4 == 0 && bits.find_first_not_of("01") == std::string::npos) {
    std::string hex = "x\"";
    for (size_t i = 0; i < bits.size(); i += 4) {
      int digit = 0;
      // Each group of four is read most significant bit first, matching the MSB-first order of
      // bits.
      for (size_t j = 0; j < 4; ++j) digit = digit * 2 + (bits[i + j] == '1' ? 1 : 0);
      hex += "0123456789ABCDEF"[digit];
    }
    return hex + '"';
  }
  std::string text = "\"";
  for (char bit : bits) text += vhdlBit(bit);
  return text + '"';
}

/// The bits of an integer or bit literal in `width` bits; nothing for any other literal.
std::optional<std::string> literalBits(const HdlLiteral& literal, size_t width) {
  switch (literal.kind) {
    case HdlLiteral::Kind::Bits:
      // The literal is fitted to the width here, so the caller does not have to compare widths
      // itself.
      return fitBits(literal.bits, width);
    case HdlLiteral::Kind::Fill:
      // A fill literal repeats its one bit across the width; '1 in 4 bits gives "1111".
      return std::string(width, literal.bits[0]);
    case HdlLiteral::Kind::Integer:
      return integerBits(literal.text, width);
    default:
      return std::nullopt;
  }
}

/// The value of a bit-vector literal without x or z bits, when it fits a VHDL integer.
std::optional<int64_t> bitsValue(const std::string& bits) {
  // Leading zeros are skipped, so only significant bits count toward the limit. A 40-bit literal
  // whose value is 5 still returns 5.
  const size_t first = bits.find('1');
  if (bits.find_first_not_of("01") != std::string::npos) return std::nullopt;
  if (first == std::string::npos) return 0;
  // At most 31 significant bits are accepted, so any result is a non-negative value below 2^31. A
  // 32-bit literal with its top bit set is refused.
  if (bits.size() - first > 31) return std::nullopt;
  int64_t value = 0;
  for (size_t i = first; i < bits.size(); ++i) value = value * 2 + (bits[i] == '1' ? 1 : 0);
  return value;
}

// A VHDL real literal needs a decimal point. "3" becomes "3.0", "1e3" becomes "1.0e3", and "2.5"
// is kept as is.
std::string vhdlReal(const std::string& text) {
  const size_t exponent = text.find_first_of("eE");
  if (text.find('.') != std::string::npos) return text;
  if (exponent == std::string::npos) return text + ".0";
  return text.substr(0, exponent) + ".0" + text.substr(exponent);
}

}  // namespace

Printed vhdlGenericType(const GenericRecord& generic) {
  const GenericShape shape = genericShapeOf(generic);
  // Refusals come from the shared shape, so the type and value printers refuse the same parameters
  // for the same reason.
  if (!shape.problem.empty()) return refusedIn("VHDL", "Parameter", generic.m_Name, shape.problem);
  Printed printed;
  switch (shape.kind) {
    case GenericShape::Kind::Integer:
      printed.text = "integer";
      break;
    case GenericShape::Kind::Vector:
      // The vector is always descending from width-1, whatever direction the Verilog range has; a
      // width of 8 prints "std_logic_vector(7 downto 0)".
      printed.text = "std_logic_vector(" + std::to_string(shape.width - 1) + " downto 0)";
      break;
    case GenericShape::Kind::Bit:
      printed.text = "std_logic";
      break;
    case GenericShape::Kind::Real:
      printed.text = "real";
      break;
    case GenericShape::Kind::String:
      printed.text = "string";
      break;
  }
  return printed;
}

// The shape is recomputed from the generic, while value is the text actually printed, either the
// default or a -g value.
Printed vhdlGenericValue(const GenericRecord& generic, std::string_view value) {
  const GenericShape shape = genericShapeOf(generic);
  if (!shape.problem.empty()) return refusedIn("VHDL", "Parameter", generic.m_Name, shape.problem);
  if (value.empty())
    return refusedIn(
        "VHDL", "Parameter", generic.m_Name,
        "it has neither a default nor a -g value; give one with -g " + generic.m_Name + "=VALUE");
  const HdlLiteral literal = parseVerilogLiteral(value);
  // Each case completes this sentence with the VHDL type it expected.
  const std::string why = "its value " + std::string(value) + " is not a literal of a VHDL ";
  Printed printed;
  switch (shape.kind) {
    case GenericShape::Kind::Integer: {
      std::optional<int64_t> number;
      if (literal.kind == HdlLiteral::Kind::Integer) number = integerValue(literal.text);
      if (literal.kind == HdlLiteral::Kind::Bits) number = bitsValue(literal.bits);
      // bitsValue already stays below 2^31, so these bounds only limit decimal integers to 32
      // signed bits.
      if (!number || *number > INT32_MAX || *number < INT32_MIN)
        return refusedIn("VHDL", "Parameter", generic.m_Name, why + "integer (32 bits)");
      printed.text = std::to_string(*number);
      return printed;
    }
    case GenericShape::Kind::Vector:
    case GenericShape::Kind::Bit: {
      // A bit generic is handled as a one-bit vector and then printed as a character literal; 1'b1
      // gives '1'.
      const size_t width = shape.kind == GenericShape::Kind::Bit ? 1 : shape.width;
      const std::optional<std::string> bits = literalBits(literal, width);
      if (!bits) return refusedIn("VHDL", "Parameter", generic.m_Name, why + "bit vector");
      if (shape.kind == GenericShape::Kind::Bit)
        printed.text = std::string("'") + vhdlBit((*bits)[0]) + "'";
      else
        printed.text = bitString(*bits);
      return printed;
    }
    case GenericShape::Kind::Real:
      // An integer literal is accepted for a real generic and gains a point, so 4 prints as 4.0.
      if (literal.kind != HdlLiteral::Kind::Real && literal.kind != HdlLiteral::Kind::Integer)
        return refusedIn("VHDL", "Parameter", generic.m_Name, why + "real");
      printed.text = vhdlReal(literal.text);
      return printed;
    case GenericShape::Kind::String:
      if (literal.kind != HdlLiteral::Kind::String)
        return refusedIn("VHDL", "Parameter", generic.m_Name, why + "string");
      printed.text = "\"";
      // An embedded quote is doubled, as VHDL strings need: a"b is written as "a""b".
      for (char c : literal.text)
        printed.text += c == '"' ? std::string("\"\"") : std::string(1, c);
      printed.text += '"';
      return printed;
  }
  return printed;
}

// With flatten set, structs, enums and packed arrays of them fall through to the range handling
// below and print as plain vectors or bits.
Printed vhdlPortType(const PortRecord& port, bool flatten) {
  switch (port.m_Kind) {
    case PortTypeKind::Interface:
      return refusedIn("VHDL", "Port", port.m_Name, "an interface port has no VHDL equivalent");
    case PortTypeKind::Array:
      // A packed array of structs or enums is one vector, as a packed struct is; an unpacked
      // one is not.
      if (!port.m_PackedArray)
        return refusedIn("VHDL", "Port", port.m_Name,
                         "it has unpacked dimensions, which need a named VHDL array type");
      if (!flatten)
        return refusedIn("VHDL", "Port", port.m_Name,
                         "its type " + port.m_DeclaredType +
                             " is a packed array of structs or enums; @SET flatten=on@ writes it "
                             "as one vector of its total width");
      break;
    // Flattened, one bit of struct or enum is a std_logic, as any one-bit port.
    case PortTypeKind::Enum:
      if (!flatten)
        return refusedIn("VHDL", "Port", port.m_Name,
                         "its enumeration type " + port.m_DeclaredType +
                             " has no VHDL equivalent; @SET flatten=on@ writes a packed enum as "
                             "a vector of its base type's width");
      break;
    case PortTypeKind::Record:
      if (!flatten)
        return refusedIn("VHDL", "Port", port.m_Name,
                         "its type " + port.m_DeclaredType +
                             " is a struct; @SET flatten=on@ writes a packed struct as one "
                             "vector of its total width");
      break;
    case PortTypeKind::Other:
      // An Other port is refused only when it has no range and a non-empty one-word type other
      // than wire, logic, reg or bit. "wire [3:0]" contains a space or bracket, so it passes.
      if (!port.declaredRange() && !port.m_DeclaredType.empty() &&
          port.m_DeclaredType.find_first_of(" [") == std::string::npos &&
          port.m_DeclaredType != "wire" && port.m_DeclaredType != "logic" &&
          port.m_DeclaredType != "reg" && port.m_DeclaredType != "bit")
        return refusedIn("VHDL", "Port", port.m_Name,
                         "its type " + port.m_DeclaredType + " has no VHDL equivalent");
      break;
    default:
      break;
  }
  Printed printed;
  // needsRange is returned with no text, leaving the caller to report the unknown range.
  if (port.isRangeUnknown()) {
    printed.needsRange = true;
    return printed;
  }
  // A Verilog integer without a range is 32 bits, signed, as int is.
  const std::optional<PortRecord::DeclaredRange> declared =
      port.m_Kind == PortTypeKind::Integer && !port.declaredRange()
          ? std::optional(PortRecord::DeclaredRange{31, 0, false})
          : port.declaredRange();
  // A port with no range and no integer kind is a single std_logic.
  if (!declared) {
    printed.text = "std_logic";
    return printed;
  }
  // Both bounds must lie in 0..INT32_MAX. For example, [-1:4] is refused rather than renumbered.
  const PortRecord::DeclaredRange range = *declared;
  // Renumbering the bits would hide which bit is which: a Verilog index below 0 stays one.
  for (const int64_t bound : {range.left, range.right})
    if (bound < 0 || bound > INT32_MAX)
      return refusedIn("VHDL", "Port", port.m_Name,
                       "its type " + port.m_DeclaredType + " has the index " +
                           std::to_string(bound) +
                           ", which lies outside the natural numbers a std_logic_vector is "
                           "indexed by");
  // The Verilog direction is kept: [0:7] prints "std_logic_vector(0 to 7)" and [7:0] prints "7
  // downto 0".
  printed.text = "std_logic_vector(" + std::to_string(range.left) +
                 (range.ascending ? " to " : " downto ") + std::to_string(range.right) + ")";
  return printed;
}

Printed vhdlPortMode(const PortRecord& port) {
  Printed printed;
  if (port.m_Kind == PortTypeKind::Interface)
    return refusedIn("VHDL", "Port", port.m_Name, "an interface port has no VHDL equivalent");
  if (port.m_Mode == PortMode::Ref)
    return refusedIn("VHDL", "Port", port.m_Name, "a ref port has no VHDL equivalent");
  // 'I' gives in and 'B' gives inout; every other direction letter prints as out.
  printed.text = port.m_Dir == 'I' ? "in" : port.m_Dir == 'B' ? "inout" : "out";
  return printed;
}
