// Expression sizing held against the reference tools: each row is a parameter whose value
// depends on the width its expression is computed at (a typed parameter's context, a cast, a
// constant function's typed variables, arguments and result), and the value the reader
// reports must equal what Icarus Verilog displays and what Yosys elaborates.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/diff_tools.h"
#include "verilog_read.h"
#include "yosys_harness.h"

namespace {

// Where one tool departs from IEEE 1800 (and from the other tools), a row is held against the
// one that follows it.
enum class Tools { Both, Icarus, Yosys };

struct Row {
  const char* declaration;  ///< "TYPE NAME = EXPRESSION", after `parameter`
  Tools tools = Tools::Both;
};

const char* const kPackage = R"(package sz_pkg;
  localparam logic [31:0] L = 1'b1 << 9;
  localparam int LI = 4'hF + 4'h1;
  typedef logic [7:0] byte_t;
  function automatic logic [7:0] add(input logic [3:0] a, input logic [3:0] b);
    add = a + b;
  endfunction
  function automatic int narrow(input logic [3:0] x);
    narrow = x;
  endfunction
  function automatic int steps(input int n);
    logic [3:0] r;
    r = 0;
    for (int i = 0; i < n; i++) r = r + 4'h3;
    steps = r;
  endfunction
  function automatic logic [3:0] wrap(input int a);
    wrap = a + 1;
  endfunction
  function automatic int sel(input logic [7:0] a, input logic [7:0] b, input int i);
    logic [23:0] r;
    r = 0;
    r[8:0] = a + b;
    r[i +: 9] = a + b;
    r[23 -: 2] = 1'b1 + 1'b1;
    sel = r;
  endfunction
endpackage
)";

const std::vector<Row> kRows = {
    {"logic [31:0] P0 = 1'b1 << 9"},
    {"int P1 = 4'hF + 4'h1"},
    // Icarus widens an untyped parameter's expression; the standard keeps its own width.
    {"P2 = 4'hF + 4'h1", Tools::Yosys},
    {"logic [7:0] P3 = (8'hF0 + 8'h20) >> 1"},
    {"bit [15:0] P4 = 8'hFF + 8'h01"},
    {"logic [8:0] P5 = 8'hFF * 2'd2"},
    {"integer P6 = 4'hF * 4'hF"},
    {"shortint P7 = -4'd1"},
    {"longint P8 = 1 << 40"},
    {"byte P9 = 8'd200 + 8'd100"},
    {"int unsigned P10 = 4'h8 - 4'h9", Tools::Yosys},  // Icarus cannot read the type
    {"logic signed [7:0] P11 = 4'sd7 + 4'sd1"},
    {"logic signed [7:0] P12 = 4'sb1000 + 4'h0"},
    {"logic [15:0] P13 = ~4'h0"},
    {"logic [7:0] P14 = ~8'h0F & 12'hFFF"},
    {"logic [11:0] P15 = 1 ? 4'hF + 4'h1 : 8'h0"},
    {"logic [63:0] P16 = 32'hFFFF_FFFF + 32'h1"},
    {"logic [3:0] P17 = 4'hF + 4'h1"},
    {"int P18 = (4'hF + 4'h1) >> 1"},
    {"int P19 = 2'd3 ** 2'd2"},
    {"int P20 = $clog2(4'hF + 4'h1)"},
    {"int P21 = {4'hF + 4'h1}"},
    {"int P22 = (4'hF + 4'h1) == 5'd16"},
    {"logic [7:0] P23 = 4'hF > 4'hE + 4'h1"},
    {"int N = -1"},
    {"byte NB = -1"},
    {"logic [63:0] P24 = N + 4'h1"},
    {"logic [15:0] P25 = NB + 16'h0"},
    {"logic [63:0] P26 = 1 ? N : 32'h0"},
    // Yosys 0.23 computes a cast's operand at its own width; Icarus and Verilator assign it.
    {"logic [7:0] P27 = 8'(4'hF + 4'h1)", Tools::Icarus},
    {"int P28 = 16'(8'hFF + 8'h1)", Tools::Icarus},
    {"int P29 = sz_pkg::L"},
    {"int P30 = sz_pkg::LI"},
    {"int P31 = sz_pkg::add(4'hF, 4'h1)"},
    {"int P32 = sz_pkg::narrow(20)"},
    {"int P33 = sz_pkg::steps(6)"},
    {"int P34 = sz_pkg::wrap(15)"},
    {"sz_pkg::byte_t P35 = 8'hF0 + 8'h20", Tools::Yosys},  // Icarus cannot read the type
    {"logic [7:0] P36 = 4'hF + 4'h1 - 4'h1"},
    {"int P37 = -4'sd8 >>> 1"},
    {"logic [7:0] P38 = 4'sd8 >>> 1"},
    {"logic [11:0] P39 = 3'd7 << 2'd3"},
    {"logic [31:0] P40 = 4'd15 / 4'd4 + 4'hF + 4'h1"},
    {"int P41 = 4'hF % 4'h4 + 4'hC * 4'h2"},
    {"logic [7:0] P42 = 1 ? 4'sb1111 : 4'h0"},
    {"logic [7:0] P43 = 1 ? 4'sb1111 : 4'sh0"},
    {"reg [8:0] P44 = 8'hFF + 8'h01", Tools::Yosys},       // Icarus cannot read the type
    {"integer unsigned P45 = 4'h0 - 4'h1", Tools::Yosys},  // nor this one
    {"[7:0] P46 = 4'hF + 4'h1"},
    {"signed [7:0] P47 = 4'sd7 + 4'sd1"},
    {"bit signed [3:0] P48 = 2'sd1 - 2'sd2"},
    {"logic [39:0] P49 = 32'hFFFF_FFFF * 2'd2"},
    {"int P50 = 8'hFF + 8'h1 > 8'h0"},
    {"logic [7:0] P51 = -(4'd1)"},
    {"logic [7:0] P52 = 4'hF ~^ 4'h0"},
    {"logic [15:0] P53 = 8'hFF ** 2'd2"},
    {"logic [15:0] P54 = 1 ? 8'hFF + 8'h1 : 16'hx0"},
    // An unsized based literal is an unsigned 32-bit number unless written with 's; a plain
    // decimal is signed.
    {"int P55 = 'hFF > -1"},
    {"int P56 = -1 < 'd5"},
    {"int P57 = 'hFFFF_FFFF == -1"},
    {"int P58 = -8 / 'd2"},
    {"int P59 = ('o7 - 'b1000) >>> 1"},
    {"int P60 = 'd7 % -'sd2"},
    {"int P61 = 255 > -1"},
    {"int P62 = 'sd5 > -1"},
    {"P63 = 'h10 - 'h11", Tools::Yosys},  // Icarus widens an untyped parameter's expression
    // Icarus sizes an unsized signed literal by its digits: 'shFF as 8'shFF.
    {"int P64 = 'shFF > -1", Tools::Yosys},
    // Yosys 0.23 takes '1 inside an expression as a single bit.
    {"int P65 = '1 == -1", Tools::Icarus},
    {"logic [7:0] P66 = ~'0 + '1", Tools::Icarus},
    // A bit or part select assigned in a function sizes its value.
    {"int P67 = sz_pkg::sel(8'hFF, 8'h01, 12)"},
};

std::string nameOf(const Row& row) {
  std::string text = row.declaration;
  text.resize(text.find(" = "));
  return text.substr(text.rfind(' ') + 1);
}

// The module of the rows `tools` reads; of every row for Tools::Both.
std::string moduleText(Tools tools) {
  std::string text = "module sz_m #(\n";
  bool first = true;
  for (const Row& row : kRows) {
    if (tools != Tools::Both && row.tools != Tools::Both && row.tools != tools) continue;
    text += std::string(first ? "" : ",\n") + "  parameter " + row.declaration;
    first = false;
  }
  return text + "\n) ();\nendmodule\n";
}

// A value the reader reports, as its bits and as Icarus' %0d writes it.
struct Number {
  uint64_t bits = 0;
  std::string decimal;
};

// Reads the reader's literal for a value: a decimal ("-3"), or W'hDIGITS / W'shDIGITS /
// 1'bD; nothing for any other text.
std::optional<Number> numberOf(const std::string& text) {
  const size_t quote = text.find('\'');
  if (quote == std::string::npos) {
    const long long v = std::stoll(text);
    return Number{static_cast<uint64_t>(v), std::to_string(v)};
  }
  const int width = std::stoi(text.substr(0, quote));
  size_t at = quote + 1;
  const bool isSigned = text[at] == 's';
  at += isSigned ? 1 : 0;
  const int radix = text[at] == 'h' ? 16 : text[at] == 'b' ? 2 : 0;
  if (radix == 0 || width < 1 || width > 64) return std::nullopt;
  const uint64_t bits = std::stoull(text.substr(at + 1), nullptr, radix);
  const bool negative = isSigned && ((bits >> (width - 1)) & 1);
  if (!negative) return Number{bits, std::to_string(bits)};
  const uint64_t extended = width == 64 ? bits : bits | ~((uint64_t{1} << width) - 1);
  return Number{extended, std::to_string(static_cast<int64_t>(extended))};
}

// Every row's value as the reader reports it.
std::map<std::string, Number> ourValues() {
  const verilog_test::Read read = verilog_test::read({{kPackage, moduleText(Tools::Both)}, "sz_m"});
  std::map<std::string, Number> values;
  EXPECT_TRUE(read.found && read.ok);
  for (const ScanGeneric& generic : read.unit.generics) {
    std::optional<Number> number = generic.value ? numberOf(*generic.value) : std::nullopt;
    if (number)
      values[generic.name] = *number;
    else
      ADD_FAILURE() << generic.name << " has no value: " << generic.value.value_or("none");
  }
  return values;
}

// Writes the package and the module of `tools` to `dir`; their paths.
std::vector<std::string> writeSources(const std::string& dir, Tools tools) {
  const std::vector<std::string> files = {dir + "/sz_pkg.sv", dir + "/sz_m.sv"};
  EXPECT_TRUE(difftest::writeFile(files[0], kPackage));
  EXPECT_TRUE(difftest::writeFile(files[1], moduleText(tools)));
  return files;
}

TEST(SizingDifferential, ValuesAreThoseIcarusDisplays) {
  DIFFTEST_FIND_TOOL(iverilog, "iverilog");
  DIFFTEST_FIND_TOOL(vvp, "vvp");
  const std::map<std::string, Number> ours = ourValues();
  difftest::ScratchDir dir;
  std::vector<std::string> argv = {iverilog, "-g2012", "-o", dir.path() + "/sz.vvp"};
  for (const std::string& file : writeSources(dir.path(), Tools::Icarus)) argv.push_back(file);
  std::string top = "module sz_top;\n  sz_m u ();\n  initial begin\n";
  for (const Row& row : kRows)
    if (row.tools != Tools::Yosys)
      top += "    $display(\"" + nameOf(row) + "=%0d\", u." + nameOf(row) + ");\n";
  argv.push_back(dir.path() + "/sz_top.sv");
  ASSERT_TRUE(difftest::writeFile(argv.back(), top + "  end\nendmodule\n"));
  const difftest::ToolRun build = difftest::runTool(argv, dir.path());
  ASSERT_EQ(build.status, 0) << difftest::firstErrorLine(build.output);
  const difftest::ToolRun run = difftest::runTool({vvp, "-n", dir.path() + "/sz.vvp"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  for (const Row& row : kRows) {
    if (row.tools == Tools::Yosys) continue;
    const std::string name = nameOf(row);
    const size_t at = run.output.find(name + "=");
    ASSERT_NE(at, std::string::npos) << name << " not displayed:\n" << run.output;
    const size_t from = at + name.size() + 1;
    const std::string theirs = run.output.substr(from, run.output.find('\n', from) - from);
    auto our = ours.find(name);
    EXPECT_EQ(our == ours.end() ? "none" : our->second.decimal, theirs) << row.declaration;
  }
}

TEST(SizingDifferential, ValuesAreThoseYosysElaborates) {
  DIFFTEST_FIND_TOOL(yosys, "yosys");
  const std::map<std::string, Number> ours = ourValues();
  difftest::ScratchDir dir;
  std::string script = "read_verilog -sv";
  for (const std::string& file : writeSources(dir.path(), Tools::Yosys)) script += " " + file;
  script += "\nhierarchy -top sz_m\nwrite_json " + dir.path() + "/sz.json\n";
  const difftest::ToolRun run = yosys_test::runYosys(yosys, dir.path(), "sz", script);
  ASSERT_EQ(run.status, 0) << difftest::firstErrorLine(run.output);
  const yosys_test::Json design = yosys_test::readJson(dir.path() + "/sz.json");
  ASSERT_FALSE(design.is_discarded());
  const yosys_test::Json values =
      design["modules"]["sz_m"].value("parameter_default_values", yosys_test::Json::object());
  for (const Row& row : kRows) {
    if (row.tools == Tools::Icarus) continue;
    const std::string name = nameOf(row);
    ASSERT_TRUE(values.contains(name)) << name << " not elaborated";
    // Yosys writes a parameter's bits, most significant first.
    const std::string bits = values[name].get<std::string>();
    ASSERT_TRUE(!bits.empty() && bits.size() <= 64 &&
                bits.find_first_not_of("01") == std::string::npos)
        << name << " = " << bits;
    const uint64_t mask = bits.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << bits.size()) - 1;
    auto our = ours.find(name);
    ASSERT_NE(our, ours.end()) << name;
    EXPECT_EQ(our->second.bits & mask, std::stoull(bits, nullptr, 2)) << row.declaration;
  }
}

}  // namespace
