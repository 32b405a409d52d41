// Doc comments as templates and Tcl scripts see them: the fixture units of tests/fixtures/doc
// (one VHDL, one SystemVerilog) through a text template and a Tcl template that write the same
// format, each compared with the unit's reviewed text in expected/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/diff_tools.h"

namespace {

// One case: the unit, its fixture file, whether -lang sv must be added, and the template under
// tests/fixtures/doc.
struct Case {
  const char* unit;
  const char* file;
  bool verilog;
  const char* templateName;
};

// Each unit runs through both the text template and the Tcl template. Both are checked against the
// same expected file, so the two must write identical text.
const Case kCases[] = {
    {"doc_uart", "doc_uart.vhd", false, "doc_words.tmpl"},
    {"doc_uart", "doc_uart.vhd", false, "doc_lists.tcl"},
    {"doc_spi", "doc_spi.sv", true, "doc_words.tmpl"},
    {"doc_spi", "doc_spi.sv", true, "doc_lists.tcl"},
};

class DocCommentFlow : public ::testing::TestWithParam<Case> {};

TEST_P(DocCommentFlow, TemplatesSeeTheReviewedDocs) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const Case& c = GetParam();
  // A template is treated as Tcl when ".tcl" occurs anywhere in its name.
  const bool tcl = std::string(c.templateName).find(".tcl") != std::string::npos;
  if (tcl && difftest::findTool("tclsh").empty()) {
    // A missing tclsh fails the test under CI but only skips it elsewhere.
    if (difftest::inCi()) FAIL() << "tclsh is not installed";
    GTEST_SKIP() << "tclsh is not installed";
  }
  const std::string fixtures = difftest::sourceDir() + "/tests/fixtures/doc/";
  difftest::ScratchDir dir;
  std::vector<std::string> args = {
      "-lib", "work",      fixtures + c.file,         "-module", c.unit,    "-prj",
      "p",    "-template", fixtures + c.templateName, "-o",      "docs.txt"};
  // The SystemVerilog fixture needs -lang sv, appended after the other options.
  if (c.verilog) args.insert(args.end(), {"-lang", "sv"});
  const pinforge_test::RunResult run = pinforge_test::runPinforge(args, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The expected file depends only on the unit, not on the template.
  EXPECT_EQ(dir.read("docs.txt"),
            difftest::readFile(fixtures + "expected/" + std::string(c.unit) + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DocCommentFlow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           // Names join the unit and the template kind, for example doc_uart_tcl
                           // or doc_spi_template. This keeps the four rows distinct.
                           return std::string(row.param.unit) +
                                  (std::string(row.param.templateName).find(".tcl") !=
                                           std::string::npos
                                       ? "_tcl"
                                       : "_template");
                         });

}  // namespace
