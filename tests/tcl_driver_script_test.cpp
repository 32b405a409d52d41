// The Tcl driver script's head built from design data made here, so the generics, declared
// types, context and language are checked whatever the readers fill in; and read back by a
// real tclsh, so every byte a value may hold arrives as it was.
#include "tcl_driver_script.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "run_context.h"
#include "support/case_file.h"
#include "support/design_data.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace {

using namespace pinforge_test;

using K = PortTypeKind;

/// A run context as the front end leaves it for a Tcl template, holding `design`.
std::unique_ptr<RunContext> contextFor(const Design& design) {
  auto context = std::make_unique<RunContext>();
  context->setModuleName("top");
  context->setProjectName("demo");
  context->setDesignData(build(design));
  return context;
}

constexpr const char* kNames =
    "# This file drives input variables to the tcl template file\n"
    "#   given below in the \"source\" command.\nset ModuleName \"top\"\n"
    "set ProjectName \"demo\"\nset ProjectFile \"\"\nset ProjectName \"demo\"\n"
    "set OutputFileName \"__UNDEFINED__\"\nset InputFileName \"__UNDEFINED__\"\n"
    "set TemplateFileName \"__UNDEFINED__\"\nset ErrorFileName \"__UNDEFINED__\"\n"
    "set LibLocation \"\"\n\n# Port Definitions\n";

const Design kVhdl = {.ports = {{"clk", -1, -1, 'I', "std_ulogic"},
                                {"data", 15, 0, 'O', "std_logic_vector(WIDTH-1 downto 0)"},
                                {"wide", -1, -1, 'B', "std_logic_vector(N-1 downto 0)", K::Other,
                                 PortMode::FromLetter, "N has no value; give it with -g N=VALUE"},
                                {"st", -1, -1, 'O', "state_t"}},
                      .generics = {{"WIDTH", "natural", "8", "16"}, {"N", "positive", "", ""}},
                      .context = "library ieee;\nuse ieee.std_logic_1164.all;"};

// Width counts every unpacked element; an interface port and an unpacked dimension nobody
// could evaluate have none.
const Design kSv = {
    .ports = {{"a",
               7,
               0,
               'I',
               "logic [7:0]",
               K::Other,
               PortMode::FromLetter,
               {},
               "[N] [2]",
               "",
               "'{default: $bits(T)'(1)}",
               8},
              {"b", -1, -1, 'I', "logic", K::Other, PortMode::FromLetter, {}, "[M]", "", "", 0},
              {"s",
               -1,
               -1,
               'B',
               "bus_if.slave",
               K::Interface,
               PortMode::FromLetter,
               {},
               "",
               "bus_if #(.W(16))"}},
    .generics = {{"N", "int", "4", "4"},
                 {"T", "type", "logic", "logic", GenericKind::Type},
                 {"A", "int", "'{1, 2}", "'{1, 2}", GenericKind::Constant, "[2]"}},
    .language = DesignLanguage::Verilog,
    .localparams = {{"L", "int", "$clog2(N)", "2"}}};

// The names and port lines come first exactly as they always have (a bound that could not be
// evaluated aside), and the new variables follow them; the lists of the unit in either
// language and then the flat lists come last (mixed_language_test.cpp checks them).
TEST(TclDriverHead, KeepsTheOldLinesAndAppendsTheDesignDetails) {
  const std::map<std::string, Design> designs = {{"vhdl", kVhdl}, {"sv", kSv}};
  std::vector<CaseBlock> cases;
  ASSERT_TRUE(readCaseFile("tests/tcl_driver_head_cases.txt", cases));
  EXPECT_EQ(cases.size(), designs.size());
  for (const CaseBlock& c : cases) {
    SCOPED_TRACE(c.label);
    std::map<std::string, std::string> parts;
    for (const CaseSection& section : c.sections)
      parts[section.directive.substr(0, section.directive.find(' '))] += section.text;
    const std::string first = c.sections.size() > 1 ? c.sections[1].directive : "";
    const std::string design = first.starts_with("design ") ? first.substr(7) : "";
    ASSERT_EQ(designs.count(design), 1u) << "--- design NAME must come first";
    const std::string head = tclDriverScriptHead(*contextFor(designs.at(design)));
    const std::string expected = kNames + parts["design"];
    EXPECT_EQ(head.substr(0, expected.size()), expected);
    const std::string rest = head.substr(expected.size());
    EXPECT_EQ(rest.rfind("\n# The Unit in Either Language\n", 0), 0u);
    EXPECT_NE(rest.find(parts["width"]), std::string::npos) << parts["width"];
    // The flat form of record ports follows them.
    const size_t flat = rest.find("\n# The Flat Form of Record Ports\n");
    ASSERT_NE(flat, std::string::npos);
    EXPECT_TRUE(rest.substr(0, flat).ends_with(parts["last"])) << parts["last"];
  }
}

// The bus interfaces come after everything else: one item per bus, its members as lists of
// their own, and each port's bus and signal parallel to PortName; then each port's signedness
// and dimensions.
TEST(TclDriverHead, EndsWithTheBusInterfacesAndDimensions) {
  const Design buses = {.ports = {{"aclk", -1, -1, 'I'},
                                  {"s_axis_tvalid", -1, -1, 'I'},
                                  {"s_axis_tready", -1, -1, 'O'},
                                  {"irq", -1, -1, 'O'}},
                        .language = DesignLanguage::Verilog,
                        .buses = {{"s_axis",
                                   BusType::Axi4Stream,
                                   BusRole::Slave,
                                   "aclk",
                                   "",
                                   false,
                                   {{"TVALID", "s_axis_tvalid"}, {"TREADY", "s_axis_tready"}}}}};
  const std::string expected =
      "\n# Bus Interfaces\nset BusIfName [ list  \"s_axis\" ]\n"
      "set BusIfType [ list  \"axi4stream\" ]\nset BusIfRole [ list  \"slave\" ]\n"
      "set BusIfClock [ list  \"aclk\" ]\nset BusIfReset [ list  \"\" ]\n"
      "set BusIfResetPolarity [ list  \"\" ]\n"
      "set BusIfLogical [ list  [ list  \"TVALID\" \"TREADY\" ] ]\n"
      "set BusIfPorts [ list  [ list  \"s_axis_tvalid\" \"s_axis_tready\" ] ]\n"
      "set TotalBusIfs 1\n"
      "set PortBusIf [ list  \"\" \"s_axis\" \"s_axis\" \"\" ]\n"
      "set PortLogical [ list  \"\" \"TVALID\" \"TREADY\" \"\" ]\n"
      "\n# Signedness and Dimensions\nset PortSigned [ list  0 0 0 1 ]\n"
      "set PortPackedDims [ list  [ list  ] [ list  ] [ list  ] [ list  [ list 3 0 ] [ list 7 0 ] "
      "] ]\n"
      "set PortUnpackedBounds [ list  [ list  ] [ list  ] [ list  ] [ list  [ list 0 1 ] ] ]\n";
  const std::unique_ptr<RunContext> context = contextFor(buses);
  PortRecord& last = (*context->designData())[3];
  last.m_Signed = true;
  last.m_PackedDims = {{3, 0}, {7, 0}};
  last.m_UnpackedBounds = {{0, 1}};
  // The lists of each port's bits follow.
  EXPECT_NE(tclDriverScriptHead(*context).find(expected + "\n# The Bits of Each Port\n"),
            std::string::npos);
  const std::string none =
      "\n# Bus Interfaces\nset BusIfName [ list  ]\nset BusIfType [ list  ]\n"
      "set BusIfRole [ list  ]\nset BusIfClock [ list  ]\nset BusIfReset [ list  ]\n"
      "set BusIfResetPolarity [ list  ]\nset BusIfLogical [ list  ]\nset BusIfPorts [ list  ]\n"
      "set TotalBusIfs 0\nset PortBusIf [ list  \"\" \"\" \"\" \"\" ]\n"
      "set PortLogical [ list  \"\" \"\" \"\" \"\" ]\n";
  EXPECT_NE(tclDriverScriptHead(*contextFor(kVhdl)).find(none), std::string::npos);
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
      .ports = {{"a", 7, 0, 'I', everyByte},
                {"b", -1, -1, 'O', tclWords, K::Other, PortMode::FromLetter, "unknown"}},
      .generics = {{"G1", everyByte, tclWords, "\r\n"}, {tclWords, "", "", everyByte}},
      .context = everyByte + tclWords,
      .language = DesignLanguage::Verilog};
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

// A layout reaches the template as a list that lindex takes apart, whatever bytes its names,
// types and reasons hold; widths and element counts follow it, one item per port.
TEST(TclDriverRoundTrip, LayoutsAreListsWithEveryByteOfTheirTexts) {
  if (findOnPath("tclsh").empty()) GTEST_SKIP() << "tclsh is not installed";
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  using L = ScanLayout;
  auto part = [](L::Kind kind, std::vector<L::Range> ranges = {}, std::vector<L> parts = {}) {
    L layout;
    layout.kind = kind;
    layout.ranges = std::move(ranges);
    layout.parts = std::move(parts);
    return layout;
  };
  L field = part(L::Kind::Vector, {{3, 0, false}});
  field.name = "{a b} $x [exit 7] \\";
  field.type = everyByte;
  L unknown = part(L::Kind::Unknown);
  unknown.problem = everyByte;
  unknown.name = "e";
  L record = part(L::Kind::Record, {}, {field, unknown});
  record.type = "r_t";
  L bits = part(L::Kind::Vector, {{7, 0, false}});
  const Design design = {
      .ports = {
          {"m",
           0,
           1,
           'I',
           "t",
           K::Array,
           PortMode::FromLetter,
           {},
           "",
           "",
           "",
           1,
           part(L::Kind::Array, {{0, 1, true}, {-2, -3, false}}, {part(L::Kind::Bit)})},
          {"r", -1, -1, 'O', "r_t", K::Record, PortMode::FromLetter, {}, "", "", "", 1, record},
          {"u",
           7,
           0,
           'I',
           "logic [7:0]",
           K::Array,
           PortMode::FromLetter,
           {},
           "[N]",
           "",
           "",
           0,
           part(L::Kind::Array, {{0, 0, false, false}}, {bits})}}};
  ScratchDir dir;
  const RunResult run = runTcl(dir, tclDriverScriptHead(*contextFor(design)) +
                                        "proc hex {v} { binary scan $v H* h; return $h }\n"
                                        "set f [open values.txt w]\n"
                                        "puts $f \"$PortWidth|$PortElements\"\n"
                                        "puts $f [lindex $PortLayout 0]\n"
                                        "lassign [lindex $PortLayout 1] kind type fields\n"
                                        "puts $f \"$kind $type [llength $fields]\"\n"
                                        "lassign [lindex $fields 0] name fieldType layout\n"
                                        "puts $f \"[hex $name] [hex $fieldType] $layout\"\n"
                                        "lassign [lindex $fields 1 2] word reason\n"
                                        "puts $f \"$word [hex $reason]\"\n"
                                        "puts $f [lindex $PortLayout 2]\n"
                                        "close $f\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("values.txt"),
            "4 {} {}|4 1 {}\n"
            "array {{0 to 1} {-2 downto -3}} {bit}\n"
            "record r_t 2\n" +
                hex(field.name) + " " + hex(everyByte) + " vector 3 downto 0\n" + "unknown " +
                hex(everyByte) + "\n" + "array {{}} {vector 7 downto 0}\n");
}

}  // namespace
