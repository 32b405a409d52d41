// What the VHDL reader tells about the selected entity besides port ranges: generics with
// their values after -g, declared types, defaults and kinds of ports, the context clause (the
// cases of description_cases.txt), then the unit listing and the way through the extractor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pinforge/scan.h"
#include "vhdl_read.h"

namespace {

using vhdl_test::File;

using pinforge_test::genericLine;

// The verdict, then "generic ..." for each generic, "port ..." for each port (" signed" after
// one with signed values) and the context lines, as in description_cases.txt.
std::string description(const vhdl_test::Read& result) {
  std::string out = result.ok ? "ok" : "bad";
  for (const ScanGeneric& generic : result.unit.generics)
    out += "\ngeneric " + genericLine(generic);
  for (const ScanPort& port : result.unit.ports)
    out += "\nport " + pinforge_test::portLine(port, vhdl_test::bounds(port)) +
           (port.isSigned() ? " signed" : "");
  return out + (result.unit.context.empty() ? "" : "\n" + result.unit.context);
}

class VhdlDescriptionTest : public testing::TestWithParam<vhdl_test::Case> {};

TEST_P(VhdlDescriptionTest, DescribesTheUnit) {
  EXPECT_EQ(description(vhdl_test::read(GetParam().input)), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Cases, VhdlDescriptionTest,
                         testing::ValuesIn(vhdl_test::casesFromFile("description_cases.txt")),
                         vhdl_test::Label());

TEST(VhdlListingTest, EveryUnitInFileOrder) {
  const vhdl_test::Read result =
      vhdl_test::read({{File{"work",
                             "context Ctx is library ieee; end context;\n"
                             "package Pkg is end package;\n"
                             "package body Pkg is end package body;\n"
                             "package Inst is new work.gen generic map (N => 1);\n"
                             "entity Top is end;\n"
                             "architecture RTL of Top is begin end;\n"
                             "configuration Cfg of Top is for RTL end for; end;\n"},
                        File{"work", "entity top is end;\n"}},
                       "top"});
  EXPECT_EQ(result.units, (std::vector<std::string>{
                              "work context Ctx t.vhd:1", "work package Pkg t.vhd:2",
                              "work package body Pkg t.vhd:3", "work package Inst t.vhd:4",
                              "work entity Top t.vhd:5", "work architecture RTL t.vhd:6",
                              "work configuration Cfg t.vhd:7", "work entity top t1.vhd:1"}));
}

TEST(VhdlExtractorTest, ReachesTheReaderWithItsSettings) {
  ScanExtractor extractor;
  ScanSettings settings;
  settings.genericOverrides = {{"width", "5"}, {"NOPE", "1"}, {"Depth", "1"}};
  extractor.configure(settings);
  extractor.addDesignFile("work", vhdl_test::fixture("describe_top.vhd").c_str(),
                          ScanExtractor::Vhdl);
  testing::internal::CaptureStderr();
  extractor.Parse(ScanExtractor::Vhdl);
  ASSERT_TRUE(
      extractor.selectDesignUnit("work", "DESCRIBE_OPEN", ScanExtractor::SearchAllLibraries));
  ScanPortList* ports = extractor.getPorts();
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(ports->size(), 3u);
  EXPECT_EQ(vhdl_test::bounds(*ports->firstPort()), "(4 downto 0)");
  EXPECT_EQ(extractor.getContext(), "library ieee;\nuse ieee.std_logic_1164.all;");
  ASSERT_EQ(extractor.getGenerics().size(), 2u);
  EXPECT_EQ(extractor.getGenerics()[1].value.value_or("<none>"), "1");
  EXPECT_EQ(extractor.unknownOverrides(), std::vector<std::string>{"NOPE"});
  EXPECT_EQ(extractor.listUnits().size(), 3u);
}

}  // namespace
