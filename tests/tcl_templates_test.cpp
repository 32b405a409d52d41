// The bundled Tcl templates against what their outputs promise: valid UTF-8 (and valid JSON
// or XML) whatever bytes the design holds, widths (an unranged integer port as wide as its
// type, a null range as none, an interface port counted apart), ports_json documents the
// published schemas accept, IP-XACT components the IEEE 1685-2022 schema accepts, and a
// datasheet Chromium renders. A missing tool skips, except under CI=true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/diff_tools.h"

namespace {

using Words = std::vector<std::string>;
using pinforge_test::EnvChanges;

/// A Verilog unit whose escaped port name and parameter default carry a byte sequence that is
/// not UTF-8 (a surrogate, ED A0 80), a control character (01) and a valid "é"; a second one
/// carries them in a parameter only, for the templates that refuse such a port name. FF is
/// for a form feed given with -g.
constexpr const char* kBytesUnits =
    "module bu #(parameter NOTE = \"x\xed\xa0\x80y\xc3\xa9\x01z\", FF = \"\")\n"
    "  (input \\p\xed\xa0\x80\xc3\xa9\x01 , input integer n, output [3:0] q);\nendmodule\n"
    "module bv #(parameter NOTE = \"x\xed\xa0\x80y\xc3\xa9\x01z\", FF = \"\")\n"
    "  (input a, output [1:0] b);\nendmodule\n";

/// True when `text` is valid UTF-8: no stray, overlong or surrogate sequence.
bool isUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint8_t>(text[i]);
    size_t length = byte < 0x80                    ? 1
                    : byte >= 0xc2 && byte <= 0xdf ? 2
                    : byte >= 0xe0 && byte <= 0xef ? 3
                    : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? byte : byte & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = code << 6 | (next & 0x3f);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return false;
    i += length;
  }
  return true;
}

// ---- The units every schema check runs over ------------------------------------------------

struct Unit {
  std::string name;
  Words args;  ///< design files (relative to the source tree or absolute), -module, -g ...
};

/// The unit `name` read from `args`, where "T/" stands for tests/fixtures/templates/.
Unit unit(const std::string& name, std::string args) {
  for (size_t at; (at = args.find("T/")) != std::string::npos;)
    args.replace(at, 2, "tests/fixtures/templates/");
  return {name, pinforge_test::words(args + " -module " + name)};
}

const std::vector<Unit>& units() {
  static const std::vector<Unit> all = {
      unit("tl_core", "T/tl_pkg.vhd T/tl_core.vhd -g DATA_W=8"),
      unit("tl_sv_core", "T/tl_sv_pkg.sv T/tl_sv_core.sv -lang sv"),
      unit("tl_sv_bus", "T/tl_sv_pkg.sv T/tl_sv_bus.sv -lang sv"),
      unit("tl_legacy", "T/tl_legacy.v"),
      unit("uart_tx", "examples/uart/uart_pkg.vhd examples/uart/uart_tx.vhd"),
      unit("gpio_bank", "examples/gpio/gpio_bank.vhd"),
      unit("sync_fifo", "examples/fifo/sync_fifo.sv"),
      unit("doc_uart", "tests/fixtures/doc/doc_uart.vhd"),
      unit("doc_spi", "tests/fixtures/doc/doc_spi.sv -lang sv"),
      unit("tl_axi_dma", "T/tl_axi_dma.v"),
      unit("tl_bus_bridge", "T/tl_bus_bridge.vhd"),
      unit("tl_mat", "T/tl_mat_pkg.vhd T/tl_mat.vhd"),
      unit("tl_sv_mem", "T/tl_sv_mem.sv -lang sv"),
  };
  return all;
}

/// `args` with the design files made absolute, so the run may happen in a scratch folder.
Words fromSource(Words args) {
  for (std::string& arg : args)
    if (arg.find('/') != std::string::npos && arg.front() != '/')
      arg = difftest::sourceDir() + "/" + arg;
  return args;
}

/// Every entity and module of the reader fixtures (tests/fixtures/vhdl and verilog, but the
/// files that exist to hold errors), each read together with the other files of its language.
std::vector<Unit> readerFixtureUnits() {
  const std::string verilog = difftest::sourceDir() + "/tests/fixtures/verilog/";
  const struct {
    const char* language;
    Words extensions;
    Words skipped;
    Words options;
  } sets[] = {
      {"vhdl", {".vhd"}, {"errors.vhd"}, {}},
      {"verilog",
       {".v", ".sv"},
       {"errors.v", "skipped.sv"},
       {"-I", verilog + "inc", "-I", verilog + "extra"}},
  };
  std::vector<Unit> units;
  for (const auto& set : sets) {
    Words files;
    for (const std::string& file : difftest::fixtureFiles(set.language, set.extensions)) {
      const std::string name = std::filesystem::path(file).filename().string();
      if (std::find(set.skipped.begin(), set.skipped.end(), name) == set.skipped.end())
        files.push_back(file);
    }
    files.insert(files.end(), set.options.begin(), set.options.end());
    Words list = {"--list", "-lib", "work"};
    list.insert(list.end(), files.begin(), files.end());
    const pinforge_test::RunResult run = pinforge_test::runPinforge(list, "");
    // "work entity NAME FILE:LINE", the name possibly holding blanks.
    size_t line = 0;
    for (size_t end; (end = run.out.find('\n', line)) != std::string::npos; line = end + 1) {
      const std::string text = run.out.substr(line, end - line);
      for (const std::string prefix : {"work entity ", "work module "}) {
        if (!text.starts_with(prefix)) continue;
        const std::string unit = text.substr(prefix.size(), text.rfind(' ') - prefix.size());
        Words args = files;
        args.insert(args.end(), {"-module", unit});
        units.push_back({unit, args});
      }
    }
  }
  return units;
}

/// A scratch folder for runs of the Tcl templates, which need the program and tclsh.
class TclTemplates : public testing::Test {
 protected:
  void SetUp() override {
    if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
    DIFFTEST_REQUIRE_TOOL(difftest::findTool("tclsh"), "tclsh");
    ASSERT_TRUE(dir.write("bytes.v", kBytesUnits));
  }
  /// Runs pinforge on `args` with `templateName` writing `output`; its status and messages.
  pinforge_test::RunResult generate(const Words& args, const std::string& templateName,
                                    const std::string& output, const EnvChanges& env = {}) {
    Words all = {"-lib", "work"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"-prj", "p", "-template", templateName, "-o", output});
    return pinforge_test::runPinforge(all, dir.path(), env);
  }
  /// As generate, and the run must succeed; the output's text.
  std::string expectGenerated(const Words& args, const std::string& templateName,
                              const std::string& output = "out", const EnvChanges& env = {}) {
    const pinforge_test::RunResult run = generate(args, templateName, output, env);
    EXPECT_EQ(run.status, 0) << templateName << ": " << run.out << run.err;
    return dir.read(output);
  }

  /// Writes `templateName` for each of `all` (named <index><suffix>); the names written. The
  /// first `chosen` units must be written; a later one (a reader fixture) is left out when
  /// pinforge cannot read it or the template refuses it with a message starting with `refusal`.
  /// The template itself must never fail otherwise.
  Words writeAll(const std::vector<Unit>& all, size_t chosen, const std::string& templateName,
                 const std::string& suffix, const std::string& refusal = "",
                 const EnvChanges& env = {}) {
    Words written;
    for (size_t i = 0; i < all.size(); ++i) {
      const std::string name = std::to_string(i) + suffix;
      const pinforge_test::RunResult run =
          generate(fromSource(all[i].args), templateName, name, env);
      const std::string messages = run.out + run.err;
      const bool refused = !refusal.empty() && messages.find(refusal) != std::string::npos;
      if (run.status == 0)
        written.push_back(name);
      else if (i < chosen ||
               (messages.find("Unable to invoke tcl file generator") != std::string::npos &&
                !refused))
        ADD_FAILURE() << templateName << " failed on " << all[i].name << ":\n" << messages;
    }
    return written;
  }

  difftest::ScratchDir dir;
};

// ---- Every byte stays valid -------------------------------------------------------------

enum class Format { Text, Json, Xml, Html, Markdown };

struct BytesCase {
  const char* templateName;
  const char* unit;
  Format format;
};

const BytesCase kBytesCases[] = {
    {"ports_json", "bu", Format::Json},
    {"ports_csv", "bu", Format::Text},
    {"ports_markdown", "bu", Format::Markdown},
    {"port_table", "bu", Format::Text},
    {"xdc_pins", "bu", Format::Text},
    {"symbol_svg", "bu", Format::Xml},
    {"ipxact_component", "bv", Format::Xml},
    {"datasheet_html", "bu", Format::Html},
    {"ipxact_component_2009", "bv", Format::Xml},
    {"datasheet_markdown", "bu", Format::Markdown},
};

// The escape is the same whether tclsh reads the script byte by byte (C) or as UTF-8.
TEST_F(TclTemplates, EveryTemplateWritesValidTextAndEscapesWhatItCannotCarry) {
  const std::string xmllint = difftest::findTool("xmllint");
  for (const char* locale : {"C", "C.UTF-8"}) {
    for (const BytesCase& c : kBytesCases) {
      SCOPED_TRACE(std::string(c.templateName) + " in locale " + locale);
      // A form feed arrives through -g.
      const std::string text = expectGenerated({"bytes.v", "-module", c.unit, "-g", "FF=\"f\fg\""},
                                               c.templateName, "out", {{"LC_ALL", locale}});
      EXPECT_TRUE(isUtf8(text));
      // JSON writes the escape's backslash as "\\".
      const std::string escape =
          c.format == Format::Json ? "\\\\xED\\\\xA0\\\\x80" : "\\xED\\xA0\\x80";
      EXPECT_NE(text.find(escape), std::string::npos) << text;
      EXPECT_NE(text.find("\xc3\xa9"), std::string::npos) << "a valid character is kept";
      if (c.format == Format::Json) {
        EXPECT_NE(text.find("\\u0001"), std::string::npos);
        EXPECT_NE(text.find("\\u000c"), std::string::npos);
      }
      if (c.format != Format::Text) {
        EXPECT_EQ(text.find_first_of(std::string("\x01\f", 2)), std::string::npos) << text;
      }
      if (c.format != Format::Text && c.format != Format::Json) {
        EXPECT_NE(text.find("\\x01"), std::string::npos);
        EXPECT_NE(text.find("f\\x0Cg"), std::string::npos);
      }
      if (c.format == Format::Xml && !xmllint.empty()) {
        const difftest::ToolRun lint = difftest::runTool({xmllint, "--noout", "out"}, dir.path());
        EXPECT_EQ(lint.status, 0) << lint.output;
      }
    }
  }
}

// ---- The integer rule --------------------------------------------------------------------

constexpr const char* kIntegers =
    "entity ints is\n  generic (N : natural := 0);\n  port (n : in integer; m : out natural;\n"
    "        r : in integer range 0 to 15; z : out bit_vector(N - 1 downto 0));\n"
    "end entity ints;\n";

constexpr const char* kDimensions =
    "typedef struct packed { logic [3:0] a; logic b; } s_t;\n"
    "module dims (input logic [3:0][7:0] a, input int b, input s_t [1:0] d,\n"
    "  output wire signed [3:0] h, input logic [7:0] f [2], input byte unsigned g);\nendmodule\n";

// The widths (an unranged integer as wide as its type, a null range as none, an interface port
// counted apart), and what ports_json version 2 adds: signedness, the dimensions as evaluated,
// an interface port's interface and modport, and the buses.
TEST_F(TclTemplates, WidthsDimensionsAndBusesOfTheDataTemplates) {
  ASSERT_TRUE(dir.write("ints.vhd", kIntegers));
  ASSERT_TRUE(dir.write("dims.sv", kDimensions));
  ASSERT_TRUE(dir.write("noclk.v",
                        "module noclk (input m_axis_tready, output m_axis_tvalid,\n"
                        "  output [7:0] m_axis_tdata, input a_clk, input b_clk);\nendmodule\n"));
  const Words ints = {"ints.vhd", "-module", "ints"};
  const Words dims = {"dims.sv", "-lang", "sv", "-module", "dims"};
  const Words noClock = {"noclk.v", "-module", "noclk"};
  const std::string fixtures = difftest::sourceDir() + "/tests/fixtures/templates/";
  const Words bus = {fixtures + "tl_sv_pkg.sv", fixtures + "tl_sv_bus.sv", "-module", "tl_sv_bus"};
  const Words bridge = {fixtures + "tl_bus_bridge.vhd", "-module", "tl_bus_bridge"};
  const struct {
    const Words& args;
    const char* templateName;
    std::vector<std::string> pieces;  ///< in the output; one after "!" must not be
  } outputs[] = {
      // A range keeps the bits its largest value needs; a null range has none, whatever its
      // bounds say.
      {ints,
       "ports_json",
       {"\"name\": \"n\", \"direction\": \"in\", \"type\": \"integer\", \"left\": 31, \"right\": "
        "0, \"width\": 32",
        "\"left\": 30, \"right\": 0, \"width\": 31", "\"left\": 0, \"right\": 3, \"width\": 4",
        "\"left\": -1, \"right\": 0, \"width\": 0"}},
      {ints, "ports_csv", {"\r\nn,in,integer,31,0,32\r\nm,out,natural,30,0,31\r\n", ",-1,0,0\r\n"}},
      {ints,
       "port_table",
       {"n            in        32  31 downto 0\n",
        "z            out        0  null\n4 ports, 67 pins\n"}},
      {ints, "xdc_pins", {"[get_ports {n[31]}]", "[get_ports {n[0]}]", "![get_ports n]"}},
      // An interface port has no bits of its own: the totals count it apart.
      {bus,
       "port_table",
       {"bus          inout      -  -\n", "3 ports, 9 pins, 1 of no known width\n"}},
      {dims,
       "ports_json",
       {"\"elements\": 1, \"signed\": false, \"packedDimensions\": [{\"left\": 3, \"right\": 0}, "
        "{\"left\": 7, \"right\": 0}], \"unpackedDimensions\": []}",
        "\"type\": \"int\", \"left\": 31, \"right\": 0, \"width\": 32, \"unpacked\": \"\", "
        "\"elements\": 1, \"signed\": true, \"packedDimensions\": [{\"left\": 31, \"right\": 0}]",
        "\"packedDimensions\": [{\"left\": 1, \"right\": 0}, {\"left\": 4, \"right\": 0}]",
        "\"type\": \"wire signed [3:0]\", \"left\": 3, \"right\": 0, \"width\": 4, \"unpacked\": "
        "\"\", \"elements\": 1, \"signed\": true",
        "\"unpacked\": \"[2]\", \"elements\": 2, \"signed\": false, \"packedDimensions\": "
        "[{\"left\": 7, \"right\": 0}], \"unpackedDimensions\": [{\"left\": 0, \"right\": 1}]}",
        "\"type\": \"byte unsigned\", \"left\": 7, \"right\": 0, \"width\": 8, \"unpacked\": "
        "\"\", \"elements\": 1, \"signed\": false",
        "\"buses\": [\n  ]\n}\n"}},
      {bus,
       "ports_json",
       {"\"width\": null, \"unpacked\": \"\", \"elements\": 1, \"signed\": false, "
        "\"packedDimensions\": null, \"unpackedDimensions\": [], \"interface\": \"tl_bus_if\", "
        "\"modport\": \"slave\""}},
      {bridge,
       "ports_json",
       {"{\"name\": \"wb\", \"type\": \"wishbone\", \"role\": \"slave\", \"clock\": \"clk_i\", "
        "\"reset\": \"rst_ni\", \"ports\": [{\"logical\": \"adr\", \"physical\": \"wb_adr_i\"}, "
        "{\"logical\": \"dat_ms\", \"physical\": \"wb_dat_i\"}, {\"logical\": \"dat_sm\", "
        "\"physical\": \"wb_dat_o\"}"}},
      // Without a clock the names make clear, a bus's clock is null.
      {noClock, "ports_json", {"\"role\": \"master\", \"clock\": null, \"reset\": null"}},
  };
  for (const auto& output : outputs) {
    const std::string text = expectGenerated(output.args, output.templateName);
    for (const std::string& piece : output.pieces) {
      const bool absent = piece.starts_with("!");
      EXPECT_EQ(text.find(piece.substr(absent ? 1 : 0)) == std::string::npos, absent)
          << output.templateName << ": " << piece << "\n"
          << text;
    }
  }
}

// ---- Composite ports and unpacked arrays ----------------------------------------------------

/// Pieces an output must hold; one after "!" it must not.
void expectPieces(const std::string& text, const std::vector<std::string>& pieces,
                  const std::string& what) {
  for (const std::string& piece : pieces) {
    const bool absent = piece.starts_with("!");
    EXPECT_EQ(text.find(piece.substr(absent ? 1 : 0)) == std::string::npos, absent)
        << what << ": " << piece << "\n"
        << text;
  }
}

// Every bit of every element and field counts, in every output that reports a width: a matrix,
// arrays of words and of integers, a record and an array of records, and an enumeration whose
// width nobody knows; SystemVerilog unpacked arrays get a pin per bit of every element, a
// one-bit range at -1 keeps its vector, and every unpacked dimension is evaluated.
TEST_F(TclTemplates, CompositePortsCountEveryBitOfEveryElementAndField) {
  const Words matrix = fromSource(unit("tl_mat", "T/tl_mat_pkg.vhd T/tl_mat.vhd").args);
  Words memory = fromSource(unit("tl_sv_mem", "T/tl_sv_mem.sv -lang sv").args);
  memory.insert(memory.end(), {"-g", "W=2"});
  const struct {
    const Words& args;
    const char* templateName;
    std::vector<std::string> pieces;
  } outputs[] = {
      {matrix,
       "ports_csv",
       {"mat,in,\"T_SLM(0 to ROWS - 1, COLS - 1 downto 0)\",0,1,6\r\n",
        "regs,out,reg_array(0 to 1),0,1,8\r\n", "lvl,out,level_array,0,2,12\r\n",
        "desc,in,desc_t,,,12\r\n", "descs,out,desc_array(1 downto 0),1,0,24\r\n",
        "mode,out,mode_t,,,\r\n"}},
      {matrix,
       "port_table",
       {"desc         in        12  -\n", "mode         out        ?  -\n",
        "7 ports, 63 pins, 1 of no known width\n"}},
      {matrix, "ports_markdown", {"| `descs` | out | `desc_array(1 downto 0)` | 24 |"}},
      {matrix,
       "datasheet_markdown",
       {"| 1 x 6 |", "| `regs` | out | `reg_array(0 to 1)` | 4 x 2 |", "| 12 x 2 |",
        "| `mode` | out | `mode_t` | unknown |"}},
      {matrix, "datasheet_html", {"class=\"number\">4 &times; 3</td>", ">12 &times; 2</td>"}},
      {matrix,
       "ipxact_component_2009",
       {"<spirit:name>descs</spirit:name>\n        <spirit:wire>\n          <spirit:direction>out"
        "</spirit:direction>\n          <spirit:vector>\n            <spirit:left>23</spirit:left>",
        "<spirit:name>mat</spirit:name>\n        <spirit:wire>\n          <spirit:direction>in"
        "</spirit:direction>\n          <spirit:vector>\n            "
        "<spirit:left>5</spirit:left>"}},
      {matrix,
       "symbol_svg",
       {">[0:1][2:0]</text>", ">{12 bits}</text>", ">[1:0]{12 bits}</text>", ">[?]</text>"}},
      {matrix,
       "xdc_pins",
       {"[get_ports {mat[1][0]}]", "[get_ports {lvl[2][0]}]", "[get_ports {desc[valid]}]",
        "[get_ports {descs[0][tags][1][0]}]",
        "# mode: its bits are not known (its type mode_t is an enumeration, whose encoding the "
        "synthesis tool chooses); no pins written\n",
        "![get_ports mode]", "![get_ports {mat[0]}]"}},
      {memory,
       "xdc_pins",
       {"[get_ports {mem[1][0]}]", "[get_ports {a[1][1][1]}]", "[get_ports {flags[1]}]",
        "[get_ports {v[-1]}]", "![get_ports {a[2][0][0]}]"}},
      {memory,
       "ports_json",
       {"\"name\": \"a\", \"direction\": \"in\", \"type\": \"logic [1:0]\", \"left\": 1, "
        "\"right\": 0, \"width\": 2, \"unpacked\": \"[W][2]\", \"elements\": 4, \"signed\": false, "
        "\"packedDimensions\": [{\"left\": 1, \"right\": 0}], \"unpackedDimensions\": [{\"left\": "
        "0, "
        "\"right\": 1}, {\"left\": 0, \"right\": 1}]}",
        "\"left\": -1, \"right\": -1, \"width\": 1"}},
      {memory,
       "ipxact_component",
       {"<ipxact:name>v</ipxact:name>\n        <ipxact:wire>\n          <ipxact:direction>out"
        "</ipxact:direction>\n          <ipxact:vectors>\n            <ipxact:vector>\n"
        "              <ipxact:left>-1</ipxact:left>\n              "
        "<ipxact:right>-1</ipxact:right>",
        "<ipxact:array>\n            <ipxact:left>0</ipxact:left>\n            "
        "<ipxact:right>1</ipxact:right>\n          </ipxact:array>\n          <ipxact:array>"}},
  };
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.templateName);
    expectPieces(expectGenerated(output.args, output.templateName), output.pieces,
                 output.templateName);
  }
}

// An unpacked dimension that names a parameter is evaluated like any other, with the
// parameter's default or its -g value; only one whose parameter has no value stops the run.
TEST_F(TclTemplates, IpxactEvaluatesEveryUnpackedDimension) {
  ASSERT_TRUE(dir.write("um.sv",
                        "module um #(parameter int W, parameter int D = 3)\n"
                        "  (input logic [1:0] a [W][2], output logic b [D][W]);\nendmodule\n"));
  const pinforge_test::RunResult refused =
      generate({"um.sv", "-module", "um"}, "ipxact_component", "out.xml");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE((refused.out + refused.err)
                .find("ipxact_component: the unpacked dimension [W] of port a could not be "
                      "evaluated; give its parameters with -g"),
            std::string::npos)
      << refused.out << refused.err;
  const std::string text =
      expectGenerated({"um.sv", "-module", "um", "-g", "W=5"}, "ipxact_component", "out.xml");
  for (const char* right : {"4", "1", "2", "4"})
    EXPECT_NE(text.find(std::string("<ipxact:right>") + right + "</ipxact:right>"),
              std::string::npos)
        << right << "\n"
        << text;
  EXPECT_NE(text.find("<ipxact:right>2</ipxact:right>\n          </ipxact:array>\n"
                      "          <ipxact:array>\n            <ipxact:left>0</ipxact:left>\n"
                      "            <ipxact:right>4</ipxact:right>"),
            std::string::npos)
      << text;
}

// IEEE 1685-2009 writes a record as one vector of all its bits, so a field whose bits nobody
// knows stops the run instead of leaving a wire of no width.
TEST_F(TclTemplates, Ipxact2009NeedsEveryBitOfARecord) {
  ASSERT_TRUE(dir.write("rec.vhd",
                        "package rp is\n  type mode_t is (idle, busy);\n"
                        "  type cfg_t is record\n    en : bit;\n    mode : mode_t;\n  end record;\n"
                        "end package;\nuse work.rp.all;\nentity re is\n  port (cfg : in cfg_t);\n"
                        "end entity;\n"));
  const pinforge_test::RunResult refused =
      generate({"rec.vhd", "-module", "re"}, "ipxact_component_2009", "out.xml");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE((refused.out + refused.err)
                .find("ipxact_component_2009: port cfg (cfg_t) has bits whose number is not "
                      "known, and an IEEE 1685-2009 wire needs them"),
            std::string::npos)
      << refused.out << refused.err;
}

// ---- Markup in the Markdown outputs ---------------------------------------------------------

// A doc comment and an extended name that hold HTML show it as text: in a heading, in the
// description, in a section row and in a description cell.
TEST_F(TclTemplates, MarkdownShowsMarkupAsText) {
  ASSERT_TRUE(dir.write("mark.vhd",
                        "-- <img src=x onerror=alert(1)> & <b>bold</b>\n"
                        "entity \\x<svg onload=alert(1)>\\ is\n"
                        "  port (\n"
                        "    -- <i>Inputs</i>\n"
                        "    a : in bit;  -- <script>alert(2)</script>\n"
                        "    b : in bit\n"
                        "  );\nend entity;\n"));
  const Words args = {"mark.vhd", "-module", "\\x<svg onload=alert(1)>\\"};
  for (const char* templateName : {"datasheet_markdown", "ports_markdown"}) {
    SCOPED_TRACE(templateName);
    const std::string text = expectGenerated(args, templateName);
    expectPieces(
        text,
        {"# \\x&lt;svg onload=alert(1)&gt;\\\n", "!<svg", "!<img", "!<script", "!<b>", "!<i>"},
        templateName);
  }
  expectPieces(expectGenerated(args, "datasheet_markdown"),
               {"&lt;img src=x onerror=alert(1)&gt; &amp; &lt;b&gt;bold&lt;/b&gt;\n",
                "| **&lt;i&gt;Inputs&lt;/i&gt;** |", "| &lt;script&gt;alert(2)&lt;/script&gt; |"},
               "datasheet_markdown");
}

// ---- ports_json and its schema ----------------------------------------------------------

// Each document against schema 2, and, with what version 2 adds taken out, against schema 1,
// which stays published: version 2 is a superset.
constexpr const char* kValidate =
    "import json, sys, jsonschema\n"
    "validators = []\n"
    "for path in sys.argv[1:3]:\n"
    "    schema = json.load(open(path))\n"
    "    jsonschema.Draft202012Validator.check_schema(schema)\n"
    "    validators.append(jsonschema.Draft202012Validator(schema))\n"
    "for name in sys.argv[3:]:\n"
    "    document = json.load(open(name, encoding='utf-8'))\n"
    "    for error in validators[1].iter_errors(document):\n"
    "        print(name + ': ' + error.message)\n"
    "    document.update(schema='urn:pinforge:schema:ports:1', schemaVersion=1)\n"
    "    document.pop('buses', None)\n"
    "    for port in document['ports']:\n"
    "        for key in ('signed', 'packedDimensions', 'unpackedDimensions', 'interface',\n"
    "                    'modport'):\n"
    "            port.pop(key, None)\n"
    "    for error in validators[0].iter_errors(document):\n"
    "        print(name + ' as version 1: ' + error.message)\n";

/// The units the JSON documents are checked on: the chosen ones first (they must succeed),
/// then every unit of the reader fixtures. `chosen` gets how many are chosen.
std::vector<Unit> jsonUnits(size_t& chosen) {
  std::vector<Unit> all = units();
  all.push_back({"bu", {"bytes.v", "-module", "bu"}});
  all.push_back({"ints", {"ints.vhd", "-module", "ints"}});
  all.push_back(unit("tl_quoted", "T/tl_quoted.vhd"));
  all.push_back(unit("tl_core", "T/tl_pkg.vhd T/tl_core.vhd"));  // a width no one knows
  chosen = all.size();
  for (const Unit& unit : readerFixtureUnits()) all.push_back(unit);
  return all;
}

/// Skips the test without python3-jsonschema, except under CI=true.
#define REQUIRE_JSONSCHEMA(python)                                                   \
  DIFFTEST_FIND_TOOL(python, "python3");                                             \
  if (difftest::runTool({python, "-c", "import jsonschema"}).status != 0) {          \
    if (difftest::inCi()) FAIL() << "python3-jsonschema is not installed (CI=true)"; \
    GTEST_SKIP() << "python3-jsonschema is not installed";                           \
  }

TEST_F(TclTemplates, PortsJsonSchemaAcceptsEveryDocumentTheTemplateWrites) {
  REQUIRE_JSONSCHEMA(python);
  ASSERT_TRUE(dir.write("ints.vhd", kIntegers));
  size_t chosen = 0;
  const std::vector<Unit> all = jsonUnits(chosen);
  Words documents = writeAll(all, chosen, "ports_json", ".json");
  EXPECT_GT(documents.size(), 40u) << "too few units were documented";
  // The reviewed copies of the suite and of the examples are documents the template wrote.
  for (const char* folder : {"/tests/fixtures/templates/expected", "/examples/expected"}) {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(difftest::sourceDir() + folder, error))
      if (entry.path().extension() == ".json") documents.push_back(entry.path().string());
  }
  Words argv = {python, "-c", kValidate, difftest::sourceDir() + "/docs/schema/ports-1.schema.json",
                difftest::sourceDir() + "/docs/schema/ports-2.schema.json"};
  argv.insert(argv.end(), documents.begin(), documents.end());
  const difftest::ToolRun run = difftest::runTool(argv, dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
}

/// Checks each pair of arguments, a ports_json document and the --describe document of the same
/// unit: the describe schema accepts the latter, and without its file and line members it holds
/// what the former holds.
constexpr const char* kCompareDescribe =
    "import json, sys, jsonschema\n"
    "validator = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))\n"
    "for ports, described in zip(sys.argv[2::2], sys.argv[3::2]):\n"
    "    a = json.load(open(ports, encoding='utf-8'))\n"
    "    b = json.load(open(described, encoding='utf-8'))\n"
    "    for error in validator.iter_errors(b):\n"
    "        print(described + ': ' + error.message)\n"
    "    for doc in (a, b):\n"
    "        doc.pop('schema')\n"
    "    for item in [b] + b['generics'] + b['ports']:\n"
    "        item.pop('file')\n"
    "        item.pop('line')\n"
    "    if a != b:\n"
    "        print(described + ' differs from ' + ports)\n";

TEST_F(TclTemplates, DescribeHoldsWhatPortsJsonWritesWithFilesAndLines) {
  REQUIRE_JSONSCHEMA(python);
  ASSERT_TRUE(dir.write("ints.vhd", kIntegers));
  size_t chosen = 0;
  const std::vector<Unit> all = jsonUnits(chosen);
  Words argv = {python, "-c", kCompareDescribe,
                difftest::sourceDir() + "/docs/schema/describe-2.schema.json"};
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string ports = std::to_string(i) + ".json";
    if (generate(fromSource(all[i].args), "ports_json", ports).status != 0) continue;
    Words args = {"-lib", "work"};
    for (const std::string& arg : fromSource(all[i].args)) args.push_back(arg);
    args.push_back("--describe");
    const pinforge_test::RunResult run = pinforge_test::runPinforge(args, dir.path());
    EXPECT_EQ(run.status, 0) << all[i].name << ": " << run.err;
    const std::string described = std::to_string(i) + ".describe.json";
    ASSERT_TRUE(dir.write(described, run.out));
    argv.insert(argv.end(), {dir.file(ports), dir.file(described)});
  }
  EXPECT_GT(argv.size(), 80u) << "too few units were described";
  const difftest::ToolRun run = difftest::runTool(argv, dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
}

// ---- IP-XACT -----------------------------------------------------------------------------

/// The IEEE 1685 schema of `version` (2022, 2009) beside the source tree; empty when it is not
/// there.
std::string ipxactSchema(const std::string& version) {
  // CI keeps shared/ beside the clone; a worktree may lie a level deeper.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(difftest::sourceDir(), error);
  for (int up = 0; up < 2 && folder.has_parent_path(); ++up) {
    folder = folder.parent_path();
    const std::filesystem::path index =
        folder / "shared/ipxact" / ("1685-" + version) / "index.xsd";
    if (std::filesystem::is_regular_file(index, error)) return index.string();
  }
  return "";
}

// Each IP-XACT template against its standard's schema: the component of every unit, and the
// reviewed copies of the suite and of the examples.
TEST_F(TclTemplates, IpxactSchemasAcceptTheComponentOfEveryUnit) {
  DIFFTEST_FIND_TOOL(xmllint, "xmllint");
  const struct {
    std::string version;
    std::string templateName;
    std::string prefix;    ///< of the elements
    std::string reviewed;  ///< the end of a reviewed copy's name
  } standards[] = {{"2022", "ipxact_component", "ipxact", "ipxact.xml"},
                   {"2009", "ipxact_component_2009", "spirit", "ipxact2009.xml"}};
  for (const auto& standard : standards) {
    SCOPED_TRACE(standard.templateName);
    const std::string schema = ipxactSchema(standard.version);
    if (schema.empty()) {
      if (difftest::inCi()) FAIL() << "../shared/ipxact/1685-" << standard.version << " is missing";
      GTEST_SKIP() << "the IP-XACT schemas are not in ../shared/ipxact beside the source tree; "
                      "the components are not validated";
    }
    std::vector<Unit> all = units();
    // IEEE 1685-2009 has no arrays: the unit with unpacked ones is refused there.
    if (standard.version == "2009")
      std::erase_if(all, [](const Unit& unit) { return unit.name == "tl_sv_mem"; });
    all.push_back({"bv", {"bytes.v", "-module", "bv"}});
    const size_t chosen = all.size();
    // A reader fixture may hold what IP-XACT cannot name.
    for (const Unit& unit : readerFixtureUnits()) all.push_back(unit);
    Words components =
        writeAll(all, chosen, standard.templateName, ".xml", standard.templateName + ":",
                 {{"PINFORGE_IPXACT_VENDOR", "example.org"}, {"PINFORGE_IPXACT_VERSION", "2.1"}});
    EXPECT_GT(components.size(), 30u) << "too few components were validated";
    for (const std::string& name : components) {
      const std::string text = dir.read(name);
      const std::string& x = standard.prefix;
      EXPECT_NE(text.find("<" + x + ":vendor>example.org</" + x + ":vendor>"), std::string::npos)
          << name;
      EXPECT_NE(text.find("<" + x + ":version>2.1</" + x + ":version>"), std::string::npos) << name;
    }
    for (const char* folder : {"/tests/fixtures/templates/expected", "/examples/expected"}) {
      std::error_code error;
      for (const auto& entry :
           std::filesystem::directory_iterator(difftest::sourceDir() + folder, error))
        if (entry.path().filename().string().ends_with(standard.reviewed))
          components.push_back(entry.path().string());
    }
    Words argv = {xmllint, "--noout", "--nonet", "--schema", schema};
    argv.insert(argv.end(), components.begin(), components.end());
    const difftest::ToolRun run = difftest::runTool(argv, dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
  }
}

TEST_F(TclTemplates, IpxactRefusesWhatItCannotName) {
  ASSERT_TRUE(dir.write("dims.sv",
                        "module arr (input logic [7:0] a [4]);\nendmodule\n"
                        "module neg (input logic [3:-2] a);\nendmodule\n"));
  const struct {
    Words args;
    EnvChanges env;
    const char* message;
    const char* templateName = "ipxact_component";
  } cases[] = {
      {{"bytes.v", "-module", "bu"}, {}, "ipxact_component: port \"\\p\\xED\\xA0\\x80"},
      {{"bytes.v", "-module", "bv"},
       {{"PINFORGE_IPXACT_VENDOR", "a b"}},
       "ipxact_component: vendor \"a b\" is not a valid IP-XACT name"},
      {fromSource(unit("tl_core", "T/tl_pkg.vhd T/tl_core.vhd").args),
       {},
       "ipxact_component: the range of port din (std_ulogic_vector(DATA_W - 1 downto 0)) could "
       "not be evaluated"},
      {{"bytes.v", "-module", "bv"},
       {{"PINFORGE_IPXACT_VERSION", "1 0"}},
       "ipxact_component_2009: version \"1 0\" is not a valid IP-XACT name",
       "ipxact_component_2009"},
      {{"dims.sv", "-module", "arr"},
       {},
       "ipxact_component_2009: port a has unpacked dimensions, which an IEEE 1685-2009 wire "
       "cannot describe",
       "ipxact_component_2009"},
      {{"dims.sv", "-module", "neg"},
       {},
       "ipxact_component_2009: port a has the bounds 3 and -2, and an IEEE 1685-2009 vector has "
       "none below 0",
       "ipxact_component_2009"},
  };
  for (const auto& c : cases) {
    const pinforge_test::RunResult run = generate(c.args, c.templateName, "out.xml", c.env);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
  }
}

// ---- IP wrappers ---------------------------------------------------------------------------

/// An entity of the unit's name with its ports and generics in VHDL: what a VHDL wrapper of a
/// Verilog unit is analysed against.
constexpr const char* kEntityStub =
    "@SET lang=vhdl@%context%\nentity %module% is\n@IFHAS GENERIC=*@  generic (\n@SET SIGDELIM=;\n"
    "@@ITERATE@%GENERIC%    @GENERIC_DECL@@ENDITERATE@\n  );\n@ENDIF@@IFHAS SIGNAL=*@  port (\n"
    "@SET SIGDELIM=;\n@@ITERATE@%SIGNAL%    @ITERATOR@ : @PORT_MODE@ @PORT_TYPE@@ENDITERATE@\n"
    "  );\n@ENDIF@end entity %module%;\n\narchitecture stub of %module% is\nbegin\n"
    "end architecture stub;\n";

// Both wrappers of every unit compile: in the unit's own language with its sources, in the
// other against a stand-in of the unit (verilog_stub, or the entity above). A unit whose
// ports or generics have no text in the other language is refused there with a message.
TEST_F(TclTemplates, IpWrappersOfEveryUnitCompile) {
  DIFFTEST_FIND_TOOL(ghdl, "ghdl");
  DIFFTEST_FIND_TOOL(verilator, "verilator");
  ASSERT_TRUE(dir.write("entity.tmpl", kEntityStub));
  size_t compiled = 0;
  for (const Unit& unit : units()) {
    SCOPED_TRACE(unit.name);
    const Words args = fromSource(unit.args);
    Words sources;
    bool vhdl = false;
    for (const std::string& arg : args) {
      if (arg.front() != '/') continue;
      sources.push_back(arg);
      vhdl = vhdl || arg.ends_with(".vhd");
    }
    const std::string top = unit.name + "_ip";
    for (const bool own : {true, false}) {
      const bool writesVhdl = own == vhdl;
      const std::string templateName = writesVhdl ? "vhdl_ip_wrapper" : "verilog_ip_wrapper";
      const std::string wrapper = top + (writesVhdl ? ".vhd" : ".sv");
      const pinforge_test::RunResult run = generate(args, templateName, wrapper);
      if (!own && run.status != 0) {
        EXPECT_NE((run.out + run.err).find(templateName + ": "), std::string::npos) << run.err;
        continue;
      }
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      Words files = own ? sources : Words{};
      if (!own) {
        files.push_back(writesVhdl ? "stub.vhd" : "stub.sv");
        ASSERT_EQ(generate(args, writesVhdl ? "entity.tmpl" : "verilog_stub", files.back()).status,
                  0);
      }
      files.push_back(wrapper);
      Words argv = writesVhdl ? Words{ghdl, "-a", "--std=08"}
                              : Words{verilator,        "--lint-only",  "-Wno-TIMESCALEMOD",
                                      "-Wno-LITENDIAN", "--top-module", top};
      argv.insert(argv.end(), files.begin(), files.end());
      difftest::ToolRun check = difftest::runTool(argv, dir.path());
      EXPECT_EQ(check.status, 0) << templateName << ":\n" << check.output << dir.read(wrapper);
      if (writesVhdl) {
        // The doc fixtures declare their entities only.
        check = difftest::runTool({ghdl, "-e", "--std=08", top}, dir.path());
        if (check.output.find("no architecture in library for entity \"" + unit.name) ==
            std::string::npos) {
          EXPECT_EQ(check.status, 0) << check.output;
        }
        difftest::runTool({ghdl, "--remove"}, dir.path());
      }
      ++compiled;
    }
  }
  EXPECT_GE(compiled, 15u);
}

// ---- The datasheet -----------------------------------------------------------------------

TEST_F(TclTemplates, DatasheetRendersInHeadlessChromium) {
  DIFFTEST_FIND_TOOL(chromium, "chromium");
  // uart_tx, sync_fifo and doc_uart, whose tables have descriptions and section headings.
  for (const Unit& unit : {units()[4], units()[6], units()[7]}) {
    SCOPED_TRACE(unit.name);
    const std::string html = expectGenerated(fromSource(unit.args), "datasheet_html", "sheet.html");
    // Self-contained: nothing is fetched.
    EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));
    EXPECT_EQ(html.find("https://"), std::string::npos);
    EXPECT_NE(html.find("<svg "), std::string::npos);
    // Root in a container needs no sandbox and little shared memory; the profile stays in the
    // scratch folder.
    const difftest::ToolRun run =
        difftest::runTool({chromium, "--headless", "--no-sandbox", "--disable-gpu",
                           "--disable-dev-shm-usage", "--user-data-dir=" + dir.file("profile"),
                           "--hide-scrollbars", "--screenshot=" + dir.file("sheet.png"),
                           "--window-size=1000,1400", "file://" + dir.file("sheet.html")},
                          dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string png = dir.read("sheet.png");
    EXPECT_EQ(difftest::pngSize(png), std::make_pair(1000u, 1400u));
    // A blank page compresses to a few kilobytes; text, tables and the symbol do not.
    EXPECT_GT(png.size(), 20000u);
  }
}

}  // namespace
