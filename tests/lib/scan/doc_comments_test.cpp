// Doc comments found around a unit's declarations: which block is the unit's, which a
// declaration's, which a section heading, and what their text is, in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/common/doc_comments.h"
#include "scan/common/source_buffer.h"

namespace {

using scan::CommentSyntax;

// One parameterized row: the source text, its comment syntax, the 1-based lines of the generics
// and ports to document, and the summary expected back.
struct Case {
  const char* name;
  CommentSyntax syntax;
  // The test passes the position of this keyword as the unit's start, and every row's text
  // contains it.
  const char* text;  // the unit keyword is the first "entity " or "module "
  // Each entry yields one generic entry, in order, and a line may repeat: the row with {1, 1}
  // expects two identical entries.
  std::vector<int> genericLines;
  std::vector<int> portLines;
  // Multi-line descriptions keep their inner newlines, so one expected entry can span several
  // lines, as "P:valid\naddress\nvalid[]" does.
  const char* expected;  // "U:unit", then "G:" or "P:" description "[section]" per line
};

// Flattens the result into one string so a single EXPECT_EQ checks the unit, every generic and
// every port at once, and prints the whole difference on failure. An entry with neither
// description nor section still writes "G:[]" or "P:[]", which shows it was reported.
std::string summary(const scan::UnitDocs& docs) {
  std::string out = "U:" + docs.description + "\n";
  for (const scan::DeclarationDoc& doc : docs.generics)
    out += "G:" + doc.description + "[" + doc.section + "]\n";
  for (const scan::DeclarationDoc& doc : docs.ports)
    out += "P:" + doc.description + "[" + doc.section + "]\n";
  return out;
}

// Each row pins one rule. In VhdlTrailingAndAbove, the comment above a port with no trailing
// comment describes that port. The "-- x in" above a port that has a trailing "-- data" instead
// becomes the section of that port and of the next one.
const Case kCases[] = {
    {"VhdlBlockAboveIsTheUnits",
     CommentSyntax::Vhdl,
     "-- license\n\n-- Adds.\n--   Twice.\nentity a is\nport (x : in bit);\nend;\n",
     {},
     {6},
     "U:Adds.\n  Twice.\nP:[]\n"},
    {"VhdlBlankLineCutsTheUnitBlock",
     CommentSyntax::Vhdl,
     "-- license\n\nentity a is\nend;\n",
     {},
     {},
     "U:\n"},
    {"VhdlFirstLinesInsideTheHeader",
     CommentSyntax::Vhdl,
     "entity a is\n  -- Adds.\n  port (\n    x : in bit);\nend;\n",
     {},
     {4},
     "U:Adds.\nP:[]\n"},
    {"VhdlTrailingAndAbove",
     CommentSyntax::Vhdl,
     "entity a is port (\n  -- the clock\n  clk : in bit;\n  -- x in\n  x : in bit;  -- data\n"
     "  y : out bit);\nend;\n",
     {},
     {3, 5, 6},
     "U:\nP:the clock[]\nP:data[x in]\nP:[x in]\n"},
    {"VhdlGroupOfPortsMakesAHeading",
     CommentSyntax::Vhdl,
     "entity a is port (\n  -- AXI write\n  awvalid : in bit;\n  awready : out bit);\nend;\n",
     {},
     {3, 4},
     "U:\nP:[AXI write]\nP:[AXI write]\n"},
    {"VhdlDocMarkerAlwaysDescribes",
     CommentSyntax::Vhdl,
     "entity a is port (\n  --! valid\n  awvalid : in bit;  --! address\n"
     "                     --!< valid\n  awready : out bit);\nend;\n",
     {},
     {3, 5},
     "U:\nP:valid\naddress\nvalid[]\nP:[]\n"},
    {"VhdlHeadingsPerKind",
     CommentSyntax::Vhdl,
     "entity a is\n generic (\n  -- Sizes\n\n  W : natural := 8);\n port (\n  x : in bit);\nend;\n",
     {5},
     {7},
     "U:\nG:[Sizes]\nP:[]\n"},
    {"VhdlCommentMarkersInCode",
     CommentSyntax::Vhdl,
     "entity a is generic (\n  S : string := \"--\" & '-' -- text\n);\nend;\n",
     {2},
     {},
     "U:\nG:text[]\n"},
    {"VerilogDocBlockAbove",
     CommentSyntax::Verilog,
     "/**\n * Shifts.\n *\n *   Left.\n */\nmodule m (input a);\nendmodule\n",
     {},
     {6},
     "U:Shifts.\n\n  Left.\nP:[]\n"},
    {"VerilogBlockCommentAfterCodeIsNotAbove",
     CommentSyntax::Verilog,
     "x = 1; /* y\n */\nmodule m (input a);\nendmodule\n",
     {},
     {3},
     "U:\nP:[]\n"},
    {"VerilogMarkers",
     CommentSyntax::Verilog,
     "module m #(\n  /// width\n  parameter W = 8,  ///< bits\n  parameter D = 2 /* depth */\n"
     ") (\n  input a, //!< in\n  output b // out\n);\nendmodule\n",
     {3, 4},
     {6, 7},
     "U:\nG:width\nbits[]\nG:depth[]\nP:in[]\nP:out[]\n"},
    {"VerilogCommentedHeading",
     CommentSyntax::Verilog,
     "module m (\n  /* Pins */\n\n  input a,\n  input b\n);\nendmodule\n",
     {},
     {4, 5},
     "U:\nP:[Pins]\nP:[Pins]\n"},
    {"VerilogSlashesInStringsAndNames",
     CommentSyntax::Verilog,
     "module m #(parameter string S = \"//\", parameter \\a//b = 1 // real\n);\nendmodule\n",
     {1, 1},
     {},
     "U:\nG:real[]\nG:real[]\n"},
    {"VhdlSymbolatorMarkers",
     CommentSyntax::Vhdl,
     "--## Converts.\n--#  Slowly.\nentity a is port (x : in bit); --# #1 input\nend;\n",
     {},
     {3},
     "U:Converts.\n Slowly.\nP:#1 input[]\n"},
    {"VerilogBannerIsDecoration",
     CommentSyntax::Verilog,
     "////////////\n// Top\n////////////\nmodule m;\nendmodule\n",
     {},
     {},
     "U:Top\n"},
};

// Empty fixture that only lets TEST_P run once per row of kCases.
class DocComments : public ::testing::TestWithParam<Case> {};

TEST_P(DocComments, FindsTheRightBlocks) {
  const Case& c = GetParam();
  const std::string text = c.text;
  // The unit's start is the first keyword of the row's syntax, so text before it, such as a
  // license block, is where the unit's comments are sought.
  const size_t unit = text.find(c.syntax == CommentSyntax::Vhdl ? "entity " : "module ");
  const auto source = scan::SourceBuffer::fromText("f", text);
  EXPECT_EQ(summary(scan::findDocComments(*source, c.syntax, unit, c.genericLines, c.portLines)),
            c.expected);
}

// Names each test after its row's name, which gtest requires to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DocComments, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

TEST(DocCommentsLimits, EmptyTextAndLinesBeyondItGiveNothing) {
  const auto empty = scan::SourceBuffer::fromText("f", "");
  const scan::UnitDocs docs = scan::findDocComments(*empty, CommentSyntax::Verilog, 5, {3}, {9});
  EXPECT_EQ(summary(docs), "U:\nG:[]\nP:[]\n");
  // An unterminated block comment runs to the end of the text.
  const auto unterminated = scan::SourceBuffer::fromText("f", "module m (input a /* x\n");
  EXPECT_EQ(summary(scan::findDocComments(*unterminated, CommentSyntax::Verilog, 0, {}, {1})),
            "U:\nP:x[]\n");
}

}  // namespace
