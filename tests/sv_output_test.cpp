// The compile harness of the Verilog/SystemVerilog output: verilog_wrapper, verilog_instance
// and sv_testbench are generated for the units of tests/fixtures/sv_output and linted with
// Verilator against the originals (Icarus compiles them too where it reads the source). An
// instance must also elaborate to the parameter values and port widths of the unit
// instantiated with its defaults: both are placed in parents that $display them, and the
// simulations must print the same. A missing tool skips, except under CI=true.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/diff_tools.h"

namespace {

using Words = std::vector<std::string>;

struct Unit {
  const char* label;     // the test's name
  const char* name;      // the module
  const char* sources;   // in tests/fixtures/sv_output, in compilation order
  const char* switches;  // -g and -D given to pinforge; -D goes to the linters as well
  bool icarus;           // Icarus 11 reads the sources
  // What the unit needs the Verilog reader to hand over beyond names, types and ranges; a
  // failure of such a unit points at the reader before the templates.
  const char* readerNeeds;
  Words files() const { return pinforge_test::words(sources); }
};

void PrintTo(const Unit& unit, std::ostream* os) { *os << unit.label; }

const std::vector<Unit> kUnits = {
    {"Values", "so_values", "so_values.sv", "", true,
     "exact sized values: wide, signed, fill, macro-sized, x/z"},
    {"Types", "so_types", "so_pkg.sv so_types.sv", "", false,
     "the evaluated type of a type parameter"},
    {"TypesSet", "so_types", "so_pkg.sv so_types.sv", "-g W=12 -g SPEED=Slow", false,
     "the evaluated type of a type parameter"},
    {"Arrays", "so_arrays", "so_arrays.sv", "", false,
     "header localparams, unpacked dimensions of ports and parameters"},
    {"Bus", "so_bus", "so_bus.sv", "", false,
     "defaults under `ifdef, SVA bodies (assert/cover property, sequence) skipped"},
    {"BusWide", "so_bus", "so_bus.sv", "-DSO_WIDE -g DW=64 -g AW=6", false,
     "defaults under `ifdef, SVA bodies skipped, the interface's parameters"},
    {"Config", "so_core", "so_cfg_pkg.sv so_core.sv", "", false,
     "members of struct parameters in widths, struct defaults kept as written"},
    {"ConfigBuilt", "so_core", "so_cfg_pkg.sv so_core.sv",
     "-g P=so_cfg_pkg::widen(so_cfg_pkg::Rv32Cfg,2) -g Lanes=2", false,
     "a struct parameter set by a package function"},
    {"ConfigPattern", "so_core", "so_cfg_pkg.sv so_core.sv",
     "-g P='{XLEN:64,PA_BITS:40,BPRED:so_cfg_pkg::BpTwoBit,default:0}", false,
     "a struct parameter set by an assignment pattern with default:"},
    {"ConfigMember", "so_core", "so_cfg_pkg.sv so_core.sv", "-g P.XLEN=16", false,
     "one member of a struct parameter set, the value written as a pattern"},
    {"ConfigLocal", "so_cfg_top", "so_cfg_pkg.sv so_core.sv so_cfg_top.sv", "", false,
     "header localparams without parameters, a struct built by a package function"},
};

const std::string kFixtures = "/tests/fixtures/sv_output/";

// A parent for an instance: the unit's parameters as localparams (unpacked dimensions may use
// them), a signal or interface for every port, the instance in place of __INSTANCE__, and
// $display lines of every parameter's value and every port's width.
constexpr const char* kParentTemplate =
    "%context%\n\nmodule __ROLE___%module%;\n"
    "@SET SHOWRANGE=AsPrefix@@SET SIGDELIM=@@ITERATE@%GENERIC%  localparam "
    "@IFTYPED@@GENERIC_TYPE@ @ENDIF@@ITERATOR@@GENERIC_UNPACKED@ = @GENERIC_VALUE@;\n"
    "@ENDITERATE@@ITERATE@%LOCALPARAM%  localparam @IFTYPED@@GENERIC_TYPE@ @ENDIF@@ITERATOR@"
    "@GENERIC_UNPACKED@ = @GENERIC_DEFAULT@;\n"
    "@ENDITERATE@@ITERATE@%SIGNAL%@IFKIND interface@  @PORT_INTERFACE@ @ITERATOR@ ();\n"
    "@ENDIF@@IFNKIND interface@  logic @ITERATOR@@PORT_UNPACKED@;\n"
    "@ENDIF@@ENDITERATE@@NOSHOWRANGE@__INSTANCE__\n  initial begin\n    #1;\n"
    "@ITERATE@%GENERIC%@IFNKIND type@    $display(\"__ROLE__ %module% @ITERATOR@ @PERCENT@p\", "
    "u_%module%.@ITERATOR@);\n@ENDIF@@ENDITERATE@"
    "@ITERATE@%SIGNAL%@IFNKIND interface@    $display(\"__ROLE__ %module% @ITERATOR@ "
    "@PERCENT@0d\", $bits(u_%module%.@ITERATOR@));\n@ENDIF@@ENDITERATE@  end\nendmodule\n";

constexpr const char* kNamesTemplate = "@SET SIGDELIM= @%generic% %localparam%";

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

/// One unit's scratch folder: the fixtures, what pinforge wrote there, and the tools run on it.
struct Bench : difftest::ToolBench {
  const Unit& unit;

  explicit Bench(const Unit& u) : unit(u) {
    EXPECT_TRUE(copyFixtures(kFixtures) && dir.write("parent.tmpl", kParentTemplate) &&
                dir.write("names.tmpl", kNamesTemplate));
  }

  /// What pinforge wrote from `templateName` for the unit, as `output`.
  std::string generate(const std::string& templateName, const std::string& output) {
    Words args = unit.files();
    args.insert(args.end(), {"-lang", "sv", "-module", unit.name, "-prj", "so"});
    for (const std::string& word : pinforge_test::words(unit.switches)) args.push_back(word);
    return ToolBench::generate(args, templateName, output,
                               std::string(" (reader needs: ") + unit.readerNeeds + ")");
  }
  /// The parent of `role` ("inst" or "ref") around `instance`, written as <role>_<unit>.sv.
  std::string writeParent(const std::string& role, const std::string& instance) {
    std::string text = generate("parent.tmpl", role + "_parent.txt");
    // The parent's own localparams get other names (not the interface's parameters after a
    // '.', nor a package's after '::'), so that an instance that uses a name of the unit's
    // (`logic [W-1:0]`) fails as it would in a user's module.
    const size_t at = text.find("__INSTANCE__");
    std::string declarations = text.substr(0, at);
    std::istringstream names(generate("names.tmpl", "names.txt"));
    for (std::string name; names >> name;)
      declarations = std::regex_replace(
          declarations, std::regex("(^|[^A-Za-z0-9_$:.])" + name + "(?![A-Za-z0-9_$])"),
          "$1p_" + name);
    text = declarations + text.substr(at);
    replaceAll(text, "__INSTANCE__", instance);
    replaceAll(text, "__ROLE__", role);
    const std::string file = role + "_" + unit.name + ".sv";
    EXPECT_TRUE(dir.write(file, text));
    return file;
  }
  /// The -D switches of the unit, as the linters take them.
  Words defines() const {
    Words found;
    for (const std::string& word : pinforge_test::words(unit.switches))
      if (word.starts_with("-D")) found.push_back(word);
    return found;
  }
  /// Lints `file` with top module `top` over the unit's sources, with Verilator and, where it
  /// reads them, with Icarus.
  void lint(const std::string& file, const std::string& top, const std::string& what) {
    Words files = unit.files();
    files.push_back(file);
    Words argv = {"verilator", "--lint-only", "--timing", "--top-module", top};
    for (const std::string& define : defines()) argv.push_back(define);
    argv.insert(argv.end(), files.begin(), files.end());
    if (const std::optional<difftest::ToolRun> lint = tool(argv)) {
      EXPECT_EQ(lint->status, 0) << what << " (reader needs: " << unit.readerNeeds << ")\n"
                                 << dir.read(file) << lint->output;
    }
    if (!unit.icarus) return;
    argv = {"iverilog", "-g2012", "-o", top + ".vvp", "-s", top};
    argv.insert(argv.end(), files.begin(), files.end());
    if (const std::optional<difftest::ToolRun> compile = tool(argv)) {
      EXPECT_EQ(compile->status, 0) << what << " (Icarus)\n" << dir.read(file) << compile->output;
    }
  }
};

/// The lines the parents of `role` printed, keyed by unit and name.
std::map<std::string, std::string> linesOf(const std::string& output, const std::string& role) {
  std::map<std::string, std::string> values;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(role + " ")) continue;
    const std::string rest = line.substr(role.size() + 1);
    const size_t second = rest.find(' ', rest.find(' ') + 1);
    values[rest.substr(0, second)] = second == std::string::npos ? "" : rest.substr(second + 1);
  }
  return values;
}

class SvOutput : public ::testing::TestWithParam<Unit> {};

TEST_P(SvOutput, WrapperInstanceAndTestbenchCompileAgainstTheUnit) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  Bench bench(GetParam());
  const std::string name = bench.unit.name;
  bench.generate("verilog_wrapper", name + "_wrapper.sv");
  bench.lint(name + "_wrapper.sv", name + "_wrapper", "verilog_wrapper");
  bench.generate("sv_testbench", "tb_" + name + ".sv");
  bench.lint("tb_" + name + ".sv", "tb_" + name, "sv_testbench");
  const std::string instance = bench.generate("verilog_instance", "instance.txt");
  bench.lint(bench.writeParent("inst", instance), "inst_" + name, "verilog_instance");
  if (!bench.missingTool.empty()) GTEST_SKIP() << bench.missingTool << " is not installed";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SvOutput, ::testing::ValuesIn(kUnits),
                         [](const ::testing::TestParamInfo<Unit>& row) { return row.param.label; });

// The values are compared by the simulators, never as text: every unit run without switches
// is instantiated by pinforge's instance and with its defaults, and both print what they got.
// One Verilator build holds them all, as it takes most of a minute; Icarus runs the units it
// reads as a second opinion.
TEST(SvOutputElaboration, InstancesGetTheValuesOfTheDefaults) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  difftest::ScratchDir shared;
  Words files;
  std::string top = "module check_all;\n";
  std::vector<std::string> icarusOutputs;
  std::string missing;
  for (const Unit& unit : kUnits) {
    if (*unit.switches != '\0') continue;
    Bench bench(unit);
    const std::string name = unit.name;
    const std::string instance = bench.generate("verilog_instance", "instance.txt");
    const std::string inst = bench.writeParent("inst", instance);
    const std::string ref = bench.writeParent("ref", "  " + name + " u_" + name + " (.*);");
    for (const std::string& file : {inst, ref})
      ASSERT_TRUE(shared.write(file, bench.dir.read(file)));
    for (const std::string& source : unit.files())
      if (std::find(files.begin(), files.end(), source) == files.end()) {
        files.push_back(source);
        ASSERT_TRUE(shared.write(source, bench.dir.read(source)));
      }
    files.insert(files.end(), {inst, ref});
    top += "  inst_" + name + " inst_" + name + " ();\n  ref_" + name + " ref_" + name + " ();\n";
    if (unit.icarus && bench.have("iverilog") && bench.have("vvp")) {
      for (const std::string& role : {std::string("inst"), std::string("ref")}) {
        Words compile = {"iverilog", "-g2012", "-o", role + ".vvp", "-s", role + "_" + name};
        for (const std::string& source : unit.files()) compile.push_back(source);
        compile.push_back(role + "_" + name + ".sv");
        bench.expectRuns(compile);
        icarusOutputs.push_back(bench.tool({"vvp", "-n", role + ".vvp"})->output);
      }
    }
    if (!bench.missingTool.empty()) missing = bench.missingTool;
  }
  for (size_t i = 0; i + 1 < icarusOutputs.size(); i += 2) {
    EXPECT_EQ(linesOf(icarusOutputs[i], "inst"), linesOf(icarusOutputs[i + 1], "ref"))
        << "Icarus\n"
        << icarusOutputs[i] << icarusOutputs[i + 1];
  }
  top += "  initial #2 $finish;\nendmodule\n";
  ASSERT_TRUE(shared.write("check_all.sv", top));
  files.push_back("check_all.sv");
  if (difftest::findTool("verilator").empty()) {
    if (difftest::inCi()) FAIL() << "verilator is not installed (CI=true)";
    GTEST_SKIP() << "verilator is not installed";
  }
  Words build = {difftest::findTool("verilator"),
                 "--binary",
                 "--timing",
                 "-Wno-fatal",
                 "--top-module",
                 "check_all",
                 "-o",
                 "check_all"};
  build.insert(build.end(), files.begin(), files.end());
  const difftest::ToolRun built = difftest::runTool(build, shared.path(), 900);
  ASSERT_EQ(built.status, 0) << built.output;
  const difftest::ToolRun ran =
      difftest::runTool({shared.file("obj_dir/check_all")}, shared.path());
  ASSERT_EQ(ran.status, 0) << ran.output;
  const std::map<std::string, std::string> inst = linesOf(ran.output, "inst");
  EXPECT_FALSE(inst.empty()) << ran.output;
  EXPECT_EQ(inst, linesOf(ran.output, "ref")) << ran.output;
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
}

}  // namespace

namespace {

// sv_flat_wrapper: every member of an interface port's modport becomes a port of its own, as
// wide as the -g values make the interface, wired to an instance of the interface around the
// unit. It lints with Verilator, every member driven and read (-Wall), and its Verilog side,
// verilog_flat_instance in a parent and verilog_flat_stub, lints against it.
TEST(SvFlatWrapper, EveryModportMemberIsAPortWiredToTheInterface) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  difftest::ToolBench bench;
  ASSERT_TRUE(bench.copyFixtures(kFixtures));
  const Words args = pinforge_test::words(
      "so_rr.sv -lang sv -module so_rr_cut -prj so -g slv.ADDR_WIDTH=32 -g slv.DATA_WIDTH=64 "
      "-g mst.ADDR_WIDTH=32 -g mst.DATA_WIDTH=64");
  const std::string wrapper = bench.generate(args, "sv_flat_wrapper", "so_rr_cut_flat.sv");
  for (const char* line :
       {"  input logic [31:0] slv_q_addr,\n", "  input so_rr_pkg::amo_op_e slv_q_amo,\n",
        "  input logic [7:0] slv_q_strb,\n", "  output logic [63:0] slv_p_data,\n",
        "  SO_RR_BUS #(.ADDR_WIDTH(32), .DATA_WIDTH(64)) mst ();\n",
        "  assign slv.q_addr = slv_q_addr;\n", "  assign mst_q_addr = mst.q_addr;\n",
        "    .slv(slv),\n"})
    EXPECT_NE(wrapper.find(line), std::string::npos) << line << wrapper;
  // Two plain ports and twelve members on each interface port.
  ASSERT_TRUE(bench.dir.write("count.tmpl", "@SET sigdelim= @%signal%|@SET flatten=on@%signal%"));
  const std::string names = bench.generate(args, "count.tmpl", "count.txt");
  const auto words = [](const std::string& text) { return pinforge_test::words(text).size(); };
  EXPECT_EQ(words(names.substr(0, names.find('|'))), 4u) << names;
  EXPECT_EQ(words(names.substr(names.find('|') + 1)), 2u + 2 * 12) << names;
  size_t assigns = 0;
  for (size_t at = wrapper.find("  assign "); at != std::string::npos;
       at = wrapper.find("  assign ", at + 1))
    ++assigns;
  EXPECT_EQ(assigns, 2u * 12);

  ASSERT_TRUE(bench.dir.write("signals.tmpl",
                              "@SET lang=systemverilog@@SET flatten=on@@SET sigdelim=@@ITERATE@"
                              "%SIGNAL%  @PORT_TYPE@ @ITERATOR@;\n@ENDITERATE@"));
  ASSERT_TRUE(bench.dir.write(
      "so_rr_top.sv", "module so_rr_top;\n" + bench.generate(args, "signals.tmpl", "signals.txt") +
                          bench.generate(args, "verilog_flat_instance", "instance.txt") +
                          "endmodule\n"));
  bench.generate(args, "verilog_flat_stub", "stub.sv");
  // The parent's nets are driven and read by nobody, so only the wrapper gets -Wall.
  bench.expectRuns({"verilator", "--lint-only", "-Wall", "-Wno-DECLFILENAME", "--top-module",
                    "so_rr_cut_flat", "so_rr.sv", "so_rr_cut_flat.sv"});
  for (const char* flat : {"so_rr_cut_flat.sv", "stub.sv"})
    bench.expectRuns({"verilator", "--lint-only", "--top-module", "so_rr_top", "so_rr.sv", flat,
                      "so_rr_top.sv"});
  if (!bench.missingTool.empty()) GTEST_SKIP() << bench.missingTool << " is not installed";
}

}  // namespace
