// Line ends as VHDL has them: a carriage return ends a line, and so a comment, whether a line
// feed follows it or not, and messages count lines the same way.
#include <gtest/gtest.h>

#include <string>

#include "scan/common/source_buffer.h"
#include "vhdl_test_support.h"

namespace {

struct LineEndCase {
  const char* label;
  std::string text;
  const char* ports;
};

// Each text ends a comment with something other than a bare LF. In the first case, W = 4 * 2 = 8
// gives x(7 downto 0); if the CR did not end the comment, "* 2" would be lost and W would stay 4.
const LineEndCase kCases[] = {
    {"lone_cr_ends_a_comment",
     "entity e is generic (W : natural := 4 -- four\r * 2);\r"
     "port (x : in bit_vector(W - 1 downto 0)); end;",
     "x(7 downto 0)"},
    {"cr_only_file", "-- header\rentity e is\r  port (x : in bit_vector(3 downto 0));\rend;\r",
     "x(3 downto 0)"},
    {"crlf_file", "-- header\r\nentity e is -- c\r\n port (x : in bit); end;\r\n", "x"},
    {"form_feed_ends_a_comment", "entity e is -- c\f port (x : in bit); end;", "x"},
};

class LineEnds : public testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, EndComments) {
  const vhdl_test::Read read = vhdl_test::read({{"work", GetParam().text}}, "e");
  EXPECT_TRUE(read.found) << read.messages;
  EXPECT_EQ(read.ranges(), GetParam().ports) << read.messages;
}

INSTANTIATE_TEST_SUITE_P(Vhdl, LineEnds, testing::ValuesIn(kCases), vhdl_test::ByLabel());

TEST(LineEnds, CountLoneCarriageReturnsAsLines) {
  const std::string text = "a\rb\r\nc\nd";
  auto buffer = scan::SourceBuffer::fromText("f.vhd", text);
  scan::LineCounter counter;
  for (size_t offset = 0, line = 1; offset <= text.size(); ++offset) {
    EXPECT_EQ(buffer->locate(offset).line, line) << offset;
    EXPECT_EQ(counter.lineOf(*buffer, offset), line) << offset;
    if (offset < text.size() &&
        (text[offset] == '\n' || (text[offset] == '\r' && text[offset + 1] != '\n')))
      ++line;
  }
  // lineText gives the line without its CRLF ending, and the last line without any ending.
  EXPECT_EQ(buffer->lineText(text.find('b')), "b");
  EXPECT_EQ(buffer->lineText(text.find('d')), "d");
}

}  // namespace
