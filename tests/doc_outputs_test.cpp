// Doc comments as the outputs carry them: the descriptions and section headings of the fixture
// units of tests/fixtures/doc (one VHDL, one SystemVerilog) as ports_json, ipxact_component and
// the two datasheets write them, and as a text template and a Tcl template see them. The cases
// are in doc_outputs_cases.txt. Schema and XSD validation of the same outputs runs with every
// other unit in tcl_templates_test.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_file.h"
#include "support/diff_tools.h"

namespace {

struct Case {
  std::string unit;
  std::string templateName;  ///< bundled, or a file of tests/fixtures/doc when it has a suffix
  std::string piece;         ///< what the output must hold; empty: all of expected/<unit>.txt
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.unit << " " << c.templateName; }

std::vector<Case> cases() {
  std::vector<pinforge_test::CaseBlock> blocks;
  std::vector<Case> result;
  if (!pinforge_test::readCaseFile("tests/doc_outputs_cases.txt", blocks)) return {{"", "", ""}};
  for (const pinforge_test::CaseBlock& block : blocks)
    result.push_back({block.label.substr(0, block.label.find(' ')),
                      block.label.substr(block.label.find(' ') + 1), block.sections[0].text});
  return result;
}

class DocOutputs : public ::testing::TestWithParam<Case> {};

TEST_P(DocOutputs, CarryTheDocComments) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const Case& c = GetParam();
  ASSERT_FALSE(c.unit.empty()) << "doc_outputs_cases.txt cannot be read";
  if (!c.templateName.ends_with(".tmpl")) {
    DIFFTEST_FIND_TOOL(tclsh, "tclsh");
  }
  const std::string fixtures = difftest::sourceDir() + "/tests/fixtures/doc/";
  const bool own = c.templateName.find('.') != std::string::npos;
  difftest::ScratchDir dir;
  const pinforge_test::RunResult run = pinforge_test::runPinforge(
      {"-lib", "work", fixtures + c.unit + (c.unit == "doc_spi" ? ".sv" : ".vhd"), "-module",
       c.unit, "-prj", "p", "-template", own ? fixtures + c.templateName : c.templateName, "-o",
       "out"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string text = dir.read("out");
  if (c.piece.empty()) {
    EXPECT_EQ(text, difftest::readFile(fixtures + "expected/" + c.unit + ".txt"));
  } else {
    EXPECT_NE(text.find(c.piece), std::string::npos) << c.piece << "\nnot in:\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DocOutputs, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           return row.param.unit + "_" +
                                  difftest::fixtureTestName(row.param.templateName) + "_" +
                                  std::to_string(row.index);
                         });

}  // namespace
