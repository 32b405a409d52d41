// The Tcl driver script's head built from design data made here, so the generics, declared
// types, context and language are checked whatever the readers fill in; and read back by a
// real tclsh, so every byte a value may hold arrives as it was.
#include "tcl_driver_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run_context.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

using namespace pinforge_test;

struct Port {
  std::string name;
  int32_t left;
  int32_t right;
  char dir;
  std::string type;
  bool rangeUnknown = false;
  std::string unpacked = {};
  uint64_t unpackedCount = 1;
  PortTypeKind kind = PortTypeKind::Other;
  std::string interfaceInstance = {};
  std::string defaultText = {};
};

struct Design {
  DesignLanguage language = DesignLanguage::Vhdl;
  std::vector<Port> ports = {};
  std::vector<GenericRecord> generics = {};
  std::string context = "";
  std::vector<GenericRecord> localparams = {};
};

/// A run context as the front end leaves it for a Tcl template, holding `design`.
std::unique_ptr<RunContext> contextFor(const Design& design) {
  auto context = std::make_unique<RunContext>();
  context->setModuleName("top");
  context->setProjectName("demo");
  context->setDesignData(
      std::make_unique<StbDataList>("demo", "top", "out", "txt", "pinforge", "", "", ""));
  StbDataList& data = *context->designData();
  data.m_Language = design.language;
  data.m_Generics = design.generics;
  data.m_Context = design.context;
  data.m_Localparams = design.localparams;
  for (const Port& p : design.ports) {
    PortRecord record(p.name, p.left, p.right, p.dir);
    record.m_DeclaredType = p.type;
    record.m_Unpacked = p.unpacked;
    record.m_UnpackedCount = p.unpackedCount;
    record.m_Kind = p.kind;
    record.m_InterfaceInstance = p.interfaceInstance;
    record.m_Default = p.defaultText;
    if (p.rangeUnknown) record.setRangeUnknown("N has no value; give it with -g N=VALUE");
    data.append(std::move(record));
  }
  return context;
}

constexpr const char* kNames =
    "# This file drives input variables to the tcl template file\n"
    "#   given below in the \"source\" command.\nset ModuleName \"top\"\n"
    "set ProjectName \"demo\"\nset ProjectFile \"\"\nset ProjectName \"demo\"\n"
    "set OutputFileName \"__UNDEFINED__\"\nset InputFileName \"__UNDEFINED__\"\n"
    "set TemplateFileName \"__UNDEFINED__\"\nset ErrorFileName \"__UNDEFINED__\"\n"
    "set LibLocation \"\"\n\n# Port Definitions\n";

struct HeadCase {
  const char* name;
  Design design;
  std::string ports;        ///< the port lines, PortName to TotalPorts
  std::string details;      ///< the generics, declared types, context and language
  std::string sv;           ///< interfaces, generic kinds and header localparams
  std::string tail;         ///< library, design files, unpacked dimensions and doc comments
  std::string widths = {};  ///< PortWidth's items, checked when given
  /// The last line, after the lists of the unit in either language; checked when given.
  std::string last = {};
};

const HeadCase kHeadCases[] = {
    {.name = "VhdlGenericsTypesAndUnknownBound",
     .design = {.ports = {{"clk", -1, -1, 'I', "std_ulogic"},
                          {"data", 15, 0, 'O', "std_logic_vector(WIDTH-1 downto 0)"},
                          {"wide", -1, -1, 'B', "std_logic_vector(N-1 downto 0)", true},
                          {"st", -1, -1, 'O', "state_t"}},
                .generics = {{"WIDTH", "natural", "8", "16"}, {"N", "positive", "", ""}},
                .context = "library ieee;\nuse ieee.std_logic_1164.all;"},
     .ports = "set PortName [ list  \"clk\" \"data\" \"wide\" \"st\" ]\n"
              "set LeftRange [ list  -1 15 \"\" -1 ]\n"
              "set RightRange [ list  -1 0 \"\" -1 ]\n"
              "set PortDir [ list  \"I\" \"O\" \"B\" \"O\" ]\n"
              "set TotalPorts 4\n",
     .details = "\n# Generic Definitions\nset GenericName [ list  \"WIDTH\" \"N\" ]\n"
                "set GenericType [ list  \"natural\" \"positive\" ]\n"
                "set GenericDefault [ list  \"8\" \"\" ]\nset GenericValue [ list  \"16\" \"\" ]\n"
                "set TotalGenerics 2\n\n# Declared Types and Context\n"
                "set PortType [ list  \"std_ulogic\" \"std_logic_vector(WIDTH-1 downto 0)\" "
                "\"std_logic_vector(N-1 downto 0)\" \"state_t\" ]\n"
                "set Context \"library ieee;\nuse ieee.std_logic_1164.all;\"\n"
                "set Language \"vhdl\"\n",
     .sv = "\n# Interfaces, Generic Kinds and Header Localparams\n"
           "set PortInterface [ list  \"\" \"\" \"\" \"\" ]\n"
           "set GenericKind [ list  \"constant\" \"constant\" ]\n"
           "set LocalparamName [ list  ]\n"
           "set LocalparamType [ list  ]\nset LocalparamDefault [ list  ]\n"
           "set LocalparamValue [ list  ]\nset LocalparamUnpacked [ list  ]\n"
           "set TotalLocalparams 0\n",
     .tail = "\n# Library, Design Files and Unpacked Dimensions\nset Library \"\"\n"
             "set DesignFiles [ list  ]\nset DesignFileLibraries [ list  ]\n"
             "set PortUnpackedDims [ list  \"\" \"\" \"\" \"\" ]\n"
             "set PortUnpackedCount [ list  1 1 1 1 ]\n"
             "set GenericUnpackedDims [ list  \"\" \"\" ]\n"
             "\n# Doc Comments\nset UnitDescription \"\"\n"
             "set GenericDescription [ list  \"\" \"\" ]\nset GenericSection [ list  \"\" \"\" ]\n"
             "set PortDescription [ list  \"\" \"\" \"\" \"\" ]\n"
             "set PortSection [ list  \"\" \"\" \"\" \"\" ]\n",
     .widths = "1 16 \"\" 1"},
    {.name = "VerilogWithoutPortsGenericsOrContext",
     .design = {.language = DesignLanguage::Verilog},
     .ports = "set PortName [ list  ]\nset LeftRange [ list  ]\nset RightRange [ list  ]\n"
              "set PortDir [ list  ]\nset TotalPorts 0\n",
     .details = "\n# Generic Definitions\nset GenericName [ list  ]\nset GenericType [ list  ]\n"
                "set GenericDefault [ list  ]\nset GenericValue [ list  ]\nset TotalGenerics 0\n"
                "\n# Declared Types and Context\nset PortType [ list  ]\nset Context \"\"\n"
                "set Language \"verilog\"\n",
     .sv = "\n# Interfaces, Generic Kinds and Header Localparams\n"
           "set PortInterface [ list  ]\nset GenericKind [ list  ]\n"
           "set LocalparamName [ list  ]\nset LocalparamType [ list  ]\n"
           "set LocalparamDefault [ list  ]\nset LocalparamValue [ list  ]\n"
           "set LocalparamUnpacked [ list  ]\nset TotalLocalparams 0\n",
     .tail = "\n# Library, Design Files and Unpacked Dimensions\nset Library \"\"\n"
             "set DesignFiles [ list  ]\nset DesignFileLibraries [ list  ]\n"
             "set PortUnpackedDims [ list  ]\nset PortUnpackedCount [ list  ]\n"
             "set GenericUnpackedDims [ list  ]\n"
             "\n# Doc Comments\nset UnitDescription \"\"\nset GenericDescription [ list  ]\n"
             "set GenericSection [ list  ]\nset PortDescription [ list  ]\n"
             "set PortSection [ list  ]\n"},
    // Width counts every unpacked element; an interface port and an unpacked dimension nobody
    // could evaluate have none.
    {.name = "SystemVerilogArraysInterfacesTypesAndLocalparams",
     .design = {.language = DesignLanguage::Verilog,
                .ports = {{"a", 7, 0, 'I', "logic [7:0]", false, "[N] [2]", 8, PortTypeKind::Other,
                           "", "'{default: $bits(T)'(1)}"},
                          {"b", -1, -1, 'I', "logic", false, "[M]", 0},
                          {"s", -1, -1, 'B', "bus_if.slave", false, "", 1, PortTypeKind::Interface,
                           "bus_if #(.W(16))"}},
                .generics = {{"N", "int", "4", "4"},
                             {"T", "type", "logic", "logic", GenericKind::Type},
                             {"A", "int", "'{1, 2}", "'{1, 2}", GenericKind::Constant, "[2]"}},
                .localparams = {{"L", "int", "$clog2(N)", "2"}}},
     .ports = "set PortName [ list  \"a\" \"b\" \"s\" ]\nset LeftRange [ list  7 -1 -1 ]\n"
              "set RightRange [ list  0 -1 -1 ]\nset PortDir [ list  \"I\" \"I\" \"B\" ]\n"
              "set TotalPorts 3\n",
     .details = "\n# Generic Definitions\nset GenericName [ list  \"N\" \"T\" \"A\" ]\n"
                "set GenericType [ list  \"int\" \"type\" \"int\" ]\n"
                "set GenericDefault [ list  \"4\" \"logic\" \"'{1, 2}\" ]\n"
                "set GenericValue [ list  \"4\" \"logic\" \"'{1, 2}\" ]\nset TotalGenerics 3\n"
                "\n# Declared Types and Context\n"
                "set PortType [ list  \"logic \\[7:0\\]\" \"logic\" \"bus_if.slave\" ]\n"
                "set Context \"\"\nset Language \"verilog\"\n",
     .sv = "\n# Interfaces, Generic Kinds and Header Localparams\n"
           "set PortInterface [ list  \"\" \"\" \"bus_if #(.W(16))\" ]\n"
           "set GenericKind [ list  \"constant\" \"type\" \"constant\" ]\n"
           "set LocalparamName [ list  \"L\" ]\nset LocalparamType [ list  \"int\" ]\n"
           "set LocalparamDefault [ list  \"\\$clog2(N)\" ]\nset LocalparamValue [ list  \"2\" ]\n"
           "set LocalparamUnpacked [ list  \"\" ]\nset TotalLocalparams 1\n",
     .tail = "\n# Library, Design Files and Unpacked Dimensions\nset Library \"\"\n"
             "set DesignFiles [ list  ]\nset DesignFileLibraries [ list  ]\n"
             "set PortUnpackedDims [ list  \"\\[N\\] \\[2\\]\" \"\\[M\\]\" \"\" ]\n"
             "set PortUnpackedCount [ list  8 0 1 ]\n"
             "set GenericUnpackedDims [ list  \"\" \"\" \"\\[2\\]\" ]\n"
             "\n# Doc Comments\nset UnitDescription \"\"\n"
             "set GenericDescription [ list  \"\" \"\" \"\" ]\n"
             "set GenericSection [ list  \"\" \"\" \"\" ]\n"
             "set PortDescription [ list  \"\" \"\" \"\" ]\n"
             "set PortSection [ list  \"\" \"\" \"\" ]\n",
     .widths = "64 \"\" \"\"",
     .last = "set PortDefault [ list  \"'{default: \\$bits(T)'(1)}\" \"\" \"\" ]\n"},
};

// The names and port lines come first exactly as they always have (a bound that could not be
// evaluated aside), and the new variables follow them; the lists of the unit in either
// language and then the flat lists come last (mixed_language_test.cpp checks them).
TEST(TclDriverHead, KeepsTheOldLinesAndAppendsTheDesignDetails) {
  for (const HeadCase& c : kHeadCases) {
    SCOPED_TRACE(c.name);
    const std::string head = tclDriverScriptHead(*contextFor(c.design));
    const std::string expected = kNames + c.ports + c.details + c.sv + c.tail;
    EXPECT_EQ(head.substr(0, expected.size()), expected);
    const std::string rest = head.substr(expected.size());
    EXPECT_EQ(rest.rfind("\n# The Unit in Either Language\n", 0), 0u);
    if (!c.widths.empty()) {
      EXPECT_NE(rest.find("set PortWidth [ list  " + c.widths + " ]\n"), std::string::npos);
    }
    // The flat form of record ports follows them.
    const size_t flat = rest.find("\n# The Flat Form of Record Ports\n");
    ASSERT_NE(flat, std::string::npos);
    if (!c.last.empty()) {
      EXPECT_EQ(rest.substr(flat - std::min(flat, c.last.size()), c.last.size()), c.last);
    }
  }
}

/// Runs `script` with tclsh in `dir` (with a locale that reads the script byte by byte).
RunResult runTcl(const ScratchDir& dir, const std::string& script) {
  if (!dir.write("driver.tcl", script)) return {};
  return runProgram({findOnPath("tclsh"), "driver.tcl"}, dir.path(), {{"LC_ALL", "C"}});
}

std::string hex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
  }
  return text;
}

// Writes every item of the new variables in hex, one per line, so nothing Tcl does to a
// value can hide.
constexpr const char* kHexDump =
    "proc hex {v} { binary scan $v H* h; return $h }\n"
    "set f [open values.txt w]\n"
    "foreach name {GenericName GenericType GenericDefault GenericValue PortType} {\n"
    "  foreach item [set $name] { puts $f \"$name [hex $item]\" }\n"
    "}\n"
    "puts $f \"TotalGenerics $TotalGenerics\"\n"
    "puts $f \"Context [hex $Context]\"\n"
    "puts $f \"Language $Language\"\n"
    "foreach l $LeftRange r $RightRange { puts $f \"Range <$l> <$r>\" }\n"
    "close $f\n";

TEST(TclDriverRoundTrip, EveryByteOfEveryValueReachesTheTemplate) {
  if (findOnPath("tclsh").empty()) GTEST_SKIP() << "tclsh is not installed";
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const std::string tclWords = "{a b} \"q\" $x [exit 7] \\ \\\n; # }{";
  const Design design = {
      .language = DesignLanguage::Verilog,
      .ports = {{"a", 7, 0, 'I', everyByte}, {"b", -1, -1, 'O', tclWords, true}},
      .generics = {{"G1", everyByte, tclWords, "\r\n"}, {tclWords, "", "", everyByte}},
      .context = everyByte + tclWords};
  ScratchDir dir;
  const RunResult run = runTcl(dir, tclDriverScriptHead(*contextFor(design)) + kHexDump);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("values.txt"),
            "GenericName " + hex("G1") + "\nGenericName " + hex(tclWords) + "\n" + "GenericType " +
                hex(everyByte) + "\nGenericType \n" + "GenericDefault " + hex(tclWords) +
                "\nGenericDefault \n" + "GenericValue " + hex("\r\n") + "\nGenericValue " +
                hex(everyByte) + "\n" + "PortType " + hex(everyByte) + "\nPortType " +
                hex(tclWords) + "\n" + "TotalGenerics 2\n" + "Context " +
                hex(everyByte + tclWords) + "\n" + "Language verilog\n" +
                "Range <7> <0>\nRange <> <>\n");
}

}  // namespace
