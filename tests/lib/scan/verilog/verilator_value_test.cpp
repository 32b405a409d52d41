// Parameter values checked by elaboration, not by text: each fixture unit of
// tests/fixtures/verilog/sv_output is instantiated twice by Verilator, once with its defaults
// and once with every value the reader reports (type parameters included), and the two must
// agree on every parameter's value and width and on every port's width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/diff_tools.h"
#include "verilog_read.h"

namespace {

struct Unit {
  const char* name;
  std::vector<std::string> files;  ///< under tests/fixtures/verilog/sv_output
};

// Every unit but the one with an interface port, which cannot stand unconnected.
const std::vector<Unit> kUnits = {
    {"sv_out_values", {"sv_out_pkg.sv", "sv_out_values.sv"}},
    {"sv_out_arrays", {"sv_out_arrays.sv"}},
    {"sv_out_types", {"sv_out_pkg.sv", "sv_out_types.sv"}},
    {"sv_out_ifdef", {"sv_out_ifdef.sv"}},
    {"sv_out_sva", {"sv_out_sva.sv"}},
    {"sv_out_cfg", {"sv_out_cfg_pkg.sv", "sv_out_cfg.sv"}},
};

std::string fixturePath(const std::string& name) {
  return verilog_test::fixture("sv_output/" + name);
}

// The checks of one unit: its two instances and a $display for each disagreement.
std::string checksOf(const Unit& unit, const verilog_test::Read& read) {
  const std::string written = std::string("w_") + unit.name;
  const std::string base = std::string("d_") + unit.name;
  std::string overrides;
  for (const ScanGeneric& generic : read.unit.generics) {
    if (!generic.value) continue;
    overrides += (overrides.empty() ? "" : ", ") + std::string(".") + generic.name + "(" +
                 *generic.value + ")";
  }
  std::string text = "  " + std::string(unit.name) + " " + base + " ();\n";
  text += "  " + std::string(unit.name) + " #(" + overrides + ") " + written + " ();\n";
  text += "  initial begin\n";
  for (const ScanGeneric& generic : read.unit.generics) {
    if (generic.kind != ScanGeneric::Kind::Constant || !generic.value) continue;
    const std::string a = base + "." + generic.name;
    const std::string b = written + "." + generic.name;
    text += "    if (" + a + " != " + b + " || $bits(" + a + ") != $bits(" + b +
            ")) $display(\"MISMATCH " + unit.name + "." + generic.name + "\");\n";
  }
  for (const ScanPort& port : read.unit.ports) {
    const std::string a = base + "." + port.name();
    const std::string b = written + "." + port.name();
    text += "    if ($bits(" + a + ") != $bits(" + b + ")) $display(\"MISMATCH " + unit.name + "." +
            port.name() + "\");\n";
  }
  return text + "  end\n";
}

TEST(VerilatorValues, AnInstanceGivenTheValuesElaboratesLikeTheDefaults) {
  const std::string verilator = difftest::findTool("verilator");
  DIFFTEST_REQUIRE_TOOL(verilator, "verilator");
  std::vector<std::string> files;
  std::string top = "module values_top;\n";
  for (const Unit& unit : kUnits) {
    std::vector<std::string> paths;
    for (const std::string& file : unit.files) paths.push_back(fixturePath(file));
    const verilog_test::Read read = verilog_test::read({{}, unit.name, {}, paths});
    ASSERT_TRUE(read.found && read.ok) << unit.name;
    top += checksOf(unit, read);
    for (const std::string& path : paths)
      if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
  }
  top += "  initial begin\n    $display(\"CHECKED\");\n    $finish;\n  end\nendmodule\n";
  difftest::ScratchDir dir;
  difftest::writeFile(dir.path() + "/values_top.sv", top);
  std::vector<std::string> argv = {verilator,    "--binary",   "-Wno-fatal",
                                   "-Wno-lint",  "-Wno-style", "--top-module",
                                   "values_top", "-Mdir",      dir.path() + "/obj"};
  argv.insert(argv.end(), files.begin(), files.end());
  argv.push_back(dir.path() + "/values_top.sv");
  const difftest::ToolRun build = difftest::runTool(argv, dir.path(), 600);
  ASSERT_EQ(build.status, 0) << difftest::firstErrorLine(build.output) << "\n" << top;
  const difftest::ToolRun run = difftest::runTool({dir.path() + "/obj/Vvalues_top"}, dir.path());
  EXPECT_EQ(run.output.find("MISMATCH"), std::string::npos) << run.output << "\n" << top;
  EXPECT_NE(run.output.find("CHECKED"), std::string::npos) << run.output;
}

}  // namespace
