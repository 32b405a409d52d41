// The run context's output extension and message reporting, the reading of -g, -D and -I, and
// what the design data receives from the readers.
#include "run_context.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design_flow.h"
#include "port_list_builder.h"
#include "run_switches.h"
#include "support/scratch_dir.h"

namespace {

using pinforge_test::ScratchDir;

/// Runs the test body inside a scratch directory so relative names land there.
class RunContextFiles : public ::testing::Test {
 protected:
  // The current directory is saved before the change so that TearDown can return to it; an ASSERT
  // failure here ends the test before its body runs.
  void SetUp() override {
    m_Previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(m_Dir.path().c_str()), 0);
  }
  // The fixture's members are destroyed after TearDown, so the scratch directory is removed only
  // once the process has left it.
  void TearDown() override { std::filesystem::current_path(m_Previous); }

  ScratchDir m_Dir;
  std::filesystem::path m_Previous;
};

// The extension is whatever follows the first dot of the whole name, slashes included
// ("dir.x/out.v" gives "x/out.v"), and both name and extension are kept even when the open fails.
TEST_F(RunContextFiles, OutputExtensionIsEverythingAfterTheFirstDotOfTheWholeName) {
  // build.d is a regular file, so "build.d/out" cannot be opened, while its extension is still
  // "d/out".
  ASSERT_TRUE(m_Dir.write("build.d", ""));
  // dir.x is a real directory, so "dir.x/out.v" opens although its extension crosses the slash.
  ASSERT_EQ(mkdir("dir.x", 0700), 0);
  const struct {
    const char* name;
    const char* extension;
    bool opens;
  } cases[] = {
      {"out.vhd", "vhd", true},
      {"out", "", true},
      {"top.vhd.bak", "vhd.bak", true},
      {".hidden", "hidden", true},
      {"out.", "", true},
      {"dir.x/out.v", "x/out.v", true},
      {"build.d/out", "d/out", false},
      {"missing.dir/out", "dir/out", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    RunContext context;
    std::string why;
    EXPECT_EQ(context.openOutput(test.name, why), test.opens);
    // The reason text is filled exactly when the open fails.
    EXPECT_EQ(why.empty(), test.opens);
    EXPECT_EQ(context.outputExt().str(), test.extension);
    EXPECT_EQ(context.outputFileName().str(), test.name);
    EXPECT_EQ(context.outputStream() != nullptr, test.opens);
  }
}

// Messages go to standard output with the "pinforge:" prefix and a line break added, and each one
// is also counted by severity and appended to the error text.
TEST(RunContextReport, EveryMessageIsPrintedCountedAndKept) {
  using Severity = RunContext::Severity;
  // Percent signs are printed as they stand, a text that already ends in a line break gets a
  // second one, and the embedded NUL survives, which is why the last step spells out the lengths 8
  // and 18.
  const struct {
    std::string text;
    Severity severity;
    std::string line;
  } steps[] = {
      {"warnings alone are no errors", Severity::Warning,
       "pinforge:warnings alone are no errors\n"},
      {"width 100% of %s", Severity::Error, "pinforge:width 100% of %s\n"},
      {"FATAL: bad\n", Severity::Error, "pinforge:FATAL: bad\n\n"},
      {std::string("nul\0byte", 8), Severity::Warning, std::string("pinforge:nul\0byte\n", 18)},
  };
  RunContext context;
  std::string allLines;
  // counts[0] holds warnings and counts[1] errors, indexed by the bool on the increment below.
  uint32_t counts[2] = {0, 0};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.line);
    // Each step is captured on its own, so every message's printed line is checked alone; the
    // flush pushes buffered stdio text out before the capture is read.
    testing::internal::CaptureStdout();
    context.reportMessage(step.text, step.severity);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), step.line);
    allLines += step.line;
    ++counts[step.severity == Severity::Error];
    EXPECT_EQ(context.warningCount(), counts[0]);
    EXPECT_EQ(context.errorCount(), counts[1]);
    // The error text gathers every printed line, warnings included.
    EXPECT_EQ(context.errorText().str(), allLines);
    EXPECT_EQ(context.hasErrors(), counts[1] != 0);
  }
}

/// A parser over `args` (without the program name) and the usage text of the program.
struct ParsedLine {
  // The program name goes in first and argv is built only afterwards, because argv points into the
  // strings of words and any later insertion could move them; the trailing null mirrors the argv
  // of main.
  explicit ParsedLine(std::vector<std::string> args) : words(std::move(args)) {
    words.insert(words.begin(), "pinforge");
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    parser = std::make_unique<UT_CMDARGS>(static_cast<int>(words.size()), argv.data(), kUsageText,
                                          nullptr, 0);
  }
  // Declared before argv and parser, so the strings outlive the parser, which is destroyed first.
  std::vector<std::string> words;
  std::vector<char*> argv;
  std::unique_ptr<UT_CMDARGS> parser;
};

// -g splits at its first '=' ("name=a=b" gives "a=b"), -D without '=' has no value while "W=" has
// an empty one, and -I is kept verbatim. The four malformed ones are "W" with no '=', "=1" and
// "=3" with empty names, and "X=" with an empty -g value; only Y=2 is kept.
TEST(ReadScanSettings, EveryOccurrenceInOrderAndMalformedOnesReported) {
  using Overrides = std::vector<std::pair<std::string, std::string>>;
  using Macros = std::vector<std::pair<std::string, std::optional<std::string>>>;
  const struct {
    std::vector<std::string> args;
    bool wellFormed;
    Overrides overrides;
    Macros macros;
    std::vector<std::string> includes;
    uint32_t errors;
  } cases[] = {
      {{}, true, {}, {}, {}, 0},
      {{"-g", "WIDTH=8", "-D", "SYNTH", "-g", "name=a=b", "-I", "inc", "-D", "W=", "-I", "x y"},
       true,
       {{"WIDTH", "8"}, {"name", "a=b"}},
       {{"SYNTH", std::nullopt}, {"W", ""}},
       {"inc", "x y"},
       0},
      {{"-g", "W", "-g", "=1", "-g", "X=", "-g", "Y=2", "-D", "=3"},
       false,
       {{"Y", "2"}},
       {},
       {},
       4},
  };
  for (const auto& c : cases) {
    ParsedLine line(c.args);
    // The parser itself must accept the line, so every error counted comes from readScanSettings.
    ASSERT_FALSE(line.parser->iserror());
    RunContext context;
    testing::internal::CaptureStdout();
    EXPECT_EQ(readScanSettings(context, *line.parser), c.wellFormed);
    // The complaints about malformed settings are discarded; only their count is checked.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(context.scanSettings().genericOverrides, c.overrides);
    EXPECT_EQ(context.scanSettings().macros, c.macros);
    EXPECT_EQ(context.scanSettings().includeDirectories, c.includes);
    EXPECT_EQ(context.errorCount(), c.errors);
  }
}

/// The design data of a run over `design` (one file) up to the port list, or null when a
/// stage failed. The run's messages stay out of the test's output.
std::unique_ptr<StbDataList> unitData(const ScratchDir& dir, const char* file, const char* design,
                                      bool verilog, ScanSettings settings) {
  // A design that cannot be written yields null, just like a failed stage.
  if (!dir.write(file, design)) return nullptr;
  RunContext context;
  context.setLanguage(verilog ? ScanExtractor::Verilog : ScanExtractor::Vhdl);
  context.setModuleName("top");
  context.setProjectName("demo");
  context.setScanSettings(std::move(settings));
  context.registerDesignFile(dir.file(file).c_str());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The parse result is not checked here; a failed parse shows up as selectDesignUnit finding
  // nothing.
  parseDesignFiles(context);
  // && stops at the first failing stage, so no later stage runs on incomplete data.
  const bool built =
      context.extractor().selectDesignUnit("work", "top", ScanExtractor::SearchAllLibraries) &&
      checkUnitHeader(context) && createDesignData(context) && buildPortList(context);
  if (built) buildUnitData(context);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // The design data is taken out before the context is destroyed at the end of the function.
  return built ? context.takeDesignData() : nullptr;
}

// Walks the list with its first/next cursor; the pointers stay owned by the list and are valid
// only while it lives.
std::vector<const PortRecord*> portsOf(StbDataList& data) {
  std::vector<const PortRecord*> ports;
  for (const PortRecord* port = data.first(); port != nullptr; port = data.next())
    ports.push_back(port);
  return ports;
}

// The override is named "depth" while the generic is declared DEPTH, so the override must match it
// regardless of case. With WIDTH at its default 8, d spans 8-1 = 7 down to 0. With DEPTH at "2 +
// 2", q spans 3 down to 0, while the generic keeps the text "2 + 2" as its value.
TEST(UnitData, PortsKeepTheirDeclarationAndGenericsTheirValue) {
  ScratchDir dir;
  ScanSettings settings;
  settings.genericOverrides = {{"depth", "2 + 2"}};
  const std::unique_ptr<StbDataList> data =
      unitData(dir, "top.vhd",
               "library ieee;\nuse ieee.std_logic_1164.all;\n"
               "entity top is\n  generic (WIDTH : natural := 8; DEPTH : integer);\n"
               "  port (clk : in std_ulogic; d : in std_ulogic_vector(WIDTH-1 downto 0);\n"
               "        q : buffer std_logic_vector(DEPTH-1 downto 0));\nend entity top;\n",
               false, settings);
  ASSERT_NE(data, nullptr);
  const std::vector<const PortRecord*> ports = portsOf(*data);
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(data->m_Language, DesignLanguage::Vhdl);
  ASSERT_EQ(data->m_Generics.size(), 2u);
  EXPECT_EQ(data->m_Generics[0].m_Name, "WIDTH");
  EXPECT_EQ(data->m_Generics[0].m_Type, "natural");
  EXPECT_EQ(data->m_Generics[0].m_Default, "8");
  EXPECT_EQ(data->m_Generics[0].m_Value, "8");
  EXPECT_EQ(data->m_Generics[1].m_Default, "");
  EXPECT_EQ(data->m_Generics[1].m_Value, "2 + 2");
  EXPECT_NE(data->m_Context.find("use ieee.std_logic_1164.all;"), std::string::npos);
  const PortRecord* clk = ports[0];
  const PortRecord* d = ports[1];
  const PortRecord* q = ports[2];
  EXPECT_EQ(clk->m_DeclaredType, "std_ulogic");
  EXPECT_EQ(clk->m_Kind, PortTypeKind::Bit);
  EXPECT_EQ(d->m_DeclaredType, "std_ulogic_vector(WIDTH-1 downto 0)");
  EXPECT_EQ(d->m_Kind, PortTypeKind::BitVector);
  EXPECT_EQ(std::pair(d->m_Left, d->m_Right), std::pair(int64_t{7}, int64_t{0}));
  // A buffer port is reported as an output, direction 'O'.
  EXPECT_EQ(q->m_Mode, PortMode::Buffer);
  EXPECT_EQ(q->m_Dir, 'O');
  EXPECT_EQ(std::pair(q->m_Left, q->m_Right), std::pair(int64_t{3}, int64_t{0}));
}

// An interface port is given direction 'B'. W has neither a default nor an override, so a's range
// cannot be worked out: both bounds are -1 and the problem text suggests a -g W= value.
TEST(UnitData, InterfacePortsCarryBothWaysAndUnknownRangesHaveNoBounds) {
  ScratchDir dir;
  const std::unique_ptr<StbDataList> data =
      unitData(dir, "top.sv",
               "module top #(parameter int W) (bus_if.slave s, input logic [W-1:0] a);\n"
               "endmodule\n",
               true, {});
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_Language, DesignLanguage::Verilog);
  const std::vector<const PortRecord*> ports = portsOf(*data);
  ASSERT_EQ(ports.size(), 2u);
  const PortRecord* s = ports[0];
  const PortRecord* a = ports[1];
  EXPECT_EQ(s->m_Dir, 'B');
  EXPECT_EQ(s->m_Kind, PortTypeKind::Interface);
  EXPECT_EQ(s->m_DeclaredType, "bus_if.slave");
  EXPECT_TRUE(a->isRangeUnknown());
  EXPECT_NE(a->rangeProblem().find("-g W="), std::string::npos) << a->rangeProblem();
  EXPECT_EQ(std::pair(a->m_Left, a->m_Right), std::pair(int64_t{-1}, int64_t{-1}));
}

}  // namespace

namespace {

// A packed array of structs, written on the port or through a typedef, is one vector; an
// unpacked one, or a typedef of one, is not. A -g value is marked as the user's.
TEST(UnitData, PackedArraysAreToldFromUnpackedOnesAndGValuesAreMarked) {
  // With N overridden to 3, port p holds three s_t elements of 1 + 2 = 3 bits each, so 9 bits in
  // all, giving bounds 8 down to 0.
  ScratchDir dir;
  ScanSettings settings;
  settings.genericOverrides = {{"N", "3"}};
  const std::unique_ptr<StbDataList> data =
      unitData(dir, "top.sv",
               "typedef struct packed { logic a; logic [1:0] b; } s_t;\n"
               "typedef s_t [1:0] vec_t;\ntypedef logic [7:0] mem_t [4];\n"
               "module top #(parameter int N = 2, parameter int M = 1) (input s_t [N-1:0] p, input "
               "vec_t v, input mem_t m, input s_t u [2]);\nendmodule\n",
               true, settings);
  ASSERT_NE(data, nullptr);
  const std::vector<const PortRecord*> ports = portsOf(*data);
  ASSERT_EQ(ports.size(), 4u);
  // All four ports are arrays; only m_PackedArray separates the packed ones (p, v) from the
  // unpacked ones (m, u).
  for (const PortRecord* port : ports) EXPECT_EQ(port->m_Kind, PortTypeKind::Array) << port->m_Name;
  EXPECT_TRUE(ports[0]->m_PackedArray);
  EXPECT_EQ(std::pair(ports[0]->m_Left, ports[0]->m_Right), std::pair(int64_t{8}, int64_t{0}));
  EXPECT_TRUE(ports[1]->m_PackedArray);
  EXPECT_FALSE(ports[2]->m_PackedArray);
  EXPECT_FALSE(ports[3]->m_PackedArray);
  ASSERT_EQ(data->m_Generics.size(), 2u);
  // N was given by -g, while M keeps its declared default and is not marked.
  EXPECT_TRUE(data->m_Generics[0].m_Overridden);
  EXPECT_FALSE(data->m_Generics[1].m_Overridden);
}

}  // namespace
