// The printers that write a unit's generics and ports in a language other than the design's:
// VHDL text for a Verilog/SystemVerilog unit, Verilog or SystemVerilog text for a VHDL unit,
// and the design's own type text with every bound evaluated. Each answer is either the text or
// the reason why no faithful text exists; none is ever a guess.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/port_layout.h"
#include "data/port_record.h"
#include "data/typed_lists.h"

/// The language the port and generic words write in. Design: the design's text as declared.
enum class OutputLanguage { Design, Vhdl, Verilog, SystemVerilog };

/// A printer's answer: `text` when `problem` is empty, else why it cannot be written (a
/// sentence naming the port or generic). `needsRange` marks the problem of a range that could
/// not be evaluated, whose message the port itself carries.
struct Printed {
  std::string text;
  std::string problem;
  bool needsRange = false;
  /// The problem's reason alone, without the name and language it is about ("it is a type
  /// parameter, ...").
  std::string reason = {};
  bool ok() const { return problem.empty() && !needsRange; }
};

/// The answer for `what` ("Generic", "Parameter", "Port") `name` that has no faithful text in
/// `language`, `why` being the reason.
inline Printed refusedIn(std::string_view language, std::string_view what, std::string_view name,
                         std::string_view why) {
  Printed printed;
  printed.problem = std::string(what) + ' ' + std::string(name) + " cannot be written in " +
                    std::string(language) + ": " + std::string(why);
  printed.reason = why;
  return printed;
}

// --- VHDL text of a Verilog/SystemVerilog unit (vhdl_printer.cpp) ---

/// The VHDL type of a parameter's generic: integer, real, string, std_logic or
/// std_logic_vector(W-1 downto 0).
[[nodiscard]] Printed vhdlGenericType(const GenericRecord& generic);
/// `value` (a value or default in Verilog) as a VHDL literal of that type.
[[nodiscard]] Printed vhdlGenericValue(const GenericRecord& generic, std::string_view value);
/// The VHDL type of a port: std_logic, or std_logic_vector with the evaluated bounds; a packed
/// struct or enum as one vector of its total width when `flatten`.
[[nodiscard]] Printed vhdlPortType(const PortRecord& port, bool flatten);
/// in, out or inout.
[[nodiscard]] Printed vhdlPortMode(const PortRecord& port);

// --- Verilog/SystemVerilog text of a VHDL unit (verilog_printer.cpp) ---

/// The parameter type of a generic: "integer", "real", "[7:0]", "signed [7:0]", or empty for
/// a bit or string parameter, which takes its value's width.
[[nodiscard]] Printed verilogGenericType(const GenericRecord& generic);
/// `value` (a VHDL value or default) as a Verilog literal (`1'b1`, `4'b0101`, `8'hFF`; a fill
/// `'0` only when `systemVerilog`).
[[nodiscard]] Printed verilogGenericValue(const GenericRecord& generic, std::string_view value,
                                          bool systemVerilog);
/// The port's net type: `logic`/`wire`, with `[L:R]` for a vector (and `signed` when the
/// port's values are, PortRecord::m_Signed), and `[B-1:0]` for an enumeration that crosses as
/// the position of its literal.
[[nodiscard]] Printed verilogPortType(const PortRecord& port, bool systemVerilog);
/// input, output or inout.
[[nodiscard]] Printed verilogPortMode(const PortRecord& port);
/// A VHDL port of a generic type given a subtype with -g (PortRecord::m_GivenSubtype), as a
/// port of that subtype; nothing for every other port.
[[nodiscard]] std::optional<PortRecord> ofGivenSubtype(const PortRecord& port);
/// Whether the port is of a VHDL enumeration type whose literals the reader knows, which
/// Verilog carries as the position of the literal, in as few bits as hold every position.
[[nodiscard]] bool crossesAsPosition(const PortRecord& port);
/// The bits that hold every position of such a port; 0 for every other port.
[[nodiscard]] int positionBits(const PortRecord& port);
/// The positions such a port carries ("IDLE=0, RUN=1, DONE=2"); empty for every other port.
[[nodiscard]] std::string positionEncoding(const PortRecord& port);

// --- Names (identifier_check.cpp) ---

/// Why `name` cannot stand as it is in text of `language`: "a VHDL reserved word", "no VHDL
/// identifier", "a Verilog keyword" or "no Verilog identifier"; empty when it can.
[[nodiscard]] std::string identifierProblem(std::string_view name, OutputLanguage language);

// --- The design's own language ---

/// The direction word the design's language declares (port_words.cpp): in, out, inout,
/// buffer, linkage, or input, output, inout, ref; empty for an interface port or a node.
std::string_view declaredModeWord(const PortRecord& port, DesignLanguage language);

// --- Values that clear every bit (zero_value.cpp) ---

/// A value of the port's type with every bit zero, in the output language (the design's for
/// Design): for VHDL '0', (others => '0') and aggregates of them that follow the type's
/// dimensions and fields, false for a boolean, 0 for an integer whose range holds it; for
/// SystemVerilog '0, or '{default: '0} for an unpacked array; for Verilog 0. Empty when some
/// part has no such value (an enumeration, a real, an integer range without 0, a width not
/// known) or the language none for the port (a record in Verilog).
[[nodiscard]] std::string zeroValue(const PortRecord& port, DesignLanguage design,
                                    OutputLanguage output);

// --- The design's own language, bounds evaluated (evaluated_type.cpp) ---

/// The declared type with its range written as numbers: `unsigned(7 downto 0)` for
/// `unsigned(W - 1 downto 0)`, `natural range 0 to 3`, `logic signed [7:0]`. A null range stays
/// a null range.
[[nodiscard]] Printed evaluatedPortType(const PortRecord& port, DesignLanguage language);
