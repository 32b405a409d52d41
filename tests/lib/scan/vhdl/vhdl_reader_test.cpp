// Text in, verdict out: small designs and hostile or truncated VHDL must end in the right
// ports, the right verdict on the selected entity's header and the exact messages, never in a
// crash, a hang or unbounded memory. The cases of reader_cases.txt cover name resolution,
// evaluation and the user function interpreter, unknown ranges, -g mistakes and lexical and
// syntax errors; the inputs too large or too odd for a text file are generated here.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vhdl_read.h"

namespace {

using vhdl_test::Case;
using vhdl_test::File;
using vhdl_test::outcome;
using vhdl_test::read;

using pinforge_test::repeat;

// One text in work, read for entity e.
Case text(const std::string& label, const std::string& design, const std::string& expected) {
  return {label, {{File{"work", design}}}, expected};
}

// A package constant and a port bound that are both one flat sum of `terms` ones.
Case flatSum(size_t terms) {
  const std::string sum = repeat("1 + ", terms - 1) + "1";
  return text("FlatSumOf" + std::to_string(terms),
              "package p is constant N : natural := " + sum + "; end package;\nuse work.p.all;\n" +
                  "entity e is port (a : in bit_vector(" + sum + " downto N - N)); end;",
              "ok; in bit_vector a(" + std::to_string(terms) + " downto 0) @3");
}

std::string withNul(const std::string& before, const std::string& after) {
  return before + '\0' + after;
}

class VhdlReadTest : public testing::TestWithParam<Case> {};

TEST_P(VhdlReadTest, ReadsAsExpected) {
  EXPECT_EQ(outcome(read(GetParam().input)), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Cases, VhdlReadTest,
                         testing::ValuesIn(vhdl_test::casesFromFile("reader_cases.txt")),
                         vhdl_test::Label());

// Inputs too large or too odd for the case file: deep nesting, huge names, NUL bytes and the
// line ends a text file would not keep (a lone CR or a form feed ends a line, and a comment).
INSTANTIATE_TEST_SUITE_P(
    Generated, VhdlReadTest,
    testing::Values(
        flatSum(500), flatSum(1001), flatSum(100000),
        text("NestedParenthesesInABound",
             "entity e is port (a : in bit_vector(" + repeat("(", 100000) + "1" +
                 repeat(")", 100000) + " downto 0)); end;",
             "bad\nt.vhd:1:137: error: expression is too deeply nested"),
        text("NestedParenthesesInABody",
             "entity e is port (a : in bit); end;\narchitecture a of e is begin x <= " +
                 repeat("(", 100000) + "1" + repeat(")", 100000) + "; end;",
             "ok; in bit a @1"),
        text("HugeIdentifier",
             "entity " + std::string(4 << 20, 'n') + " is port (" + std::string(1 << 20, 'p') +
                 " : in bit_vector(1 downto 0)); end;\nentity e is port (b : in bit); end;",
             "ok; in bit b @2"),
        text("NulByteBetweenPorts", withNul("entity e is port (a : in bit;", " b : out bit); end;"),
             "bad; in bit a @1\nt.vhd:1:30: error: stray character"),
        text("NulByteInAnotherUnit",
             withNul("entity f is port (a : in bit;",
                     " b : out bit); end;\nentity e is port (c : in bit); end;"),
             "ok; in bit c @2\nt.vhd:1:30: error: stray character"),
        text("NulInAString", withNul("entity e is generic (S : string := \"a", "b\"); end;\n"),
             "bad\nt.vhd:1:36: error: NUL byte in a string literal"),
        text("LoneCarriageReturnEndsAComment",
             "entity e is generic (W : natural := 4 -- four\r * 2);\r"
             "port (x : in bit_vector(W - 1 downto 0)); end;",
             "ok; in bit_vector x(7 downto 0) @3"),
        text("CarriageReturnOnlyFile",
             "-- header\rentity e is\r  port (x : in bit_vector(3 downto 0));\rend;\r",
             "ok; in bit_vector x(3 downto 0) @3"),
        text("CrlfFile", "-- header\r\nentity e is -- c\r\n port (x : in bit); end;\r\n",
             "ok; in bit x @3"),
        text("FormFeedEndsAComment", "entity e is -- c\f port (x : in bit); end;",
             "ok; in bit x @1")),
    vhdl_test::Label());

const char* const kSample =
    "library ieee; use ieee.std_logic_1164.all;\n"
    "package k is constant W : natural := 4; subtype t is bit_vector(W-1 downto 0);\n"
    "function f(x : natural) return natural;\n"
    "type r is record x, y : natural; end record; constant RC : r := (x => 1, others => 2);\n"
    "alias AL is RC; constant V : integer_vector := (0 => 1, 1 | 2 => 3); end package;\n"
    "package body k is function f(x : natural) return natural is variable r : natural := 0;\n"
    "begin while r < x loop r := r + 1; end loop; return r; end function; end package body;\n"
    "use work.k.all;\n"
    "entity s is generic (G : natural := f(3)); port (a : in t; b : out bit_vector(G downto 0);\n"
    "  c : inout std_logic_vector(a'range); d : buffer integer range 0 to W;\n"
    "  e : out bit_vector(AL.y + V(2) downto integer'image(RC.x)'length)); end entity s;\n";

vhdl_test::Read readSample(const std::string& design) {
  return read({{File{"work", design}}, "s"});
}

TEST(VhdlRobustness, EveryPrefixOfAFileIsRead) {
  const std::string full = kSample;
  EXPECT_EQ(outcome(readSample(full)),
            "ok; in t a(3 downto 0) @9; out bit_vector b(3 downto 0) @9; inout std_logic_vector "
            "c(3 downto 0) @10; buffer integer d(0 to 4) @10; out bit_vector e(5 downto 1) @11");
  for (size_t n = 0; n < full.size(); ++n) readSample(full.substr(0, n));
}

TEST(VhdlRobustness, BinaryJunkIsSurvived) {
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    std::string junk(64 << 10, '\0');
    for (char& c : junk) c = static_cast<char>(random() & 0xff);
    // Splice real text in so the parser gets past the index now and then.
    junk.insert(junk.size() / 2, kSample);
    EXPECT_LE(readSample(junk).unit.ports.size(), 5u);
  }
}

}  // namespace
