// Mixed-language output checked by the tools that consume it: VHDL text of a SystemVerilog unit
// elaborates and runs in GHDL against a VHDL entity written from the unit's declaration, Verilog
// text of a VHDL unit lints in Verilator and runs in Icarus against a module written from the
// entity's, a testbench of a unit in library lib_a compiles from work, and what has no faithful
// translation fails with a message naming the port or generic.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/diff_tools.h"

namespace {

using Words = std::vector<std::string>;

/// A scratch copy of tests/fixtures/mixed and the runs made in it.
struct MixedBench : difftest::ToolBench {
  MixedBench() { EXPECT_TRUE(copyFixtures("/tests/fixtures/mixed")); }

  /// pinforge's run with `args` and then `-prj mixed -template <name> -o <output>`.
  pinforge_test::RunResult pinforge(Words args, const std::string& name,
                                    const std::string& output) {
    args.insert(args.end(), {"-prj", "mixed", "-template", name, "-o", output});
    return pinforge_test::runPinforge(args, dir.path());
  }
  /// As `pinforge`, which must succeed; the output's text.
  std::string generate(const Words& args, const std::string& name, const std::string& output) {
    const pinforge_test::RunResult run = pinforge(args, name, output);
    EXPECT_EQ(run.status, 0) << name << ": " << run.out << run.err;
    return dir.read(output);
  }
  /// `argv` (argv[0] found on PATH) must run and succeed; false when the tool is missing.
  bool runs(const Words& argv) { return expectRuns(argv).has_value(); }
  /// The Verilog top `top`.sv, which instantiates the unit, linted by Verilator with `options`
  /// against the module `module` declares and against the generated stub.sv, then run by
  /// Icarus against the former; false when Verilator is missing.
  bool verilogTopRuns(const std::string& top, const std::string& module, const Words& options) {
    const auto lint = [&](const std::string& against) {
      Words argv = {"verilator", "--lint-only"};
      argv.insert(argv.end(), options.begin(), options.end());
      argv.insert(argv.end(), {"--top-module", top, "-I.", against, top + ".sv"});
      return runs(argv);
    };
    if (!lint(module)) return false;
    lint("stub.sv");
    if (runs({"iverilog", "-g2012", "-o", "sim.vvp", "-s", top, "-I.", module, top + ".sv"}))
      runs({"vvp", "-n", "sim.vvp"});
    return true;
  }
};

const Words kSvCore = {"-lib", "work", "mx_core.sv", "-lang",   "sv", "-module",  "mx_core",
                       "-g",   "W=5",  "-g",         "FILL='1", "-g", "S=\"abc\""};
const Words kVhdlCore = {"-lib", "work", "vx_core.vhd", "-module", "vx_core",
                         "-g",   "W=4",  "-g",          "EN=true"};
const Words kLibUnit = {"-lib", "lib_a", "vx_pkg.vhd", "vx_lib.vhd", "-module", "vx_lib"};
const Words kRecordCore = {"-lib",    "work",    "vr_pkg.vhd", "vr_core.vhd",
                           "-module", "vr_core", "-g",         "DATA_W=16"};

// The component, its signals and its instance in one architecture: GHDL binds the component
// to the entity mx_core_stub.vhd declares, and the entity's assertion checks every value.
TEST(MixedLanguage, VhdlTextOfASystemVerilogUnitElaboratesAgainstItsEntity) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const std::string top =
      "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity mx_top is\nend entity mx_top;\n\n"
      "architecture a of mx_top is\n" +
      bench.generate(kSvCore, "vhdl_component", "component.txt") +
      bench.generate(kSvCore, "vhdl_signals", "signals.txt") + "begin\n" +
      bench.generate(kSvCore, "vhdl_component_instance", "instance.txt") + "end architecture a;\n";
  ASSERT_TRUE(bench.dir.write("mx_top.vhd", top));
  if (!bench.runs({"ghdl", "-a", "--std=08", "mx_core_stub.vhd", "mx_top.vhd"}))
    GTEST_SKIP() << bench.missingTool << " is not installed";
  bench.runs({"ghdl", "-e", "--std=08", "mx_top"});
  bench.runs({"ghdl", "-r", "--std=08", "mx_top", "--stop-time=1ns"});
  // The wrapper's generics default to the run's values, as its evaluated ports do.
  bench.generate(kSvCore, "vhdl_wrapper", "mx_core_wrapper.vhd");
  bench.runs({"ghdl", "-a", "--std=08", "mx_core_wrapper.vhd"});
  bench.runs({"ghdl", "-e", "--std=08", "mx_core_wrapper"});
  bench.runs({"ghdl", "-r", "--std=08", "mx_core_wrapper", "--stop-time=1ns"});
}

// The instance inside vx_top.sv against the module vx_core_stub.sv declares, whose initial
// block checks every value; then the generated stub in that module's place.
TEST(MixedLanguage, VerilogTextOfAVhdlUnitLintsAndRunsAgainstItsModule) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  bench.generate(kVhdlCore, "verilog_instance", "instance.sv");
  bench.generate(kVhdlCore, "verilog_stub", "stub.sv");
  // An ascending range is the design's own choice, not a fault of the text.
  if (!bench.verilogTopRuns("vx_top", "vx_core_stub.sv", {"-Wno-LITENDIAN"}))
    GTEST_SKIP() << bench.missingTool << " is not installed";
}

// The SystemVerilog testbench and wrapper of the VHDL unit against the module written from its
// entity: an integer port is 32 bits wide there, so the testbench's signal must be too.
TEST(MixedLanguage, TestbenchAndWrapperOfAVhdlUnitLintAgainstItsModule) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const std::string tb = bench.generate(kVhdlCore, "sv_testbench", "tb_vx_core.sv");
  EXPECT_NE(tb.find("  logic signed [31:0] cnt;\n"), std::string::npos) << tb;
  bench.generate(kVhdlCore, "verilog_wrapper", "vx_core_wrapper.sv");
  // The module has no time unit of its own, which is the fixture's choice.
  for (const std::string top : {"tb_vx_core", "vx_core_wrapper"})
    if (!bench.runs({"verilator", "--lint-only", "--timing", "-Wno-LITENDIAN", "--top-module", top,
                     "vx_core_stub.sv", top + ".sv"}))
      GTEST_SKIP() << bench.missingTool << " is not installed";
}

// What the other language cannot hold is left out, with a comment line each, and the unit keeps
// its default: the type, enum, struct and array parameters of mx_leftout are missing from its
// VHDL component, which elaborates against the entity mx_leftout_stub.vhd declares; the enum,
// record, array and physical generics of vx_leftout are missing from its Verilog instance, which
// lints and runs against vx_leftout_stub.sv.
TEST(MixedLanguage, WhatCannotCrossIsLeftOutAndTheUnitKeepsItsDefault) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const Words sv = {"-lib",       "work", "mx_leftout.sv", "-lang", "sv", "-module",
                    "mx_leftout", "-g",   "Depth=8"};
  const std::string component = bench.generate(sv, "vhdl_component", "component.txt");
  for (const char* line :
       {"-- Parameter payload_t is left out, so mx_leftout keeps its own default: it is a type "
        "parameter, which a VHDL generic cannot take from Verilog\n",
        "-- Parameter Mode is left out, so mx_leftout keeps its own default: its type mode_e has "
        "no VHDL equivalent\n",
        "-- Parameter Cfg is left out, so mx_leftout keeps its own default: its type cfg_t has no "
        "VHDL equivalent\n",
        "-- Parameter Lut is left out, so mx_leftout keeps its own default: it is a parameter "
        "array, which needs a named VHDL array type\n"})
    EXPECT_NE(component.find(line), std::string::npos) << line << component;
  const std::string top =
      "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity mx_leftout_top is\n"
      "end entity mx_leftout_top;\n\narchitecture a of mx_leftout_top is\n" +
      component + bench.generate(sv, "vhdl_signals", "signals.txt") + "begin\n" +
      bench.generate(sv, "vhdl_component_instance", "instance.txt") + "end architecture a;\n";
  ASSERT_TRUE(bench.dir.write("mx_leftout_top.vhd", top));
  if (bench.runs({"ghdl", "-a", "--std=08", "mx_leftout_stub.vhd", "mx_leftout_top.vhd"})) {
    bench.runs({"ghdl", "-e", "--std=08", "mx_leftout_top"});
    bench.runs({"ghdl", "-r", "--std=08", "mx_leftout_top", "--stop-time=1ns"});
  }
  const Words vhdl = {"-lib",    "work",       "vx_pkg.vhd", "vx_leftout.vhd",
                      "-module", "vx_leftout", "-g",         "WIDTH=12"};
  const std::string instance = bench.generate(vhdl, "verilog_instance", "leftout_instance.sv");
  for (const char* line :
       {"// Generic MODE is left out, so vx_leftout keeps its own default: its type fifo_mode_t "
        "has no Verilog equivalent\n",
        "// Generic CFG is left out", "// Generic TAPS is left out",
        "// Generic CLOCK_FREQ is left out, so vx_leftout keeps its own default: its physical "
        "value 100 MHz has no Verilog form\n",
        "  .RESET_DELAY(10ns),\n  .WIDTH(12)\n"})
    EXPECT_NE(instance.find(line), std::string::npos) << line << instance;
  bench.generate(vhdl, "verilog_stub", "stub.sv");
  bench.verilogTopRuns("vx_leftout_top", "vx_leftout_stub.sv", {});
  if (!bench.missingTool.empty()) GTEST_SKIP() << bench.missingTool << " is not installed";
}

// Every generic without a default gets its -g value in the Verilog instance, the generic type
// as a SystemVerilog type, and the enumeration port crosses as the position of its literal,
// with a comment line naming each: the instance elaborates against vx_kinds_stub.sv, which
// checks the values, and against the generated stub.
TEST(MixedLanguage, GenericTypesAndEnumerationPortsCrossToSystemVerilog) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const Words kinds = {"-lib",
                       "work",
                       "vx_kinds.vhd",
                       "-module",
                       "vx_kinds",
                       "-g",
                       "ELEMENT_TYPE=std_ulogic_vector(7 downto 0)",
                       "-g",
                       "STAGES=3",
                       "-g",
                       "BYPASS=false",
                       "-g",
                       "RESET_LEVEL='0'",
                       "-g",
                       "SEED=1011",
                       "-g",
                       "NAME=\"fifo\""};
  const std::string encoding =
      "// Port op carries its enumeration vx_op_t as the position of the literal: OP_IDLE=0, "
      "OP_LOAD=1, OP_SHIFT=2\n";
  EXPECT_EQ(bench.generate(kinds, "verilog_instance", "kinds_instance.sv"),
            "// Instance of vx_kinds, generated by pinforge for project mixed.\n" + encoding +
                "vx_kinds #(\n  .ELEMENT_TYPE(logic [7:0]),\n  .STAGES(3),\n  .BYPASS(1'b0),\n"
                "  .RESET_LEVEL(1'b0),\n  .SEED(4'b1011),\n  .NAME(\"fifo\")\n) u_vx_kinds (\n"
                "  .clk(clk),\n  .op(op),\n  .d(d),\n  .q(q)\n);\n");
  // SEED's value "1011" has VHDL's range 0 to 3: its leftmost bit is SEED(0) on both sides.
  const std::string stub = bench.generate(kinds, "verilog_stub", "stub.sv");
  for (const std::string& part :
       {encoding, std::string("  parameter type ELEMENT_TYPE = logic [7:0],\n"),
        std::string("  parameter [0:3] SEED = 4'b1011,\n"),
        std::string("  input logic [1:0] op,\n  input logic [7:0] d,\n")})
    EXPECT_NE(stub.find(part), std::string::npos) << part << stub;
  // VHDL text names the subtype as given: in the instance's generic map, as the type of the
  // parent's signals, and as the testbench's subtype of the generic's name, which GHDL
  // analyses (its elaboration of generic types fails inside GHDL 2.0).
  EXPECT_NE(bench.generate(kinds, "vhdl_instance", "kinds_instance.vhd")
                .find("    ELEMENT_TYPE => std_ulogic_vector(7 downto 0),\n"),
            std::string::npos);
  EXPECT_NE(bench.generate(kinds, "vhdl_signals", "signals.txt")
                .find("signal d : std_ulogic_vector(7 downto 0);\n"),
            std::string::npos);
  const std::string tb = bench.generate(kinds, "vhdl_testbench", "tb_vx_kinds.vhd");
  EXPECT_NE(tb.find("  subtype ELEMENT_TYPE is std_ulogic_vector(7 downto 0);\n"
                    "  constant STAGES : natural := 3;\n"),
            std::string::npos)
      << tb;
  bench.runs({"ghdl", "-a", "--std=08", "vx_kinds.vhd", "tb_vx_kinds.vhd"});
  // A signed subtype keeps its sign in the type parameter, the stub's ports and the data.
  Words signedKinds = kinds;
  signedKinds[6] = "ELEMENT_TYPE=ieee.numeric_std.signed(7 downto 0)";
  const std::string signedStub = bench.generate(signedKinds, "verilog_stub", "signed_stub.sv");
  for (const std::string& part :
       {std::string("  parameter type ELEMENT_TYPE = logic signed [7:0],\n"),
        std::string("  input logic signed [7:0] d,\n")})
    EXPECT_NE(signedStub.find(part), std::string::npos) << part << signedStub;
  signedKinds.push_back("--describe");
  const pinforge_test::RunResult described =
      pinforge_test::runPinforge(signedKinds, bench.dir.path());
  EXPECT_NE(described.out.find("\"name\": \"d\", \"direction\": \"in\", \"type\": "
                               "\"ELEMENT_TYPE\", \"left\": 7, \"right\": 0, \"width\": 8, "
                               "\"unpacked\": \"\", \"elements\": 1, \"signed\": true"),
            std::string::npos)
      << described.out;
  // The testbench's signal holds every position, as its showrange range says.
  EXPECT_NE(bench.generate(kinds, "sv_testbench", "tb_vx_kinds.sv").find("  logic [1:0] op;\n"),
            std::string::npos);
  bench.generate(kinds, "verilog_wrapper", "vx_kinds_wrapper.sv");
  const std::string ip = bench.generate(kinds, "verilog_ip_wrapper", "vx_kinds_ip.sv");
  for (const std::string& part : {encoding, std::string("  input logic [1:0] op,\n")})
    EXPECT_NE(ip.find(part), std::string::npos) << part << ip;
  for (const std::string against : {"vx_kinds_stub.sv", "stub.sv"})
    if (!bench.runs({"verilator", "--lint-only", "-Wno-LITENDIAN", "--top-module", "vx_kinds_top",
                     "-I.", against, "vx_kinds_top.sv"}))
      GTEST_SKIP() << bench.missingTool << " is not installed";
  for (const std::string top : {"tb_vx_kinds", "vx_kinds_wrapper", "vx_kinds_ip"})
    bench.runs({"verilator", "--lint-only", "--timing", "-Wno-LITENDIAN", "--top-module", top,
                "vx_kinds_stub.sv", top + ".sv"});
}

// A port of a subtype of signed, of a subtype of one, or of ieee.numeric_std.signed
// constrained at the port is signed in every Verilog text, as one of signed itself is; a value
// of an unconstrained vector generic keeps VHDL's ascending range. The VHDL testbench analyses.
TEST(MixedLanguage, SignedSubtypesStaySignedInVerilog) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const Words dsp = {"-lib",   "work", "vx_dsp_pkg.vhd", "vx_dsp.vhd", "-module",
                     "vx_dsp", "-g",   "ROUND=1011"};
  const std::string stub = bench.generate(dsp, "verilog_stub", "stub.sv");
  EXPECT_NE(stub.find("  parameter [0:3] ROUND = 4'b1011\n) (\n  input logic clk,\n"
                      "  input logic signed [11:0] x,\n  input logic signed [7:0] coef,\n"
                      "  input logic [3:0] gain,\n  input logic signed [31:0] shift,\n"
                      "  output logic signed [11:0] y\n"),
            std::string::npos)
      << stub;
  const std::string tb = bench.generate(dsp, "sv_testbench", "tb_vx_dsp.sv");
  EXPECT_NE(tb.find("  logic signed [11:0] x;\n  logic signed [7:0] coef;\n"), std::string::npos)
      << tb;
  Words described = dsp;
  described.push_back("--describe");
  const std::string json = pinforge_test::runPinforge(described, bench.dir.path()).out;
  for (const char* port : {"\"x\"", "\"coef\"", "\"y\""}) {
    const size_t at = json.find(std::string("\"name\": ") + port);
    ASSERT_NE(at, std::string::npos) << json;
    EXPECT_NE(json.substr(at, json.find('\n', at) - at).find("\"signed\": true"), std::string::npos)
        << port;
  }
  bench.generate(dsp, "verilog_instance", "instance.sv");
  bench.generate(dsp, "verilog_wrapper", "vx_dsp_wrapper.sv");
  bench.generate(dsp, "vhdl_testbench", "tb_vx_dsp.vhd");
  bench.runs({"ghdl", "-a", "--std=08", "vx_dsp_pkg.vhd", "vx_dsp.vhd", "tb_vx_dsp.vhd"});
  for (const std::string top : {"vx_dsp_top", "tb_vx_dsp", "vx_dsp_wrapper"}) {
    const std::string own = top == "vx_dsp_top" ? "vx_dsp_top.sv" : top + ".sv";
    if (!bench.runs({"verilator", "--lint-only", "--timing", "-Wno-LITENDIAN", "--top-module", top,
                     "-I.", "stub.sv", own}))
      GTEST_SKIP() << bench.missingTool << " is not installed";
  }
  bench.runs({"iverilog", "-g2012", "-o", "tb.vvp", "-s", "tb_vx_dsp", "stub.sv", "tb_vx_dsp.sv"});
}

// A VHDL-2008 package or subprogram generic has no value an instance could write: the instance
// and the testbench stop with a message naming it, and the declarations keep it as declared.
TEST(MixedLanguage, PackageAndSubprogramGenericsAreNamedNotGuessed) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const Words unit = {"-lib", "work", "vx_dsp_pkg.vhd", "vx_dsp.vhd", "-module", "vx_dsp_generic"};
  for (const std::string name : {"vhdl_instance", "vhdl_testbench", "vhdl_component_instance"}) {
    const pinforge_test::RunResult run = bench.pinforge(unit, name, "out.vhd");
    EXPECT_NE(run.status, 0) << name;
    EXPECT_NE((run.out + run.err)
                  .find("Generic taps_p cannot be mapped in an instance: it is a "
                        "VHDL-2008 generic package"),
              std::string::npos)
        << name << run.out << run.err;
  }
  const std::string component = bench.generate(unit, "vhdl_component", "component.txt");
  EXPECT_NE(component.find("    function saturate (v : sample_t) return sample_t;\n"),
            std::string::npos)
      << component;
  bench.dir.write("vx_dsp_comp.vhd",
                  "library ieee;\nuse ieee.std_logic_1164.all;\n"
                  "use work.vx_dsp_pkg.all;\npackage vx_dsp_comp is\n" +
                      component + "end package vx_dsp_comp;\n");
  bench.runs({"ghdl", "-a", "--std=08", "vx_dsp_pkg.vhd", "vx_dsp.vhd", "vx_dsp_comp.vhd"});
}

// An instance never names the unit's own parameters: a default that does and could not be
// evaluated is left out of the instance (mx_dep and mx_ram, read without the package mx_ram
// takes its address width from), and of a VHDL generic map (vx_dep). A -g value becomes the
// default of the wrapper, whose port widths follow it in the tops.
TEST(MixedLanguage, InstancesNeverNameTheUnitsParametersAndWrappersTakeGValues) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const Words dep = {"-lib", "work", "mx_dep.sv", "-lang", "sv", "-module", "mx_dep"};
  Words ram = dep;
  ram.back() = "mx_ram";
  EXPECT_EQ(bench.generate(dep, "verilog_instance", "dep_instance.sv"),
            "// Instance of mx_dep, generated by pinforge for project mixed.\n"
            "// Parameter depth is left out, so mx_dep keeps its own default: its default 64 / "
            "width uses the unit's own width, and its value could not be evaluated\n"
            "mx_dep #(\n  .width(0)\n) u_mx_dep (\n  .a(a)\n);\n");
  bench.generate(ram, "verilog_instance", "ram_instance.sv");
  ram.insert(ram.end(), {"-g", "NumWords=64"});
  EXPECT_NE(bench.generate(ram, "verilog_wrapper", "mx_ram_wrapper.sv")
                .find("  parameter int unsigned NumWords = 64,\n"),
            std::string::npos);
  const bool linted =
      bench.runs({"verilator", "--lint-only", "--top-module", "mx_dep_top", "-I.", "mx_math_pkg.sv",
                  "mx_dep.sv", "mx_ram_wrapper.sv", "mx_dep_top.sv"});
  const Words entity = {"-lib", "work", "vx_dep.vhd", "-module", "vx_dep"};
  Words wrapped = entity;
  wrapped.insert(wrapped.end(), {"-g", "DEPTH=64"});
  bench.generate(wrapped, "vhdl_wrapper", "vx_dep_wrapper.vhd");
  const std::string parent =
      "library ieee;\nuse ieee.std_logic_1164.all;\n\nentity vx_dep_top is\n"
      "end entity vx_dep_top;\n\narchitecture a of vx_dep_top is\n"
      "  signal clk, full, wrapped : std_logic;\n  signal addr : std_logic_vector(3 downto 0);\n"
      "  signal addr6 : std_logic_vector(5 downto 0);\nbegin\n" +
      bench.generate(entity, "vhdl_instance", "instance.txt") +
      "  u_wrapper : entity work.vx_dep_wrapper\n"
      "    port map (clk => clk, addr => addr6, full => wrapped);\nend architecture a;\n";
  EXPECT_NE(parent.find("  generic map (\n    DEPTH => 16\n  )\n"), std::string::npos) << parent;
  ASSERT_TRUE(bench.dir.write("vx_dep_top.vhd", parent));
  if (bench.runs({"ghdl", "-a", "--std=08", "vx_math_pkg.vhd", "vx_dep.vhd", "vx_dep_wrapper.vhd",
                  "vx_dep_top.vhd"})) {
    bench.runs({"ghdl", "-e", "--std=08", "vx_dep_top"});
    bench.runs({"ghdl", "-r", "--std=08", "vx_dep_top", "--stop-time=1ns"});
  }
  if (!linted || !bench.missingTool.empty())
    GTEST_SKIP() << bench.missingTool << " is not installed";
}

// A SystemVerilog module without a time unit (vx_top), the stub of the VHDL unit it instantiates
// and the module's testbench pass a default Verilator lint together, and the testbench's delays
// still advance time under Icarus, whose default unit is a second.
TEST(MixedLanguage, StubAndTestbenchLintWithAUnitThatDeclaresNoTimeUnit) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  bench.generate(kVhdlCore, "verilog_instance", "instance.sv");
  bench.generate(kVhdlCore, "verilog_stub", "stub.sv");
  bench.generate({"-lib", "work", "vx_top.sv", "-lang", "sv", "-module", "vx_top"}, "sv_testbench",
                 "tb_vx_top.sv");
  const Words files = {"stub.sv", "vx_top.sv", "tb_vx_top.sv"};
  Words lint = {"verilator",    "--lint-only", "--timing", "-Wno-LITENDIAN",
                "--top-module", "tb_vx_top",   "-I."};
  lint.insert(lint.end(), files.begin(), files.end());
  if (!bench.runs(lint)) GTEST_SKIP() << bench.missingTool << " is not installed";
  Words compile = {"iverilog", "-g2012", "-o", "tb.vvp", "-s", "tb_vx_top", "-I."};
  compile.insert(compile.end(), files.begin(), files.end());
  if (!bench.runs(compile)) return;
  const std::optional<difftest::ToolRun> run = bench.tool({"vvp", "-n", "tb.vvp"}, 20);
  ASSERT_TRUE(run.has_value());
  // Killed at the time limit (status -1) when a delay rounds to zero and the clock never
  // lets time pass.
  EXPECT_EQ(run->status, 0) << run->output;
}

// A VHDL unit's cocotb test starts a clock and applies a reset only on 1-bit ports; the
// clock-named vector and integer start at zero with the other inputs.
TEST(MixedLanguage, CocotbTestOfAVhdlUnitDrivesClocksAndResetsOnBitsOnly) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const std::string test = bench.generate(kLibUnit, "cocotb_test", "test_vx_lib.py");
  for (const char* part :
       {"CLOCKS = [\n    \"clk\",\n]\n", "RESETS = [\n    (\"aresetn\", 0),\n]\n",
        "INPUTS = [\n    \"clkgen_i\",\n    \"clk_div_i\",\n    \"req\",\n]\n"})
    EXPECT_NE(test.find(part), std::string::npos) << part << test;
  bench.runs({"python3", "-m", "py_compile", "test_vx_lib.py"});
}

// The unit lives in lib_a and names its package through work; the testbench is analysed into
// work and runs, with the physical generic's unit, the null-range port and the clock-named
// ports that are not one bit.
TEST(MixedLanguage, TestbenchOfAUnitInAnotherLibraryCompilesFromWork) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  const std::string tb = bench.generate(kLibUnit, "vhdl_testbench", "tb_vx_lib.vhd");
  EXPECT_NE(tb.find("constant CLOCK_FREQ : frequency := 100 MHz;"), std::string::npos) << tb;
  // VHDL declares the null range that Verilog refuses (a MixedRefusal case).
  EXPECT_NE(bench.generate(kLibUnit, "vhdl_signals", "signals.txt")
                .find("signal spare : std_logic_vector(-1 downto 0);"),
            std::string::npos);
  EXPECT_EQ(tb.find("clkgen_i <= '0'"), std::string::npos) << tb;
  EXPECT_EQ(tb.find("clk_div_i <= '0'"), std::string::npos) << tb;
  EXPECT_NE(tb.find("aresetn <= '0';\n    wait for 5 * TB_PERIOD;\n    aresetn <= '1';"),
            std::string::npos)
      << tb;
  if (!bench.runs({"ghdl", "-a", "--std=08", "--work=lib_a", "vx_pkg.vhd", "vx_lib.vhd"}))
    GTEST_SKIP() << bench.missingTool << " is not installed";
  bench.runs({"ghdl", "-a", "--std=08", "tb_vx_lib.vhd"});
  bench.runs({"ghdl", "-e", "--std=08", "tb_vx_lib"});
  bench.runs({"ghdl", "-r", "--std=08", "tb_vx_lib", "--stop-time=1us"});
  // A -g value of a physical generic keeps its unit too, and reads without a complaint.
  Words withValue = kLibUnit;
  withValue.insert(withValue.end(), {"-g", "CLOCK_FREQ=50 MHz"});
  const pinforge_test::RunResult run = bench.pinforge(withValue, "vhdl_testbench", "tb_g.vhd");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ((run.out + run.err).find("error"), std::string::npos) << run.out << run.err;
  EXPECT_NE(bench.dir.read("tb_g.vhd").find("constant CLOCK_FREQ : frequency := 50 MHz;"),
            std::string::npos);
  bench.runs({"ghdl", "-a", "--std=08", "tb_g.vhd"});
}

// A Verilog top reaches a VHDL unit with record ports through its flat wrapper: the wrapper
// elaborates in GHDL around the unit, from work and around a unit in lib_a, and its Verilog
// instance lints and runs against the module vr_core_flat_stub.sv declares from the records,
// then lints against the generated stub.
TEST(MixedLanguage, VerilogReachesRecordPortsThroughTheFlatWrapper) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  bench.generate(kRecordCore, "vhdl_flat_wrapper", "vr_core_flat.vhd");
  bench.generate(kRecordCore, "verilog_flat_instance", "instance.sv");
  bench.generate(kRecordCore, "verilog_flat_stub", "stub.sv");
  if (!bench.runs({"ghdl", "-a", "--std=08", "vr_pkg.vhd", "vr_core.vhd", "vr_core_flat.vhd"}))
    GTEST_SKIP() << bench.missingTool << " is not installed";
  bench.runs({"ghdl", "-e", "--std=08", "vr_core_flat"});
  bench.runs({"ghdl", "-r", "--std=08", "vr_core_flat", "-gDATA_W=16", "--stop-time=1ns"});
  Words inLibrary = kRecordCore;
  inLibrary[1] = "lib_a";
  bench.generate(inLibrary, "vhdl_flat_wrapper", "lib_flat.vhd");
  bench.runs({"ghdl", "-a", "--std=08", "--work=lib_a", "vr_pkg.vhd", "vr_core.vhd"});
  bench.runs({"ghdl", "-a", "--std=08", "lib_flat.vhd"});
  bench.runs({"ghdl", "-e", "--std=08", "vr_core_flat"});
  bench.verilogTopRuns("vr_top", "vr_core_flat_stub.sv", {});
  // The Tcl side: the flat lists beside the port lists.
  if (!bench.runs({"tclsh", "/dev/null"})) return;
  ASSERT_TRUE(
      bench.dir.write("flat.tcl",
                      "set f [open $OutputFileName w]\nputs $f [lrange $FlatPortName 3 4]\n"
                      "puts $f [lindex $FlatPortFormal 4]\nputs $f [lindex $FlatSvPortType 2]\n"
                      "puts $f [llength $FlattenProblems]\nclose $f\n"));
  EXPECT_EQ(bench.generate(kRecordCore, "flat.tcl", "flat.txt"),
            "s_req_user_first s_req_user_len\ns_req.user.len\nlogic [15:0]\n0\n");
}

struct Refusal {
  const char* name;
  const char* args;
  const char* templateName;  ///< bundled, or (o)ports.tmpl: every (output) port's type in Verilog
  const char* message;       ///< what the run's output must contain
};

const Refusal kRefusals[] = {
    {"SvStructPort", "-lib work mx_refused.sv -lang sv -module mx_struct", "vhdl_component",
     "Port pair cannot be written in VHDL: its type mx_pair_t is a struct; @SET flatten=on@"},
    {"SvUnpackedPort", "-lib work mx_refused.sv -lang sv -module mx_unpacked", "vhdl_signals",
     "Port lanes cannot be written in VHDL: it has unpacked dimensions"},
    {"SvInterfacePort", "-lib work mx_refused.sv -lang sv -module mx_interface", "vhdl_component",
     "Port link cannot be written in VHDL: an interface port has no VHDL equivalent"},
    // Left out without -g, so that the unit keeps its default (MixedLanguage.LeftOut*).
    {"SvTypeParameterSetWithG", "-lib work mx_refused.sv -lang sv -module mx_type_param -g T=byte",
     "vhdl_component_instance",
     "Parameter T cannot be written in VHDL: it is a type parameter, which a VHDL generic cannot "
     "take from Verilog; without -g T the unit would keep its default"},
    {"SvNameIsAVhdlReservedWord", "-lib work mx_refused.sv -lang sv -module mx_names",
     "vhdl_component_instance",
     "Port next cannot be written in VHDL: its name is a VHDL reserved word"},
    {"VhdlRecordPort", "-lib lib_a vx_pkg.vhd vx_lib.vhd -module vx_lib -g N=2", "ports.tmpl",
     "Port req cannot be written in Verilog: its type vx_req_t is a record"},
    {"FlatEnumField", "-lib work vr_refused.vhd -module vr_enum_field", "verilog_flat_stub",
     "Port link cannot be flattened: its field state has the type vr_state_t, which no flat "
     "port carries"},
    {"FlatRecordArray", "-lib work vr_refused.vhd -module vr_record_array", "vhdl_flat_wrapper",
     "Port links cannot be flattened: it is an array of records"},
    {"FlatUnconstrainedField", "-lib work vr_refused.vhd -module vr_open_field",
     "vhdl_flat_wrapper",
     "Port bus_in cannot be flattened: port 'bus_in' field 'data': its type std_logic_vector is "
     "unconstrained, and the port's subtype gives it no range"},
    {"FlatNameTaken", "-lib work vr_refused.vhd -module vr_name_clash", "verilog_flat_instance",
     "Port link cannot be flattened: its field up would be named link_up, as port link_up is"},
    {"VhdlGenericType", "-lib work vx_generic_types.vhd -module vx_generic_types",
     "verilog_instance",
     "Generic data_t cannot be written in Verilog: it is a VHDL-2008 generic type"},
    {"VhdlGenericTypeWithoutAVerilogType",
     "-lib work vx_kinds.vhd -module vx_kinds -g ELEMENT_TYPE=real -g STAGES=3 -g BYPASS=false "
     "-g RESET_LEVEL='0' -g SEED=1011 -g NAME=\"fifo\"",
     "verilog_stub",
     "Generic ELEMENT_TYPE cannot be written in Verilog: its subtype real has no Verilog type; "
     "give a bit, vector or integer subtype; it has no default to keep instead"},
    {"VhdlCharacterPort", "-lib work vx_kinds.vhd -module vx_char_port", "verilog_stub",
     "Port c cannot be written in Verilog: its enumeration type character has no Verilog "
     "equivalent"},
    {"SvFlatGenericInterface", "-lib work mx_refused.sv -lang sv -module mx_flat_generic",
     "sv_flat_wrapper",
     "Port any cannot be flattened: it is a generic interface port, which names no interface "
     "whose members a flat port could carry"},
    {"SvFlatNoModport", "-lib work mx_refused.sv -lang sv -module mx_flat_whole", "sv_flat_wrapper",
     "Port whole cannot be flattened: it names no modport of interface mx_bus_if, so its "
     "members have no direction"},
    {"SvFlatInterfaceWithPorts", "-lib work mx_refused.sv -lang sv -module mx_flat_clocked",
     "verilog_flat_stub",
     "Port clocked cannot be flattened: its interface mx_clocked_if has ports of its own (clk), "
     "which the flat wrapper's instance of it cannot connect"},
    {"SvFlatInoutMember", "-lib work mx_refused.sv -lang sv -module mx_flat_pads",
     "sv_flat_wrapper",
     "Port pads cannot be flattened: its member pad of modport io is an inout, which an "
     "assignment cannot connect"},
    {"SvFlatMemberWidthWithoutValue", "-lib work mx_refused.sv -lang sv -module mx_flat_sized",
     "verilog_flat_instance",
     "Port sized cannot be flattened: its member data: cannot evaluate [W-1:0]: parameter 'W' has "
     "no value; give one with -g sized.W=VALUE"},
    // An instance connects ports by name, and a record has none Verilog could connect to.
    {"VhdlRecordPortInstance", "-lib work vr_pkg.vhd vr_core.vhd -module vr_core -g DATA_W=8",
     "verilog_instance", "Port s_req cannot be written in Verilog: its type vr_req_t"},
    {"VhdlMatrixPort", "-lib work vx_matrix.vhd -module vx_matrix", "verilog_stub",
     "Port m cannot be written in Verilog: its type vx_slm_t(0 to 1, 3 downto 0) has 2 "
     "dimensions, which a Verilog port cannot take"},
    {"SvIndexBelowZero", "-lib work mx_refused.sv -lang sv -module mx_negative", "vhdl_component",
     "Port b cannot be written in VHDL: its type logic [0:-3] has the index -3, which lies "
     "outside the natural numbers a std_logic_vector is indexed by"},
    // Only the outputs, as the input req is a record whatever the -g value.
    {"VhdlNullRange", "-lib lib_a vx_pkg.vhd vx_lib.vhd -module vx_lib", "oports.tmpl",
     "Port spare cannot be written in Verilog: its type std_logic_vector(N - 1 downto 0) has a "
     "null range"},
};

class MixedRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(MixedRefusal, FailsNamingThePortOrGeneric) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const Refusal& c = GetParam();
  MixedBench bench;
  for (const std::string kind : {"SIGNAL", "OPORT"})
    ASSERT_TRUE(
        bench.dir.write(kind == "SIGNAL" ? "ports.tmpl" : "oports.tmpl",
                        "@SET lang=verilog@@ITERATE@%" + kind + "%@PORT_TYPE@@ENDITERATE@"));
  const pinforge_test::RunResult run =
      bench.pinforge(pinforge_test::words(c.args), c.templateName, "out.txt");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, MixedRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

// The Tcl lists of the unit in either language, read back by tclsh: the library, the widths
// with the null range as 0 and the record as its fields, and an item without faithful text left
// empty with its reason.
TEST(MixedLanguage, TclListsCarryBothLanguages) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  DIFFTEST_REQUIRE_TOOL(difftest::findTool("tclsh"), "tclsh");
  MixedBench bench;
  ASSERT_TRUE(bench.dir.write(
      "lists.tcl",
      "set f [open $OutputFileName w]\n"
      "puts $f $Library\nputs $f $PortWidth\nputs $f [lindex $SvPortType 2]\n"
      "puts $f [lindex $SvGenericValue 0]\nputs $f [lindex $VhdlPortType 5]\n"
      "puts $f [llength $TranslationProblems]\nputs $f [lindex $TranslationProblems 0]\n"
      "close $f\n"));
  EXPECT_EQ(bench.generate(kLibUnit, "lists.tcl", "lists.txt"),
            "lib_a\n1 1 2 2 5 0 1\nlogic [1:0]\n\nstd_logic_vector(N - 1 downto 0)\n3\n"
            "Generic CLOCK_FREQ cannot be written in Verilog: its physical value 100 MHz has no "
            "Verilog form\n");
}

// A packed struct written flattened, and VHDL-2008 generics that are no constants declared as
// such by the component.
TEST(MixedLanguage, FlattenedStructAndVhdl2008Generics) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  MixedBench bench;
  ASSERT_TRUE(bench.dir.write("flat.tmpl",
                              "@SET lang=vhdl@@SET flatten=on@@ITERATE@%SIGNAL%@ITERATOR@ : "
                              "@PORT_MODE@ @PORT_TYPE@@ENDITERATE@"));
  EXPECT_EQ(
      bench.generate(pinforge_test::words("-lib work mx_refused.sv -lang sv -module mx_struct"),
                     "flat.tmpl", "flat.txt"),
      "pair : in std_logic_vector(4 downto 0), q : out std_logic");
  const std::string component =
      bench.generate({"-lib", "work", "vx_generic_types.vhd", "-module", "vx_generic_types"},
                     "vhdl_component", "component.txt");
  for (const char* line :
       {"    type data_t;\n", "    function combine (a, b : integer) return integer;\n",
        "    package sizes is new work.vx_generic_pkg generic map (<>);\n",
        "    W : natural := 4\n"})
    EXPECT_NE(component.find(line), std::string::npos) << line << component;
}

}  // namespace
