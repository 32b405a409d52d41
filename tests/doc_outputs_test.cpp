// Doc comments as the outputs carry them: the descriptions and section headings of the fixture
// units of tests/fixtures/doc (one VHDL, one SystemVerilog) as ports_json, ipxact_component and
// the two datasheets write them, and as a text template and a Tcl template see them (both write
// the unit's reviewed text in expected/). Schema and XSD validation of the same outputs runs
// with every other unit in tcl_templates_test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/diff_tools.h"

namespace {

struct Case {
  const char* unit;
  const char* templateName;  ///< bundled, or a file of tests/fixtures/doc when it has a suffix
  const char* text;          ///< a piece the output must hold; null: all of expected/<unit>.txt
};

// One row per place a text reaches: the unit, a generic, a port and a heading, and what stays
// out when there is no text.
const Case kCases[] = {
    {"doc_uart", "doc_words.tmpl", nullptr},
    {"doc_uart", "doc_lists.tcl", nullptr},
    {"doc_spi", "doc_words.tmpl", nullptr},
    {"doc_spi", "doc_lists.tcl", nullptr},
    {"doc_uart", "ports_json",
     "\"context\": \"library ieee;\\u000ause ieee.std_logic_1164.all;\",\n  \"description\": "
     "\"UART transmitter.\\u000a  Sends one byte per request, least significant bit first.\",\n"},
    {"doc_uart", "ports_json", "\"unpacked\": \"\", \"description\": \"Clock cycles per bit.\"}"},
    {"doc_uart", "ports_json",
     "\"elements\": 1, \"description\": \"starts a transfer\\u000awhen ready is high\", "
     "\"section\": \"Byte interface\"}"},
    {"doc_uart", "ports_json",
     "{\"name\": \"ready\", \"direction\": \"out\", \"type\": \"std_logic\", \"left\": null, "
     "\"right\": null, \"width\": 1, \"unpacked\": \"\", \"elements\": 1, \"section\": \"Byte "
     "interface\"}"},
    {"doc_spi", "ports_json",
     "\"elements\": 1, \"description\": \"master in\", \"section\": \"SPI pins\"}"},
    {"doc_spi", "ipxact_component",
     "<ipxact:version>1.0</ipxact:version>\n  <ipxact:description>SPI master.\n\n  Mode 0 "
     "only.</ipxact:description>\n  <ipxact:model>"},
    {"doc_spi", "ipxact_component",
     "<ipxact:name>W</ipxact:name>\n            <ipxact:description>word "
     "width</ipxact:description>\n            <ipxact:value>8</ipxact:value>"},
    {"doc_uart", "ipxact_component",
     "<ipxact:name>NAME</ipxact:name>\n            <ipxact:description>&quot;--&quot; in a "
     "string is no comment</ipxact:description>"},
    {"doc_spi", "ipxact_component",
     "<ipxact:name>miso</ipxact:name>\n        <ipxact:description>master "
     "in</ipxact:description>\n        <ipxact:wire>"},
    {"doc_uart", "datasheet_html",
     "<h1>doc_uart</h1>\n  <p class=\"prose\">UART transmitter.\n  Sends one byte"},
    {"doc_uart", "datasheet_html",
     "<th scope=\"col\">Value</th><th scope=\"col\">Description</th></tr>"},
    {"doc_uart", "datasheet_html",
     "<tr class=\"section\"><th colspan=\"5\" scope=\"colgroup\">Byte interface</th></tr>\n"
     "      <tr><th scope=\"row\"><code>data</code></th><td>in</td><td><code>std_logic_vector(7 "
     "downto 0)</code></td><td class=\"number\">8</td><td class=\"prose\">byte to send</td></tr>"},
    {"doc_spi", "datasheet_html", "<td class=\"prose\">word width</td>"},
    {"doc_spi", "datasheet_markdown", "# doc_spi\n\nSPI master.\n\nMode 0 only.\n\nVerilog module"},
    {"doc_spi", "datasheet_markdown",
     "| `W` | `int` | `8` | `8` | word width |\n\n## Ports\n\n| Name | Direction | Type | Width "
     "| Description |\n"},
    {"doc_uart", "datasheet_markdown",
     "| **Serial line** | | | | |\n| `tx` | out | `std_logic` | 1 | serial data, idle high |"},
    {"doc_uart", "datasheet_markdown",
     "| `valid` | in | `std_logic` | 1 | starts a "
     "transfer<br>when ready is high |"},
};

class DocOutputs : public ::testing::TestWithParam<Case> {};

TEST_P(DocOutputs, CarryTheDocComments) {
  if (pinforge_test::binaryPath().empty()) GTEST_SKIP() << "PINFORGE_BIN is not set";
  const Case& c = GetParam();
  const std::string templateName = c.templateName;
  if (!templateName.ends_with(".tmpl")) {
    const std::string tclsh = difftest::findTool("tclsh");
    DIFFTEST_REQUIRE_TOOL(tclsh, "tclsh");
  }
  const std::string fixtures = difftest::sourceDir() + "/tests/fixtures/doc/";
  const std::string unit = c.unit;
  const bool own = templateName.find('.') != std::string::npos;
  difftest::ScratchDir dir;
  const pinforge_test::RunResult run = pinforge_test::runPinforge(
      {"-lib", "work", fixtures + unit + (unit == "doc_spi" ? ".sv" : ".vhd"), "-module", unit,
       "-prj", "p", "-template", own ? fixtures + templateName : templateName, "-o", "out"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string text = dir.read("out");
  if (c.text == nullptr) {
    EXPECT_EQ(text, difftest::readFile(fixtures + "expected/" + unit + ".txt"));
  } else {
    EXPECT_NE(text.find(c.text), std::string::npos) << c.text << "\nnot in:\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DocOutputs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                           return std::string(row.param.unit) + "_" +
                                  difftest::fixtureTestName(row.param.templateName) + "_" +
                                  std::to_string(row.index);
                         });

}  // namespace
