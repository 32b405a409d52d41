// Whole templates through the processor, one row per template: the complete output, and either
// a clean finish or the exact message with its line. The rows are in
// template_language_cases.txt; those whose input is generated are here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers_fixture.h"

namespace {

using handlers_test::Design;
using handlers_test::errorAt;
using handlers_test::kDepth;
using handlers_test::nested;
using handlers_test::Row;
using handlers_test::rowName;
using handlers_test::TemplateTest;

TEST_P(TemplateTest, WritesWholeOutputAndResult) {
  const Row& row = GetParam();
  // Tracing is asked for only when the row expects a trace, so every other row compares an empty
  // trace.
  const handlers_test::Run run =
      handlers_test::runOn(row.templateText, row.design, !row.trace.empty());
  EXPECT_EQ(run.trace, row.trace);
  EXPECT_EQ(run.output, row.output);
  const bool ok = row.message.empty();
  EXPECT_EQ(run.completed, ok);
  // A failing template gives status 2 and its exact message; a clean one gives status 0 and the
  // fixture's no-error text.
  EXPECT_EQ(run.status, ok ? 0u : 2u);
  EXPECT_EQ(run.message, ok ? handlers_test::kNoError : row.message);
  // A row holds at most one warning, so the run must give exactly that one warning or none.
  EXPECT_EQ(run.warnings, row.warning.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{row.warning});
}

// Rows read from the case file run through the same test as the generated rows below.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateTest,
    ::testing::ValuesIn(handlers_test::rowsFromFile("template_language_cases.txt")), rowName);

// Three one-bit inputs, so a list of them puts the delimiter in twice.
const Design kAbc{{{"a", -1, -1, 'I'}, {"b", -1, -1, 'I'}, {"c", -1, -1, 'I'}}};
const Design kDesign{{{"clk", -1, -1, 'I'}, {"data", 7, 0, 'I'}, {"q", -1, -1, 'O'}}};

std::string unknown(const std::string& token) {
  return errorAt(1, "Keyword: " + token + " is not a valid Variable or Directive name.");
}

// These rows have input that is awkward to write in a case file. In the cut rows, with 198 x a
// two-byte character would cross the limit and is dropped, leaving 253 bytes before the newline;
// with 197 x the second character ends exactly at the limit, so 254 bytes are kept. The explicit
// lengths 25 and 34 keep the embedded NULs that would otherwise end the literals. The 9 output
// bytes are a, b and c with the three-byte delimiter twice between them.
INSTANTIATE_TEST_SUITE_P(
    Generated, TemplateTest,
    ::testing::ValuesIn(std::vector<Row>{
        // The message keeps 255 bytes and its newline, never splitting a character.
        {"CutDropsCharacterAcrossLimit",
         {},
         "%" + std::string(198, 'x') + "\xc3\xa9%",
         "",
         unknown("%" + std::string(198, 'x') + "\xc3\xa9%").substr(0, 253) + "\n"},
        {"CutKeepsCharacterEndingAtLimit",
         {},
         "%" + std::string(197, 'x') + "\xc3\xa9\xc3\xa9%",
         "",
         unknown("%" + std::string(197, 'x') + "\xc3\xa9\xc3\xa9%").substr(0, 254) + "\n"},
        {"NulInValue", kAbc, std::string("@SET sigdelim=\0;\0@%iport%", 25),
         std::string("a\0;\0b\0;\0c", 9)},
        {"NineLevels", kDesign, nested(9), "x"},
        {"TenthLevel", kDesign, nested(10), "", kDepth},
        // A failed block shows its tokens, up to a NUL too.
        {"TraceOfAFailedBlock",
         {{{"d", 1, 0, 'I'}, {"q", -1, -1, 'O'}}},
         std::string("@IFHAS PORT=zz@x\0y@IfTyped@@ENDIF@", 34),
         "",
         "",
         "template t.tmpl: @IFHAS at line 1 is never closed; the rest of the template was dropped",
         "doToken() called: szToken=@IFHAS PORT=zz@|pTokList=0\n"
         "doIf() called: token=@IFHAS PORT=zz@|Condition=1\n"
         "addCondition() called: condition=1\n"
         "doToken() called: szToken=x|pTokList=0\n"
         "doToken() processing token=x| with condition test failed.\n"
         "doToken() called: szToken=@IfTyped@|pTokList=0\n"
         "doToken() processing token=@IfTyped@| with condition test failed.\n"
         "doIfDeclared() called: token=@iftyped@\n"
         "addCondition() called: condition=1\n"
         "doToken() called: szToken=@ENDIF@|pTokList=0\n"
         "doToken() processing token=@ENDIF@| with condition test failed.\n"
         "doEndIf() called: m_ConditionalDepth=2\n"
         "doToken() called: szToken=|pTokList=0\n"
         "doToken() processing token=| with condition test failed.\n"},
        {"TenthLevelInFailedBlock", kDesign, nested(10, "@IFHAS PORT=*@", "@IFHAS PORT=zz@"), "",
         kDepth}}),
    rowName);

}  // namespace
