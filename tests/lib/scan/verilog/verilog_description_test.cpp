// What the Verilog reader tells about the selected unit besides port ranges: parameters with
// their values after -g, declared types and defaults as written, kinds, package imports (the
// cases of description_cases.txt), then -I with PINFORGE_INCLUDE, hostile -g and -D values,
// and the unit listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "verilog_read.h"

namespace {

using verilog_test::fixture;
using verilog_test::Input;

using pinforge_test::genericLine;

// The shared pinforge_test::portLine gets the bounds text from verilog_test::bounds, so every port
// line carries its evaluated range. Both description and portsOf go through it, so
// description_cases.txt and the SearchCase port lists must follow this same format.
std::string portLine(const ScanPort& port) {
  return pinforge_test::portLine(port, verilog_test::bounds(port));
}

// The verdict, then "parameter ..." for each parameter, "port ..." for each port and the
// context lines, as in description_cases.txt.
std::string description(const verilog_test::Read& result) {
  // The order of the loops below fixes the order of lines: parameters, then header localparams,
  // then ports, then interface parameters. Reordering them would break every expected outcome in
  // description_cases.txt.
  std::string out = result.ok ? "ok" : "bad";
  for (const ScanGeneric& generic : result.unit.generics)
    out += "\nparameter " + genericLine(generic);
  for (const ScanGeneric& local : result.unit.headerLocalparams)
    out += "\nlocalparam " + genericLine(local);
  for (const ScanPort& port : result.unit.ports) out += "\nport " + portLine(port);
  // Each entry pairs an interface name with its parameter list. One "interface <name> parameter
  // ..." line is written per parameter, in the container's iteration order.
  for (const auto& [name, parameters] : result.interfaces)
    for (const ScanGeneric& parameter : parameters)
      out += "\ninterface " + name + " parameter " + genericLine(parameter);
  // The context is joined on only when there is some, so a unit without context ends at its last
  // line with no trailing newline.
  return out + (result.unit.context.empty() ? "" : "\n" + result.unit.context);
}

// Gives just the port lines in order, with no verdict or parameters, for the tests that compare
// ports alone.
std::vector<std::string> portsOf(const verilog_test::Read& result) {
  std::vector<std::string> lines;
  for (const ScanPort& port : result.unit.ports) lines.push_back(portLine(port));
  return lines;
}

// Each instance takes one verilog_test::Case, built from its input() and checked against its
// outcome text.
class VerilogDescriptionTest : public testing::TestWithParam<verilog_test::Case> {};

TEST_P(VerilogDescriptionTest, DescribesTheUnit) {
  // The whole description text is compared at once, so one extra, missing or reordered line fails
  // the case.
  EXPECT_EQ(description(verilog_test::read(GetParam().input())), GetParam().outcome);
}

// The case list is read from description_cases.txt when the suite is instantiated, and Label()
// names each instance.
INSTANTIATE_TEST_SUITE_P(Cases, VerilogDescriptionTest,
                         testing::ValuesIn(verilog_test::casesFromFile("description_cases.txt")),
                         verilog_test::Label());

// Signedness, and the dimensions the range flattens: several packed ones, a struct's or an
// atom's bits as the last, and the unpacked ones as evaluated; for a non-ANSI port the `signed`
// of either declaration counts.
TEST(VerilogDimensionsTest, SignsAndDimensions) {
  // The ports are a to i in header order, and the rows of expected below follow that order one to
  // one.
  const verilog_test::Read result = verilog_test::read(
      {{"typedef struct packed { logic [3:0] a; logic b; } s_t;\n"
        "typedef logic signed [7:0] sb_t;\n"
        "module m #(parameter N = 3) (input logic [3:0][7:0] a, input int b, input s_t [1:0] c,\n"
        "  input sb_t d, input byte unsigned e, input logic [7:0] f [N], input time g,\n"
        "  input logic [1:0] h [2][0:1], input logic [7:0] i [N-4]);\nendmodule\n"}});
  using Dims = std::vector<std::pair<int64_t, int64_t>>;
  // Worked rows: c is s_t [1:0] and s_t is 4 + 1 = 5 bits, so the packed dims are [1:0] then
  // [4:0]. With N = 3, f [N] becomes the unpacked bound {0, 2}. int b and the typedef sb_t are
  // signed with no dimensions, while byte unsigned e is unsigned. h [2][0:1] gives {0,1} twice,
  // and i [N-4] is 3 - 4 = -1, which yields no bound.
  const struct {
    bool isSigned;
    Dims packed;
    Dims unpacked;
  } expected[] = {
      {false, {{3, 0}, {7, 0}}, {}},
      {true, {}, {}},
      {false, {{1, 0}, {4, 0}}, {}},
      {true, {}, {}},
      {false, {}, {}},
      {false, {}, {{0, 2}}},
      {false, {}, {}},
      {false, {}, {{0, 1}, {0, 1}}},
      {false, {}, {}},  // [N-4] is no size
  };
  // Checks the count first, so that indexing result.unit.ports by the rows below stays in range.
  ASSERT_EQ(result.unit.ports.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const ScanPort& port = result.unit.ports[i];
    // Prints the port's name with any failure, since the rows themselves carry no names.
    SCOPED_TRACE(port.name());
    EXPECT_EQ(port.isSigned(), expected[i].isSigned);
    EXPECT_EQ(port.packedDims(), expected[i].packed);
    EXPECT_EQ(port.unpackedBounds(), expected[i].unpacked);
  }
  // In this non-ANSI module, a's sign comes from its input declaration and b's from its later reg
  // declaration. Both must read as signed.
  const verilog_test::Read nonAnsi = verilog_test::read(
      {{"module n (a, b);\n  input signed [3:0] a;\n  output [3:0] b;\n  reg signed [3:0] b;\n"
        "endmodule\n"},
       "n"});
  ASSERT_EQ(nonAnsi.unit.ports.size(), 2u);
  EXPECT_TRUE(nonAnsi.unit.ports[0].isSigned());
  EXPECT_TRUE(nonAnsi.unit.ports[1].isSigned());
}

struct SearchCase {
  const char* label;
  std::vector<std::string> includeDirectories;
  const char* environment;  ///< PINFORGE_INCLUDE, relative to the fixtures
  // A nullopt value stands for a macro defined with no text, as in the MacroWithoutTextIsOne case.
  std::vector<std::pair<std::string, std::optional<std::string>>> macros;
  std::vector<std::string> ports;
};

TEST(VerilogCommandLineTest, IncludeFoldersAndMacros) {
  // Traced from the expectations: with search/first listed and search/second in the environment,
  // DESC_WIDTH gives [5:0], so the folder named on the command line wins. "2 + 2" makes
  // DEFINED_WIDTH 4, giving [3:0]. In the last case search/second is listed first and gives [9:0],
  // and the textless macro counts as 1, giving [0:0].
  const std::vector<SearchCase> cases = {
      {"IncludeFolderBeforeTheEnvironment",
       {fixture("search/first")},
       "search/second",
       {{"DEFINED_WIDTH", "3"}},
       {"a in '[`DESC_WIDTH-1:0]' vector [5:0]", "b in '[`DEFINED_WIDTH-1:0]' vector [2:0]"}},
      {"EnvironmentAlone",
       {},
       "search/second",
       {{"DEFINED_WIDTH", "2 + 2"}},
       {"a in '[`DESC_WIDTH-1:0]' vector [9:0]", "b in '[`DEFINED_WIDTH-1:0]' vector [3:0]"}},
      {"MacroWithoutTextIsOne",
       {fixture("search/second"), fixture("search/first")},
       "",
       {{"DEFINED_WIDTH", std::nullopt}},
       {"a in '[`DESC_WIDTH-1:0]' vector [9:0]", "b in '[`DEFINED_WIDTH-1:0]' vector [0:0]"}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.label);
    // An empty environment field becomes an empty variable value rather than a fixture path.
    std::string environment = *c.environment ? fixture(c.environment) : "";
    // The overwrite flag is 1, so each case replaces the value the previous case set.
    setenv("PINFORGE_INCLUDE", environment.c_str(), 1);
    ScanSettings settings;
    settings.includeDirectories = c.includeDirectories;
    settings.macros = c.macros;
    const verilog_test::Read result =
        verilog_test::read({{}, "include_order", settings, {fixture("search/include_order.v")}});
    ASSERT_TRUE(result.found);
    EXPECT_EQ(portsOf(result), c.ports);
  }
  // Clears the variable so the tests after this one read without it.
  unsetenv("PINFORGE_INCLUDE");
}

// Both files are given in one read, yet each unit's include must resolve beside its own includer.
// The expectations show beside_first getting [5:0] and beside_second getting [9:0].
TEST(VerilogCommandLineTest, AnIncludeIsFoundBesideEachIncluder) {
  const std::vector<std::string> files = {fixture("search/first/beside_first.v"),
                                          fixture("search/second/beside_second.v")};
  // The braced list deduces to pairs of C strings, and each pair binds to a unit name and its
  // expected range text.
  for (const auto& [unit, port] :
       {std::pair{"beside_first", "[5:0]"}, {"beside_second", "[9:0]"}}) {
    const verilog_test::Read result = verilog_test::read({{}, unit, {}, files});
    ASSERT_TRUE(result.found);
    EXPECT_EQ(portsOf(result),
              std::vector<std::string>{std::string("a in '[`DESC_WIDTH-1:0]' vector ") + port});
  }
}

TEST(VerilogCommandLineTest, HostileValuesEndInMessages) {
  // The values are a two-byte string with an embedded NUL, an undefined macro, 100000 open
  // parentheses, an unterminated string and an unterminated comment.
  const std::vector<std::string> values = {std::string("1\0", 2), "`NO_SUCH_MACRO",
                                           std::string(100000, '('), "\"open", "1 /* open"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value.substr(0, 20));
    ScanSettings settings;
    settings.genericOverrides = {{"W", value}};
    // Each bad value is used both as the -g value of W and as the text of the unused macro OTHER.
    // LINES spans two lines, and "1 + 2" gives b the range [3:0].
    settings.macros = {{"LINES", "1 +\n 2"}, {"OTHER", value}};
    const verilog_test::Read result =
        verilog_test::read({{"module m #(parameter W = 1) (input [W:0] a, input [`LINES:0] b);\n"
                             "endmodule\n"},
                            "m",
                            settings});
    ASSERT_TRUE(result.found);
    // A bad value must turn the verdict to not ok and leave messages. Both ports must still be
    // reported, and b's range must be untouched by W's value.
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.messages.empty());
    ASSERT_EQ(portsOf(result).size(), 2u);
    EXPECT_EQ(portsOf(result)[1], "b in '[`LINES:0]' vector [3:0]");
  }
}

TEST(VerilogListingTest, EveryUnitInFileOrder) {
  // The unit list in the expectation holds the fixture file's units first and then those of the
  // inline text t.v. The interface class c is not listed, and the macromodule r is listed as a
  // module. Each entry reads "library kind name file:line".
  const verilog_test::Read result =
      verilog_test::read({{"program p; endprogram\nmacromodule r (input a); endmodule\n"
                           "interface class c; endclass\nmodule described; endmodule\n"},
                          "described",
                          {},
                          {fixture("described.sv")}});
  EXPECT_EQ(result.units, (std::vector<std::string>{
                              "work package desc_pkg described.sv:2",
                              "work package other_pkg described.sv:13",
                              "work interface bus_if described.sv:19",
                              "work module ansi_typed described.sv:25",
                              "work module nonansi_typed described.sv:54",
                              "work program p t.v:1",
                              "work module r t.v:2",
                              "work module described t.v:4",
                          }));
}

}  // namespace
