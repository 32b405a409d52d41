// A port's declared type in the design's own language with its range written as evaluated
// numbers, so that a declaration needs none of the unit's generics or parameters.
#include <string>

#include "engine/language_printer.h"
#include "pinforge/ascii.h"

namespace {

// Returns a Printed with only its problem set, naming the declared type, the port and `why`, so
// its text stays empty.
Printed boundsRefused(const PortRecord& port, std::string_view why) {
  Printed printed;
  printed.problem = "The type " + port.m_DeclaredType + " of port " + port.m_Name +
                    " cannot be written with evaluated bounds: " + std::string(why);
  return printed;
}

// VHDL gets the bare range, which the caller wraps; Verilog gets it bracketed. Left 7, right 0,
// descending gives "7 downto 0" or "[7:0]".
std::string rangeWords(const PortRecord::DeclaredRange& range, bool vhdl) {
  if (!vhdl) return "[" + std::to_string(range.left) + ":" + std::to_string(range.right) + "]";
  return std::to_string(range.left) + (range.ascending ? " to " : " downto ") +
         std::to_string(range.right);
}

/// Where the parenthesis that opens the index constraint at the end of `type` is, when the
/// constraint is one range (no comma at its level); npos otherwise.
size_t constraintStart(std::string_view type) {
  // Only a constraint that ends the type counts. Scanning from the end, depth counts the open
  // parentheses, so a comma inside a nested call is passed over: "t(f(1,2) downto 0)" returns 1,
  // while "t(0 to 3, 0 to 7)" meets its comma at depth 1 and gives npos.
  if (type.empty() || type.back() != ')') return std::string_view::npos;
  int depth = 0;
  for (size_t i = type.size(); i-- > 0;) {
    if (type[i] == ')') ++depth;
    if (type[i] == '(' && --depth == 0) return i;
    if (type[i] == ',' && depth == 1) return std::string_view::npos;
  }
  return std::string_view::npos;
}

// Only the text is lowered, so `word` must be given in lower case. An empty word matches at 0.
size_t findIgnoringCase(std::string_view text, std::string_view word) {
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (size_t j = 0; j < word.size() && same; ++j) {
      same = asciiLower(text[i + j]) == word[j];
    }
    if (same) return i;
  }
  return std::string_view::npos;
}

Printed vhdlType(const PortRecord& port) {
  const std::string& type = port.m_DeclaredType;
  Printed printed;
  if (!port.declaredRange()) {
    printed.text = type.empty() ? "std_logic" : type;
    return printed;
  }
  if (type.empty()) {
    printed.text = "std_logic_vector(" + rangeWords(*port.declaredRange(), true) + ")";
    return printed;
  }
  const size_t range = findIgnoringCase(type, " range ");
  // An integer with its own range and no parenthesis keeps the text before " range " and gets the
  // evaluated bounds: "integer range 0 to W" with bounds 0 and 15 becomes "integer range 0 to 15".
  if (port.m_Kind == PortTypeKind::Integer && range != std::string::npos &&
      type.find('(') == std::string::npos) {
    printed.text = type.substr(0, range) + " range " + rangeWords(*port.declaredRange(), true);
    return printed;
  }
  const size_t open = constraintStart(type);
  // This is refused when there is no single trailing constraint or another parenthesis stands
  // before it. A type with neither parentheses nor " range " is written unchanged.
  if (open == std::string::npos || type.substr(0, open).find('(') != std::string::npos) {
    if (type.find('(') == std::string::npos && range == std::string::npos) {
      printed.text = type;
      return printed;
    }
    return boundsRefused(port, "it has more than one index constraint");
  }
  // The text before the constraint is kept: "std_logic_vector(W-1 downto 0)" with bounds 7 and 0
  // becomes "std_logic_vector(7 downto 0)".
  printed.text = type.substr(0, open) + "(" + rangeWords(*port.declaredRange(), true) + ")";
  return printed;
}

Printed verilogType(const PortRecord& port) {
  const std::string& type = port.m_DeclaredType;
  Printed printed;
  const size_t open = type.find('[');
  if (open == std::string::npos) {
    printed.text = type;
    return printed;
  }
  // Only the first bracket pair is replaced, and what follows it is kept. This is refused when the
  // pair is unclosed, a second pair follows it, the port has no declared range, or the port is a
  // record.
  const size_t close = type.find(']', open);
  if (close == std::string::npos || type.find('[', close) != std::string::npos ||
      !port.declaredRange() || port.m_Kind == PortTypeKind::Record)
    return boundsRefused(port, "it has more than one packed dimension");
  // "logic [W-1:0] x" with bounds 7 and 0 becomes "logic [7:0] x".
  printed.text =
      type.substr(0, open) + rangeWords(*port.declaredRange(), false) + type.substr(close + 1);
  return printed;
}

}  // namespace

Printed evaluatedPortType(const PortRecord& port, DesignLanguage language) {
  // A range that could not be evaluated yields no text, only needsRange, and the caller decides
  // what to report. Any language but VHDL takes the Verilog rules.
  if (port.isRangeUnknown()) {
    Printed printed;
    printed.needsRange = true;
    return printed;
  }
  return language == DesignLanguage::Vhdl ? vhdlType(port) : verilogType(port);
}
