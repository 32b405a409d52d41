// The language printers on their own: every literal kind of each language written in the
// other, the port types both ways and with evaluated bounds, and the refusals that keep a
// translation from writing text that looks right and is not.
#include "engine/language_printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

/// One generic: its declared type and value, the type and value expected in the other language,
/// or (when `problem` is set) a part of the refusal's message.
struct GenericCase {
  const char* type;
  const char* value;
  const char* expectedType;
  const char* expectedValue;
  const char* problem = nullptr;
};

GenericRecord generic(const GenericCase& c) {
  return GenericRecord{"P", c.type, c.value, c.value, GenericKind::Constant};
}

void expectGeneric(const GenericCase& c, const Printed& type, const Printed& value) {
  SCOPED_TRACE(std::string(c.type) + " := " + c.value);
  if (c.problem != nullptr) {
    const std::string problem = type.problem.empty() ? value.problem : type.problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    return;
  }
  EXPECT_EQ(type.problem + value.problem, "");
  EXPECT_EQ(type.text, c.expectedType);
  EXPECT_EQ(value.text, c.expectedValue);
}

const GenericCase kVerilogToVhdl[] = {
    {"", "8", "integer", "8"},
    {"int", "-3", "integer", "-3"},
    {"", "'hFF", "integer", "255"},
    {"[63:0]", "64'h0000000200000002", "std_logic_vector(63 downto 0)", "x\"0000000200000002\""},
    {"[63:0]", "8589934594", "std_logic_vector(63 downto 0)", "x\"0000000200000002\""},
    {"logic [7:0]", "'1", "std_logic_vector(7 downto 0)", "x\"FF\""},
    {"", "8'hA5", "std_logic_vector(7 downto 0)", "x\"A5\""},
    {"", "4'b10x1", "std_logic_vector(3 downto 0)", "\"10X1\""},
    {"", "3'd5", "std_logic_vector(2 downto 0)", "\"101\""},
    {"[W-1:0]", "8'h05", "std_logic_vector(7 downto 0)", "x\"05\""},
    {"logic", "1'b1", "std_logic", "'1'"},
    {"", "\"a\\\"b\"", "string", "\"a\"\"b\""},
    {"real", "1e3", "real", "1.0e3"},
    {"", "4294967296", "", "", "is not a literal of a VHDL integer (32 bits)"},
    {"type", "logic [3:0]", "", "", "it is a type parameter"},
    {"ibex_pkg::rv32m_e", "ibex_pkg::RV32MFast", "", "", "has no VHDL equivalent"},
    {"[W-1:0]", "5", "", "", "the width of its type [W-1:0] is not a number"},
    {"", "W * 2", "", "", "is not a literal VHDL can take"},
    {"[2147483647:0]", "0", "", "", "holds no bit or too many to write as a literal"},
};

TEST(LanguagePrinter, VerilogParametersAsVhdlGenerics) {
  for (const GenericCase& c : kVerilogToVhdl) {
    const GenericRecord g = generic(c);
    expectGeneric(c, vhdlGenericType(g), vhdlGenericValue(g, c.value));
  }
  const GenericRecord array{"LUT", "int", "'{1, 2}", "'{1, 2}", GenericKind::Constant, "[2]"};
  EXPECT_NE(vhdlGenericType(array).problem.find("LUT cannot be written in VHDL: it is a parameter "
                                                "array"),
            std::string::npos);
}

const GenericCase kVhdlToVerilog[] = {
    {"natural", "8", "integer", "8"},
    {"integer", "16#FF#", "integer", "255"},
    {"boolean", "true", "", "1'b1"},
    {"std_logic", "'1'", "", "1'b1"},
    {"std_ulogic", "'Z'", "", "1'bz"},
    {"std_logic", "'U'", "", "1'bx"},
    {"std_logic_vector(3 downto 0)", "\"0101\"", "[3:0]", "4'b0101"},
    {"std_logic_vector(7 downto 0)", "x\"FF\"", "[7:0]", "8'hFF"},
    {"std_logic_vector(7 downto 0)", "8ux\"F\"", "[7:0]", "8'h0F"},
    {"unsigned(W - 1 downto 0)", "x\"A5\"", "[7:0]", "8'hA5"},
    {"signed(3 downto 0)", "\"1010\"", "signed [3:0]", "4'b1010"},
    {"std_logic_vector(0 to 3)", "(others => '0')", "[0:3]", "4'b0000"},
    {"string", "\"a\"\"b\"", "", "\"a\\\"b\""},
    {"real", "2.5", "real", "2.5"},
    {"time", "10 ns", "realtime", "10ns"},
    {"time", "2.5 SEC", "realtime", "2.5s"},
    {"frequency", "100 MHz", "", "", "its physical value 100 MHz has no Verilog form"},
    {"time", "T_BASE * 2", "", "", "its value T_BASE * 2 is no time literal"},
    {"state_t", "IDLE", "", "", "its type state_t has no Verilog equivalent"},
    {"sl", "'0'", "", "1'b0"},
    {"slv(31 downto 0)", "x\"0000_00FF\"", "[31:0]", "32'h000000FF"},
    {"slv(3 downto 0)", "\"0101\"", "", "", "its type slv(3 downto 0) has no Verilog equivalent"},
    {"natural", "", "", "", "it has neither a default nor a -g value"},
    {"std_logic_vector(2147483647 downto 0)", "(others => '0')", "", "", "is too wide"},
    {"std_logic_vector(W - 1 downto 0)", "(others => '1')", "", "",
     "is not a number, and its value does not give its width"},
};

TEST(LanguagePrinter, VhdlGenericsAsVerilogParameters) {
  for (const GenericCase& c : kVhdlToVerilog) {
    const GenericRecord g = generic(c);
    expectGeneric(c, verilogGenericType(g), verilogGenericValue(g, c.value, true));
  }
  GenericRecord fill{"F", "std_logic_vector(7 downto 0)", "(others => '1')", "(others => '1')"};
  EXPECT_EQ(verilogGenericValue(fill, fill.m_Value, false).text, "8'b11111111");
  GenericRecord delay{"D", "time", "1 ns", "1 ns"};
  EXPECT_NE(verilogGenericValue(delay, delay.m_Value, false).problem.find("needs a SystemVerilog"),
            std::string::npos);
  GenericRecord big{"B", "integer", "", "4294967296"};
  EXPECT_EQ(verilogGenericValue(big, big.m_Value, true).text, "64'sd4294967296");
  GenericRecord type{"T", "", "", "", GenericKind::Type};
  EXPECT_NE(verilogGenericType(type).problem.find("T cannot be written in Verilog: it is a "
                                                  "VHDL-2008 generic type"),
            std::string::npos);
}

/// One port: declared type, kind and range (nothing for a scalar), and what each printer
/// writes; an expected text starting with '!' is a part of the refusal.
struct PortCase {
  const char* type;
  PortTypeKind kind;
  std::optional<PortRecord::DeclaredRange> range;
  const char* expected;
};

PortRecord port(const PortCase& c) {
  PortRecord record("p", c.range ? c.range->left : -1, c.range ? c.range->right : -1, 'I');
  record.m_DeclaredType = c.type;
  record.m_Kind = c.kind;
  record.m_DeclaredRange = c.range;
  return record;
}

void expectPort(const PortCase& c, const Printed& printed) {
  SCOPED_TRACE(c.type);
  if (c.expected[0] == '!') {
    EXPECT_NE(printed.problem.find(c.expected + 1), std::string::npos) << printed.problem;
  } else {
    EXPECT_EQ(printed.problem, "");
    EXPECT_EQ(printed.text, c.expected);
  }
}

using Range = PortRecord::DeclaredRange;

TEST(LanguagePrinter, PortTypesBothWaysAndEvaluated) {
  const PortCase toVhdl[] = {
      {"wire", PortTypeKind::Bit, std::nullopt, "std_logic"},
      {"logic signed [W-1:0]", PortTypeKind::BitVector, Range{7, 0, false},
       "std_logic_vector(7 downto 0)"},
      {"reg [0:3]", PortTypeKind::BitVector, Range{0, 3, true}, "std_logic_vector(0 to 3)"},
      {"pair_t", PortTypeKind::Record, Range{4, 0, false}, "!is a struct; @SET flatten=on@"},
      {"logic [7:0]", PortTypeKind::Array, Range{7, 0, false}, "!unpacked dimensions"},
      {"real", PortTypeKind::Other, std::nullopt, "!its type real has no VHDL equivalent"},
      {"op_e", PortTypeKind::Enum, Range{6, 0, false},
       "!its enumeration type op_e has no VHDL equivalent; @SET flatten=on@"},
  };
  for (const PortCase& c : toVhdl) expectPort(c, vhdlPortType(port(c), false));
  const PortCase flat{"pair_t", PortTypeKind::Record, Range{4, 0, false},
                      "std_logic_vector(4 downto 0)"};
  expectPort(flat, vhdlPortType(port(flat), true));
  const PortCase flatEnum{"op_e", PortTypeKind::Enum, Range{6, 0, false},
                          "std_logic_vector(6 downto 0)"};
  expectPort(flatEnum, vhdlPortType(port(flatEnum), true));

  const PortCase toVerilog[] = {
      {"std_ulogic", PortTypeKind::Bit, std::nullopt, "logic"},
      {"signed(0 to 7)", PortTypeKind::BitVector, Range{0, 7, true}, "logic signed [0:7]"},
      {"ieee.numeric_std.unsigned(W - 1 downto 0)", PortTypeKind::BitVector, Range{7, 0, false},
       "logic [7:0]"},
      {"integer range 0 to 7", PortTypeKind::Integer, Range{0, 7, true}, "logic signed [31:0]"},
      {"std_logic_vector(N - 1 downto 0)", PortTypeKind::BitVector, Range{-1, 0, false},
       "!has a null range, and Verilog has no vector without bits"},
      {"req_t", PortTypeKind::Record, std::nullopt, "!is a record, which Verilog lacks"},
      {"state_t", PortTypeKind::Enum, std::nullopt, "!enumeration type state_t"},
  };
  for (const PortCase& c : toVerilog) expectPort(c, verilogPortType(port(c), true));
  const PortCase wire{"std_logic", PortTypeKind::Bit, std::nullopt, "wire"};
  expectPort(wire, verilogPortType(port(wire), false));

  const PortCase evaluatedVhdl[] = {
      {"unsigned(W - 1 downto 0)", PortTypeKind::BitVector, Range{7, 0, false},
       "unsigned(7 downto 0)"},
      {"rec_vec_t(0 to N - 1)", PortTypeKind::Array, Range{0, 2, true}, "rec_vec_t(0 to 2)"},
      {"natural range 0 to N - 1", PortTypeKind::Integer, Range{0, 3, true},
       "natural range 0 to 3"},
      {"std_logic_vector(N - 1 downto 0)", PortTypeKind::BitVector, Range{-1, 0, false},
       "std_logic_vector(-1 downto 0)"},
      {"std_ulogic", PortTypeKind::Bit, std::nullopt, "std_ulogic"},
      {"mem_t(0 to 3)(7 downto 0)", PortTypeKind::Array, Range{0, 3, true},
       "!more than one index constraint"},
  };
  for (const PortCase& c : evaluatedVhdl)
    expectPort(c, evaluatedPortType(port(c), DesignLanguage::Vhdl));
  const PortCase evaluatedSv{"logic signed [W-1:0]", PortTypeKind::BitVector, Range{7, 0, false},
                             "logic signed [7:0]"};
  expectPort(evaluatedSv, evaluatedPortType(port(evaluatedSv), DesignLanguage::Verilog));

  PortRecord unknown("u", -1, -1, 'I');
  unknown.m_DeclaredType = "std_logic_vector(N - 1 downto 0)";
  unknown.m_Kind = PortTypeKind::BitVector;
  unknown.setRangeUnknown("N has no value");
  EXPECT_TRUE(vhdlPortType(unknown, false).needsRange);
  EXPECT_TRUE(verilogPortType(unknown, true).needsRange);
  EXPECT_TRUE(evaluatedPortType(unknown, DesignLanguage::Vhdl).needsRange);
}

TEST(LanguagePrinter, NamesThatCannotStandInTheOtherLanguage) {
  const struct {
    const char* name;
    OutputLanguage language;
    const char* problem;
  } cases[] = {
      {"data_x", OutputLanguage::Vhdl, ""},
      {"Next", OutputLanguage::Vhdl, "a VHDL reserved word"},
      {"data__x", OutputLanguage::Vhdl, "no VHDL identifier"},
      {"q_", OutputLanguage::Vhdl, "no VHDL identifier"},
      {"_q", OutputLanguage::Vhdl, "no VHDL identifier"},
      {"a$b", OutputLanguage::Vhdl, "no VHDL identifier"},
      {"a$b", OutputLanguage::SystemVerilog, ""},
      {"logic", OutputLanguage::SystemVerilog, "a Verilog keyword"},
      {"Logic", OutputLanguage::Verilog, ""},
      {"\\my ent\\", OutputLanguage::Verilog, "no Verilog identifier"},
  };
  for (const auto& c : cases) EXPECT_EQ(identifierProblem(c.name, c.language), c.problem) << c.name;
}

}  // namespace
