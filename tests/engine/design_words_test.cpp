// Templates over designs that carry what the declarations say beyond names and bounds: generics,
// context, declared port types and modes, port patterns, ranges nobody could evaluate, the
// layout of composite ports (values that clear them, their bits one by one), and Verilog
// escaped and VHDL extended names (the blank that ends an escaped name, names built from
// template text and a design name, names for Python). The rows are in design_words_cases.txt
// over the designs named here; those whose input is generated are here.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/handlers_fixture.h"

namespace {

using handlers_test::Design;
using handlers_test::Row;
using handlers_test::rowName;
using handlers_test::TemplateTest;
using K = PortTypeKind;

// A VHDL unit with declared port types and kinds. Port q is in buffer mode, and n carries the 'N'
// letter with no type. Its generics are given as name, type, default and value, where WIDTH's
// value 16 differs from its default 8. A context clause of two lines follows.
const Design kVhdl{
    {{"clk", -1, -1, 'I', "std_ulogic", K::Bit},
     {"rst_n", -1, -1, 'I', "std_logic", K::Bit},
     {"data", 15, 0, 'I', "std_ulogic_vector(WIDTH-1 downto 0)", K::BitVector},
     {"q", -1, -1, 'O', "std_logic", K::Bit, PortMode::Buffer},
     {"trace", -1, -1, 'O', "trace_t", K::Record},
     {"st", -1, -1, 'B', "state_t", K::Enum},
     {"cnt", 3, 0, 'O', "integer range 0 to 15", K::Integer},
     {"n", -1, -1, 'N'}},
    {{"WIDTH", "natural", "8", "16"},
     {"MODE", "string", "\"fast\"", "\"fast\""},
     {"INIT", "std_logic_vector(WIDTH-1 downto 0)", "(others => '0')", "(others => '0')"}},
    "library ieee;\nuse ieee.std_logic_1164.all;\n"};

// A Verilog unit with an interface port s and a port r in ref mode. W has no declared type. The
// context is a package import, and the language is set explicitly.
const Design kVerilog{{{"clk", -1, -1, 'I', "wire", K::Bit},
                       {"d", 7, 0, 'I', "logic [W-1:0]", K::BitVector},
                       {"q", -1, -1, 'O', "logic", K::Bit},
                       {"io", -1, -1, 'B', "wire", K::Bit},
                       {"s", -1, -1, 'B', "bus_if.slave", K::Interface},
                       {"r", -1, -1, 'O', "int", K::Integer, PortMode::Ref}},
                      {{"W", "", "8", "8"}, {"T", "int unsigned", "4", "4"}},
                      "import axi_pkg::*;\n",
                      DesignLanguage::Verilog};

// The text a port keeps when its range could not be evaluated. It names the generic that lacks a
// default and the -g option that would supply it.
const std::string kProblem =
    "std_logic_vector(WIDTH-1 downto 0): generic WIDTH has no default; give it with -g "
    "WIDTH=VALUE";

// Ports data and arr have -1 bounds and a problem text, so their ranges count as unknown. Port en
// is a plain bit, and q has an evaluated range of 3 downto 0 for contrast.
const Design kUnknown{{{"en", -1, -1, 'I', "std_logic", K::Bit},
                       {"data", -1, -1, 'I', "std_logic_vector(WIDTH-1 downto 0)", K::BitVector,
                        PortMode::FromLetter, kProblem},
                       {"arr", -1, -1, 'O', "rec_array_t(0 to N-1)", K::Array, PortMode::FromLetter,
                        "N has no value"},
                       {"q", 3, 0, 'O', "std_logic_vector(3 downto 0)", K::BitVector}}};

// Generics and ports with and without default and type.
const Design kDeclared{
    {{"clk", -1, -1, 'I', "wire", K::Bit},
     {"d", 1, 0, 'I', "", K::Other, PortMode::FromLetter, {}, "", "", "2'b01"},
     {"q", -1, -1, 'O', "logic", K::Bit}},
    {{"WIDTH", "natural", "8", "8"}, {"DEPTH", "positive", "", "16"}, {"P", "", "4", "4"}},
    "",
    DesignLanguage::Verilog};

// One generic whose type, default and value are all empty. Rows over it show what templates write
// when there is nothing to write.
const Design kEmptyValue{{}, {{"W", "", "", ""}}, "", DesignLanguage::Verilog};

// A constant parameter with an unpacked dimension "[2]" and an assignment-pattern default.
const Design kParameterArray{{},
                             {{"LUT", "int", "'{1, 2}", "'{1, 2}", GenericKind::Constant, "[2]"}},
                             "",
                             DesignLanguage::Verilog};
// What a SystemVerilog unit declares beyond names, types and ranges: unpacked dimensions,
// interfaces, type parameters and header localparams.
const Design kSv{{{"clk", -1, -1, 'I', "logic", K::Bit},
                  {"a", 7, 0, 'I', "logic [7:0]", K::BitVector, PortMode::FromLetter, {}, "[N]"},
                  {"s",
                   -1,
                   -1,
                   'B',
                   "bus_if.slave",
                   K::Interface,
                   PortMode::FromLetter,
                   {},
                   "",
                   "bus_if #(.W(16))"},
                  {"g", -1, -1, 'B', "interface", K::Interface},
                  {"y", 3, 0, 'O', "T", K::Other, PortMode::FromLetter, {}, "[2][L]"}},
                 {{"N", "int", "4", "4"},
                  {"T", "type", "logic [N-1:0]", "logic [3:0]", GenericKind::Type},
                  {"A", "int", "'{1, 2}", "'{1, 2}", GenericKind::Constant, "[2]"}},
                 "import p::*;\n",
                 DesignLanguage::Verilog,
                 {{"L", "int", "$clog2(N)", "2"}, {"M", "int", "L + 1", "3"}}};

// Defaults that name other generics of the unit, as written where no value was evaluated, and
// defaults that only look as if they did.
const Design kDependentVerilog{
    {},
    {{"width", "", "0", "0"},
     {"depth", "", "64/width", "64/width"},
     {"AW", "int unsigned", "math_pkg::idx(width)", "math_pkg::idx(width)"},
     {"MASK", "logic [7:0]", "8'hFF", "8'hff"},
     {"Cfg", "cfg_t", "'{width: 8, default: 0}", "'{width: 8, default: 0}"},
     {"L", "", "$bits(pkg::width) + M", "$bits(pkg::width) + M"}},
    "",
    DesignLanguage::Verilog,
    {{"M", "int", "4", "4"}}};
// Defaults that refer to other generics. ADDR_W writes Depth in a different case from DEPTH. CFG
// mentions depth only as a record field name and inside a string. MSB takes an attribute of INIT.
const Design kDependentVhdl{
    {},
    {{"DEPTH", "natural", "16", "16"},
     {"ADDR_W", "natural", "log2(Depth)", "log2(Depth)"},
     {"CFG", "cfg_t", "(depth => 4, tag => \"depth\")", "(depth => 4, tag => \"depth\")"},
     {"INIT", "std_logic_vector", "x\"0F\"", "x\"0F\""},
     {"MSB", "natural", "INIT'high", "INIT'high"}}};

// VHDL-2008 generics whose actual only the parent of an instance declares.
const Design kGenericSubprograms{
    {},
    {{"W", "natural", "8", "8"},
     {"scale", "function scale (x : integer) return integer", "<>", "<>", GenericKind::Subprogram},
     {"clip", "function clip (x : integer) return integer", "", "", GenericKind::Subprogram},
     {"taps_p", "new work.taps_pkg generic map (<>)", "", "", GenericKind::Package}}};

// Generics the run sets with -g: with and without a default, a type parameter among them.
const Design kOverriddenVerilog{
    {},
    {{"W", "", "8", "16", GenericKind::Constant, "", "", true},
     {"T", "type", "logic [7:0]", "logic [W-1:0]", GenericKind::Type, "", "", true},
     {"D", "int", "", "4", GenericKind::Constant, "", "", true},
     {"P", "int", "2", "2"}},
    "",
    DesignLanguage::Verilog};
// All three are set with -g, as the final true marks. MODE has no default, and FREQ's default and
// value are physical values with a unit.
const Design kOverriddenVhdl{
    {},
    {{"WIDTH", "natural", "8", "16", GenericKind::Constant, "", "", true},
     {"MODE", "mode_t", "", "FAST", GenericKind::Constant, "", "", true},
     {"FREQ", "frequency", "100 MHz", "50 MHz", GenericKind::Constant, "", "", true}}};

// Escaped and extended names of the unit, its ports and its generics.
const Design kEscapedVerilog{
    .ports = {{"\\a+b", -1, -1, 'I'}, {"\\d-x", 1, 0, 'O'}, {"q", -1, -1, 'O'}},
    .generics = {{"\\W+", "", "4", "4"}},
    .language = DesignLanguage::Verilog,
    .module = "\\m+1"};
// VHDL extended names between backslashes, one holding a blank, used for a port, a generic and the
// entity itself.
const Design kExtendedVhdl{.ports = {{"\\a b\\", -1, -1, 'I'}, {"q", -1, -1, 'O'}},
                           .generics = {{"\\Ext\\", "natural", "1", "1"}},
                           .module = "\\my ent\\"};

// An AXI4-Lite slave (cut short) with its clock and reset, and a Wishbone master without them.
const Design kBuses{
    .ports = {{"aclk", -1, -1, 'I', "wire", K::Bit},
              {"aresetn", -1, -1, 'I', "wire", K::Bit},
              {"s_axi_awaddr", 1, 0, 'I', "wire [1:0]", K::BitVector},
              {"s_axi_awvalid", -1, -1, 'I', "wire", K::Bit},
              {"s_axi_awready", -1, -1, 'O', "wire", K::Bit},
              {"irq", -1, -1, 'O', "wire", K::Bit},
              {"wbm_cyc_o", -1, -1, 'O', "wire", K::Bit},
              {"wbm_dat_i", 1, 0, 'I', "wire [1:0]", K::BitVector}},
    .language = DesignLanguage::Verilog,
    .buses = {
        {"s_axi",
         BusType::Axi4Lite,
         BusRole::Slave,
         "aclk",
         "aresetn",
         true,
         {{"AWADDR", "s_axi_awaddr"}, {"AWVALID", "s_axi_awvalid"}, {"AWREADY", "s_axi_awready"}}},
        {"wbm",
         BusType::Wishbone,
         BusRole::Master,
         "",
         "",
         false,
         {{"cyc", "wbm_cyc_o"}, {"dat_sm", "wbm_dat_i"}}}}};

// Layouts of composite ports, as the readers report them.
ScanLayout part(ScanLayout::Kind kind, std::vector<ScanLayout::Range> ranges = {},
                std::vector<ScanLayout> parts = {}, std::string name = "") {
  // Builds one layout node: its kind, its ranges, the layouts of its elements or fields, and a
  // name, which is used for record fields.
  ScanLayout layout;
  layout.kind = kind;
  layout.ranges = std::move(ranges);
  layout.parts = std::move(parts);
  layout.name = std::move(name);
  return layout;
}
using L = ScanLayout::Kind;
// These two leaf layouts are reused as the element of the arrays below.
const ScanLayout kBit = part(L::Bit);
// The range flag is false for downto ranges, such as 3 downto 0 here, and true for ascending ones
// like 0 to 1.
const ScanLayout kNibble = part(L::Vector, {{3, 0, false}});

// A matrix, an array of vectors, records (one with a field no zero fits), an array of records,
// a boolean and integers with and without 0, and an unpacked SystemVerilog-style array.
const Design kComposite{
    {{.name = "clk", .left = -1, .right = -1, .dir = 'I', .type = "std_logic", .kind = K::Bit},
     {.name = "mat",
      .left = 0,
      .right = 1,
      .dir = 'I',
      .type = "T_SLM(0 to 1, 2 downto 0)",
      .kind = K::BitVector,
      .layout = part(L::Array, {{0, 1, true}, {2, 0, false}}, {kBit})},
     {.name = "words",
      .left = 1,
      .right = 0,
      .dir = 'O',
      .type = "word_array(1 downto 0)",
      .kind = K::Array,
      .layout = part(L::Array, {{1, 0, false}}, {kNibble})},
     {.name = "req",
      .left = -1,
      .right = -1,
      .dir = 'I',
      .type = "req_t",
      .kind = K::Record,
      .layout = part(L::Record, {},
                     {part(L::Bit, {}, {}, "valid"), part(L::Vector, {{0, 1, true}}, {}, "data"),
                      [] {
                        // Field n is an integer ranging 0 to 3.
                        ScanLayout n = part(L::Integer, {{0, 3, true}}, {}, "n");
                        // The four values 0 to 3 fit in 2 bits.
                        n.bits = 2;
                        return n;
                      }(),
                      part(L::Boolean, {}, {}, "last")})},
     {.name = "reqs",
      .left = 0,
      .right = 1,
      .dir = 'O',
      .type = "req_array(0 to 1)",
      .kind = K::Array,
      .layout =
          part(L::Array, {{0, 1, true}},
               {part(L::Record, {}, {part(L::Bit, {}, {}, "a"), part(L::Bit, {}, {}, "b")})})},
     {.name = "cfg",
      .left = -1,
      .right = -1,
      .dir = 'I',
      .type = "cfg_t",
      .kind = K::Record,
      .layout =
          part(L::Record, {}, {part(L::Bit, {}, {}, "en"), part(L::Unknown, {}, {}, "mode")})},
     {.name = "id",
      .left = -1,
      .right = -1,
      .dir = 'I',
      .type = "positive",
      .kind = K::Integer,
      .layout =
          [] {
            // The positive subtype ranges from 1 to 2147483647.
            ScanLayout id = part(L::Integer, {{1, 2147483647, true}});
            // 2147483647 is 2^31-1, so 31 bits hold every value.
            id.bits = 31;
            return id;
          }()},
     {.name = "none",
      .left = 0,
      .right = 1,
      .dir = 'O',
      .type = "word_array(0 to -1)",
      .kind = K::Array,
      .layout = part(L::Array, {{0, -1, true}}, {kNibble})}}};

// Port mem is a packed [3:0] with an unpacked [0:1], which gives two elements, each laid out as a
// nibble. Port flags uses the [2] shorthand, also with two elements numbered 0 to 1. Port q is a
// plain vector given no kind, for contrast.
const Design kUnpacked{{{.name = "mem",
                         .left = 3,
                         .right = 0,
                         .dir = 'I',
                         .type = "logic [3:0]",
                         .kind = K::Array,
                         .unpacked = "[0:1]",
                         .unpackedCount = 2,
                         .layout = part(L::Array, {{0, 1, true}}, {kNibble})},
                        {.name = "flags",
                         .left = -1,
                         .right = -1,
                         .dir = 'O',
                         .type = "logic",
                         .kind = K::Array,
                         .unpacked = "[2]",
                         .unpackedCount = 2,
                         .layout = part(L::Array, {{0, 1, true}}, {kBit})},
                        {.name = "q", .left = 1, .right = 0, .dir = 'O', .type = "logic [1:0]"}},
                       {},
                       "",
                       DesignLanguage::Verilog};

// `word` as the innermost of `depth` nested blocks inside a generic iteration.
std::string nestedInGenericBody(const std::string& word, int depth) {
  // The word sits innermost in the nested blocks, inside an iteration over generics. The case
  // below gives it 9 and 10 levels.
  return "@ITERATE@%GENERIC%" + handlers_test::nested(depth, word) + "@ENDITERATE@";
}

// Each row of the case file names its design by one of these keys, and rowName turns each row into
// its test name.
INSTANTIATE_TEST_SUITE_P(DesignWords, TemplateTest,
                         ::testing::ValuesIn(handlers_test::rowsFromFile(
                             "design_words_cases.txt",
                             {{"vhdl", kVhdl},
                              {"verilog", kVerilog},
                              {"unknown-range", kUnknown},
                              {"declared", kDeclared},
                              {"empty-value", kEmptyValue},
                              {"parameter-array", kParameterArray},
                              {"sv", kSv},
                              {"dependent-verilog", kDependentVerilog},
                              {"dependent-vhdl", kDependentVhdl},
                              {"generic-subprograms", kGenericSubprograms},
                              {"overridden-verilog", kOverriddenVerilog},
                              {"overridden-vhdl", kOverriddenVhdl},
                              {"buses", kBuses},
                              {"escaped-verilog", kEscapedVerilog},
                              {"extended-vhdl", kExtendedVhdl},
                              {"composite", kComposite},
                              {"unpacked", kUnpacked},
                              // A plain unit whose only extended name
                              // is a port.
                              {"extended-port", {{{"\\a b\\", -1, -1, 'I'}}}}})),
                         rowName);

// Nine nested levels must still give output, while a tenth must give the kDepth error. The last
// row expects a 600-character problem text to appear whole in the error for port w.
INSTANTIATE_TEST_SUITE_P(
    GeneratedDesignWords, TemplateTest,
    ::testing::ValuesIn(std::vector<Row>{
        {"NineLevels", kDeclared, nestedInGenericBody("@IFDEFAULT@", 9), "x, , x"},
        {"TenthLevel", kDeclared, nestedInGenericBody("@IFNTYPED@", 10), "", handlers_test::kDepth},
        {"LongProblemKeptWhole",
         {{{"w", -1, -1, 'I', "std_logic_vector(N-1 downto 0)", K::BitVector, PortMode::FromLetter,
            std::string(600, 'p')}}},
         "@EXPANDBUS@%port%",
         "",
         "Error - Template file line 1 needs the range of port w, which could not be evaluated:\n" +
             std::string(600, 'p') + "\n"}}),
    rowName);

// Does the port's name match the pattern? Each name against its pattern.
TEST(IfPort, Patterns) {
  using Rows = std::vector<std::pair<const char*, const char*>>;
  // These rows show the pattern rules. A * matches any run, including an empty name and a doubled
  // **. A ? matches exactly one character, even a bar. A | separates alternatives, and any one of
  // them may match.
  const Rows matching = {{"clk", "clk"},
                         {"clk", "clk*"},
                         {"clk_a", "clk*"},
                         {"sys_clk", "*_clk"},
                         {"rst_n", "*_n"},
                         {"rst_n", "r?t_?"},
                         {"a", "?"},
                         {"", "*"},
                         {"abcbc", "a*bc"},
                         {"aXbXc", "*X*X*"},
                         {"mississippi", "*ss*ss*i"},
                         {"data", "d**a"},
                         {"sys_clk", "clk*|*clk"},
                         {"clkx", "a|*x"},
                         {"b", "a|b"},
                         {"a|b", "a?b"},
                         {"x_clk_i", "clk*|*clk|*_clk_i"}};
  // A match must cover the whole name, and letter case counts. A backslash does not make *
  // literal. A bar in a pattern always splits it, so the name "a|b" matches neither of the
  // alternatives a and b.
  const Rows differing = {{"sclk", "clk*"},  {"clk", "*_clk"}, {"rst", "r?t_?"}, {"ab", "?"},
                          {"abcbd", "a*bc"}, {"aXb", "*X*X*"}, {"a*b", "a\\*b"}, {"Data", "data"},
                          {"a|b", "a|b"},    {"ab", "a|b"}};
  for (const bool matches : {true, false}) {
    for (const auto& [name, pattern] : matches ? matching : differing) {
      // Each pair is run through a template that writes y under IFPORT and n under IFNPORT.
      // Exactly one of the two must fire for each name.
      const std::string templateText = std::string("@ITERATE@%PORT%@IFPORT ") + pattern +
                                       "@y@ENDIF@@IFNPORT " + pattern + "@n@ENDIF@@ENDITERATE@";
      // The design holds one input port, named as in the row.
      EXPECT_EQ(handlers_test::runOn(templateText, Design{{{name, -1, -1, 'I'}}}).output,
                matches ? "y" : "n")
          << name << " vs " << pattern;
    }
  }
}

}  // namespace
