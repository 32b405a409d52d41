// The token level of the Verilog reader: lexing, literals, the preprocessor's expansions and
// conditionals, and constant evaluation of expressions, each checked over a table of inputs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"
#include "scan/verilog/verilog_keywords.h"
#include "scan/verilog/verilog_lexer.h"
#include "scan/verilog/verilog_preprocessor.h"
#include "scan/verilog/verilog_sources.h"
#include "support/fragment_text.h"
#include "support/scratch_dir.h"
#include "verilog_read.h"

namespace scan::verilog {
namespace {

// "K:text" per token, joined by blanks; K is the kind's letter, in the order TokenKind declares
// them: End, Identifier, SystemName, Directive, Number, String (Q), Symbol (P). With `offsets`,
// each token's offset follows its text, and the count of lexical errors ends the list.
std::string lex(const std::string& text, bool coarse = false, bool blockSkipping = true,
                bool offsets = false) {
  // The buffer is named t.v, the file name that the error locations in the evaluator cases carry.
  std::unique_ptr<SourceBuffer> source = SourceBuffer::fromText("t.v", text);
  // The lexer's errors go to quiet, and its errorCount is what the offsets form reports at the
  // end.
  Diagnostics quiet(nullptr);
  Lexer lexer(source->begin(), source->end(), source.get(), Lexer::npos, &quiet);
  lexer.setCoarse(coarse);
  lexer.setBlockSkipping(blockSkipping);
  std::string out;
  Token token;
  // next fills token in place, and the loop stops on End, so the letter E never appears in the
  // output.
  for (lexer.next(token); token.kind != TokenKind::End; lexer.next(token)) {
    if (!out.empty()) out += ' ';
    // Indexes the letter string by the enum's value, so a new TokenKind, or a change to the order
    // of TokenKind, needs the string changed to match.
    out += "EISDNQP"[static_cast<size_t>(token.kind)];
    out += ':';
    out.append(token.text);
    // The offsets are positions in the text: for "a; b; c(1);" the returned ';' at 10 is the one
    // after c(1).
    if (offsets) out += "@" + std::to_string(token.offset);
  }
  // Appended only in the offsets form, so the plain table cases compare tokens alone.
  if (offsets) out += " errors:" + std::to_string(quiet.errorCount());
  return out;
}

struct LexCase {
  const char* label;
  std::string text;
  std::string tokens;
};

class VerilogLexerTest : public testing::TestWithParam<LexCase> {};

// These table cases lex in fine mode, with block skipping on and no offsets.
TEST_P(VerilogLexerTest, Tokens) { EXPECT_EQ(lex(GetParam().text), GetParam().tokens); }

// In these cases "8 'h FF" stays one number token, blanks included, and '{ is one symbol, while a
// cast's ' stands alone before '(' and 9d lexes as a number.
INSTANTIATE_TEST_SUITE_P(
    Lexis, VerilogLexerTest,
    testing::Values(
        LexCase{"EscapedIdentifierDropsItsBlank", "\\bus[0] , \\a+b\tx",
                "I:\\bus[0] P:, I:\\a+b I:x"},
        LexCase{"CommentsAndAttributesVanish", "a // c\n/* b */ (* keep *) b", "I:a I:b"},
        LexCase{"EventStarIsNoAttribute", "@(*)", "P:@ P:( P:* P:)"},
        LexCase{"BasedNumbersWithBlanksAndUnknowns", "8 'h FF 4'b1x?z 'sd5 12'o7_7",
                "N:8 'h FF N:4'b1x?z N:'sd5 N:12'o7_7"},
        LexCase{"UnbasedAndTimeLiterals", "'1 '0 'z 10ns 1.5e3 2step",
                "N:'1 N:'0 N:'z N:10ns N:1.5e3 N:2step"},
        LexCase{"AssignmentPatternAndCast", "'{a} int'(x)", "P:'{ I:a P:} I:int P:' P:( I:x P:)"},
        LexCase{"StringsKeepEscapes", "\"a \\\"b\\\" // c\" d", "Q:\"a \\\"b\\\" // c\" I:d"},
        LexCase{"OperatorsMaxMunch", "a<<<=b>>>c===d!==e**f->g::h+:i|->j",
                "I:a P:<<<= I:b P:>>> I:c P:=== I:d P:!== I:e P:** I:f P:-> I:g P::: I:h P:+: "
                "I:i P:|-> I:j"},
        LexCase{"SystemNamesAndDirectives", "$clog2(`W) $ `\"", "S:$clog2 P:( D:W P:) P:$ P:`\""},
        LexCase{"IdentifiersWithDollarAndDigits", "a$b _c9 9d", "I:a$b I:_c9 N:9d"}),
    verilog_test::Label());

TEST(VerilogLexerCoarseTest, ReturnsOnlyWhatTheIndexNeeds) {
  // In this text coarse mode keeps the semicolons, the keywords wire and end, ':', '@', the string
  // and the directive. It drops the cell and instance names, the parentheses, the commas and the
  // system call.
  EXPECT_EQ(lex("NAND2 \\u[1] ( .A(n1), .Y(\\n[2] ) ); wire x; end : lbl @ \"s\" `D $f(1)", true),
            "P:; I:wire P:; I:end P:: P:@ Q:\"s\" D:D");
  // Statements with nothing returned between their semicolons read as one, and a comment
  // after them that never ends is reported once.
  for (const bool blockSkipping : {true, false}) {
    // Traced: a0 ;1 b3 ;4 c6 (7 18 )9 ;10 makes the first three statements one ';' at 10. wire
    // follows at 13 after the newline and the blank. The empty statement, the attribute and their
    // semicolons fold into the ';' at 34.
    EXPECT_EQ(lex("a; b; c(1);\n wire x; y; ; (* k *) ;", true, blockSkipping, true),
              "P:;@10 I:wire@13 P:;@24 P:;@34 errors:0");
    // The unterminated comment gives exactly one error, and only the ';' at 4 before it is
    // returned.
    EXPECT_EQ(lex("a; b; /* open", true, blockSkipping, true), "P:;@4 errors:1");
  }
}

// Keywords of every length are told from names that share their length and first letter.
TEST(VerilogKeywordsTest, TellsKeywordsFromNames) {
  // classify maps a word to its Word value; reg counts as a VariableType and wire as a NetKind,
  // not as words of their own.
  EXPECT_EQ(classify("if"), Word::If);
  EXPECT_EQ(classify("ref"), Word::Ref);
  EXPECT_EQ(classify("reg"), Word::VariableType);
  EXPECT_EQ(classify("wire"), Word::NetKind);
  EXPECT_EQ(classify("inout"), Word::Inout);
  EXPECT_EQ(classify("module"), Word::Module);
  EXPECT_EQ(classify("endmodule"), Word::Endmodule);
  EXPECT_EQ(classify("localparam"), Word::Localparam);
  EXPECT_EQ(classify("endinterface"), Word::Endinterface);
  EXPECT_EQ(classify("endprimitive"), Word::Endprimitive);
  // The names that must fail are the empty string, prefixes, words one letter off, words with one
  // letter added, a capitalised keyword and names starting like keywords.
  for (const char* text : {"", "i", "iff", "rex", "Module", "modulx", "modul", "modules",
                           "endinterfacex", "endprimitivf", "xwire", "zz", "n1", "_end"})
    EXPECT_EQ(classify(text), Word::None) << text;
}

// Coarse mode passes over plain text a block at a time; the tokens it returns, their places
// and the lexical errors are those of looking at every byte, in texts that take it through its
// block skip and around everything that ends one.
TEST(VerilogLexerCoarseTest, BlockSkippingReturnsWhatEveryByteSays) {
  // The pieces cover keywords, names, escaped names, numbers with blanks, comments and strings
  // left open, symbols, control bytes, bytes of 0x80 and above, a UTF-8 pair and a NUL. These are
  // the places where a block skip might begin or end.
  const std::vector<std::string> fragments = {"module",
                                              "endmodule",
                                              "wire",
                                              "begin",
                                              "end",
                                              "assign",
                                              "n1",
                                              "nand",
                                              "NAND2",
                                              "ab",
                                              "a",
                                              "x_y",
                                              "_x",
                                              "a$b",
                                              "\\e/a[0]",
                                              "\\",
                                              "\\u ",
                                              "$display",
                                              "$",
                                              "$1",
                                              "8'hFF",
                                              "8 'h F",
                                              "'b1",
                                              "4'hFFmodule",
                                              "'{",
                                              "'1",
                                              "1.5",
                                              "1e-5",
                                              "10ns",
                                              "12",
                                              "//c;\n",
                                              "/* ; */",
                                              "/*",
                                              "(* a *)",
                                              "(*)",
                                              "@(*)",
                                              ";",
                                              ":",
                                              "-:",
                                              "\"s;\"",
                                              "\"",
                                              "`D",
                                              "``",
                                              "@",
                                              "#",
                                              "(",
                                              ")",
                                              ",",
                                              ".",
                                              "[",
                                              "]",
                                              "/",
                                              "\x01",
                                              "\x7f",
                                              "\x80",
                                              "\xc3\xa9",
                                              "\t",
                                              "\r",
                                              "\f",
                                              "abc",
                                              std::string(1, '\0')};
  // Every generated text is lexed in coarse mode with offsets, once with block skipping and once
  // without. ASSERT stops at the first text where they differ and prints it.
  for (const std::string& text : pinforge_test::fragmentTexts(fragments, 3000, 400))
    ASSERT_EQ(lex(text, true, true, true), lex(text, true, false, true)) << text;
}

// Preprocesses `text` and returns the token texts joined by blanks.
std::string preprocess(const std::string& text, std::string* messages = nullptr) {
  // A temporary file is the diagnostics sink, so the messages can be read back after the
  // preprocessing.
  pinforge_test::FilePtr sink(std::tmpfile());
  std::string joined;
  {
    Diagnostics diagnostics(sink.get());
    // The table starts empty for each call, so no macro defined by one case is seen by another.
    MacroTable macros;
    SourceStore sources("", {});
    std::unique_ptr<SourceBuffer> source = SourceBuffer::fromText("t.v", text);
    Preprocessor pre(&diagnostics, macros, sources);
    pre.start(*source, 0, 0);
    Token token;
    // next returns false once the input is used up, and each token's text is joined with single
    // blanks.
    while (pre.next(token)) {
      if (!joined.empty()) joined += ' ';
      joined.append(token.text);
    }
  }
  // Only the head of each message is kept, one per line; Expands requires none at all.
  if (messages)
    for (const std::string& head : pinforge_test::messageHeads(pinforge_test::readBack(sink.get())))
      *messages += head + "\n";
  return joined;
}

struct PreprocessCase {
  const char* label;
  std::string text;
  std::string tokens;
};

class VerilogPreprocessorTest : public testing::TestWithParam<PreprocessCase> {};

TEST_P(VerilogPreprocessorTest, Expands) {
  std::string messages;
  EXPECT_EQ(preprocess(GetParam().text, &messages), GetParam().tokens);
  EXPECT_EQ(messages, "");
}

INSTANTIATE_TEST_SUITE_P(
    Directives, VerilogPreprocessorTest,
    testing::Values(
        PreprocessCase{"ObjectLike", "`define W 8\n[`W-1:0]", "[ 8 - 1 : 0 ]"},
        PreprocessCase{"Continuation", "`define W 1 + \\\n 2\n`W", "1 + 2"},
        PreprocessCase{"CommentEndsBody", "`define W 3 // note\n`W", "3"},
        PreprocessCase{"ArgumentsAndDefaults", "`define R(h, l = 0) [h:l]\n`R(7) `R(3, 1) `R(5,)",
                       "[ 7 : 0 ] [ 3 : 1 ] [ 5 : 0 ]"},
        PreprocessCase{"NestedParenthesesInArguments", "`define F(a, b) a+b\n`F((1,2), {3,4})",
                       "( 1 , 2 ) + { 3 , 4 }"},
        PreprocessCase{"PasteAndStringify",
                       "`define P(a, b) a``b\n`define S(x) `\"x`\"\n`P(n, 1) `S(hi)", "n1 \"hi\""},
        PreprocessCase{"NoSubstitutionInStrings", "`define F(x) \"x\" x\n`F(7)", "\"x\" 7"},
        PreprocessCase{"MacroUsingMacro", "`define A 2\n`define B (`A * `A)\n`B", "( 2 * 2 )"},
        PreprocessCase{"ArgumentWithMacro", "`define A 5\n`define F(x) x+1\n`F(`A)", "5 + 1"},
        PreprocessCase{"NestedConditionals",
                       "`define A\n`ifdef A `ifndef B x `else y `endif `elsif C z `else w `endif",
                       "x"},
        PreprocessCase{"ElsifTakesFirstDefined",
                       "`define C\n`ifdef A a `elsif B b `elsif C c `else d `endif", "c"},
        PreprocessCase{"SkippedDefineHasNoEffect",
                       "`ifdef NO `define X 1 `endif\n`ifdef X y `endif", ""},
        PreprocessCase{"Undef", "`define X 1\n`undef X\n`ifdef X a `else b `endif", "b"},
        PreprocessCase{"UndefineAll", "`define X 1\n`undefineall\n`ifndef X gone `endif", "gone"},
        PreprocessCase{"IgnoredDirectives",
                       "`timescale 1ns/1ps\n`default_nettype none\n`celldefine\n`resetall\n"
                       "`line 3 \"x.v\" 0\n`pragma foo bar\nx",
                       "x"},
        PreprocessCase{"ProtectedEnvelopes",
                       "a\n`pragma protect begin_protected\n`junk \"\nmodule\n"
                       "`pragma protect end_protected\nb `protected\n@#$`\n`endprotected\nc",
                       "a b c"},
        PreprocessCase{"FileAndLine", "\n`__LINE__ `__FILE__", "2 \"t.v\""}),
    verilog_test::Label());

// The value of untyped parameter X = `expression` as written back (as wide as the value),
// read with P = 5, Q = P * 2, [3:0] N = 20 and R = 2.5 declared before it; "error: ..." with
// the reason when X has no value, "none" when it has one no literal writes exactly.
std::string evaluate(const std::string& expression) {
  // X is the last header parameter, and the port a has range [X:0]. So an X that cannot be written
  // back as a literal still shows through the port's range problem.
  const verilog_test::Read result = verilog_test::read(
      {{"module m #(parameter P = 5, parameter Q = P * 2, parameter [3:0] N = 20,\n"
        "  parameter R = 2.5, parameter X = " +
        expression + ")\n(input [X:0] a); endmodule\n"}});
  // A failed read returns its first message, which is how the "(1 + " case yields its located
  // syntax error.
  if (!result.ok) return result.messages.empty() ? "not ok" : result.messages.front();
  for (const ScanGeneric& generic : result.unit.generics)
    if (generic.name == "X" && generic.value) return *generic.value;
  // Reached when X has no value text, so the port's range tells a value no literal writes from one
  // that failed to evaluate.
  if (result.unit.ports.size() != 1) return "no port";
  const std::string problem = result.unit.ports[0].rangeProblem();
  if (problem.empty()) return "none";
  // Keeps the text after the first "]: ": "port 'a': cannot evaluate [X:0]: unknown name
  // 'UNKNOWN'" becomes "unknown name 'UNKNOWN'".
  return "error: " + problem.substr(problem.find("]: ") + 3);
}

// This is the expected text for every literal with x or z bits, and the table's time literal and
// 4'b102 expect it too.
const char* const kXz = "error: a literal with x or z bits has no numeric value";

struct EvalCase {
  std::string expression;
  std::string result;
};

class VerilogEvaluatorTest : public testing::TestWithParam<EvalCase> {};

// The expression is streamed with a failure, because the table rows carry no labels of their own.
TEST_P(VerilogEvaluatorTest, Evaluates) {
  EXPECT_EQ(evaluate(GetParam().expression), GetParam().result) << GetParam().expression;
}

// Worked rows: 2 ** 3 ** 2 is 64, so ** groups from the left as (2 ** 3) ** 2. 5 & 3 ^ 1 | 8 is
// ((5 & 3) ^ 1) | 8 = 8. With N = 20 truncated to 4 bits, N is 4, and Q = 10 = 4'b1010, so Q[3:1]
// is 5 and Q[0+:3] is 2. $bits of 8'hFF, 12 'o17 and '1 give 8 + 1200 + 10000. $clog2 gives 0 + 10
// + 1100. R = 2.5 gives $rtoi 2 plus $ceil 3. Unsized 1 is 32 bits, so 8'hFF + 1 is 32'h100.
INSTANTIATE_TEST_SUITE_P(
    Expressions, VerilogEvaluatorTest,
    testing::Values(
        EvalCase{"42", "42"}, EvalCase{"1_000", "1000"}, EvalCase{"8'hFF", "8'hff"},
        EvalCase{"4'hFF", "4'hf"}, EvalCase{"4'sb1111", "-1"}, EvalCase{"'d12", "32'h0000000c"},
        EvalCase{"'sd12", "12"}, EvalCase{"12 'o17", "12'h00f"}, EvalCase{"'1", "none"},
        EvalCase{"64'hFFFF_FFFF_FFFF_FFFF", "64'hffffffffffffffff"},
        EvalCase{"$bits(8'hFF) + $bits(12 'o17) * 100 + $bits('1) * 10000", "11208"},
        EvalCase{"8'b1x", kXz}, EvalCase{"'z", kXz}, EvalCase{"10ns", kXz}, EvalCase{"4'b102", kXz},
        EvalCase{"1 + 2 * 3 - 4 / 2", "5"}, EvalCase{"2 ** 3 ** 2", "64"},
        EvalCase{"(1 + 2) * 3", "9"}, EvalCase{"-7 % 3", "-1"}, EvalCase{"1 << 4 | 1", "17"},
        EvalCase{"-16 >>> 2", "-4"}, EvalCase{"8'hF0 >> 4", "8'h0f"},
        EvalCase{"5 & 3 ^ 1 | 8", "8"}, EvalCase{"~0", "-1"}, EvalCase{"!3 || 0", "0"},
        EvalCase{"3 > 2 && 2 >= 2 && 1 < 2 && 1 <= 1 && 1 == 1 && 1 != 2", "1"},
        EvalCase{"P > 3 ? Q : 0", "10"}, EvalCase{"N", "4'h4"}, EvalCase{"Q[3:1]", "3'h5"},
        EvalCase{"Q[1]", "1'b1"}, EvalCase{"Q[0+:3]", "3'h2"}, EvalCase{"&4'b1111", "1"},
        EvalCase{"|Q", "1"}, EvalCase{"^3'b111", "1"}, EvalCase{"{4'h1, 4'h2}", "8'h12"},
        EvalCase{"{2{2'b10}}", "4'ha"},
        EvalCase{"$clog2(1) + $clog2(2) * 10 + $clog2(1025) * 100", "1110"},
        EvalCase{"$bits(N) + $bits(logic [3:0][1:0])", "12"}, EvalCase{"R * 2", "5.0"},
        EvalCase{"$rtoi(R) + $ceil(R)", "5.0"}, EvalCase{"\"ab\" == \"ab\"", "1"},
        EvalCase{"int'(P) + 4'(1)", "6"}, EvalCase{"1 / 0", "error: division by zero"},
        EvalCase{"9223372036854775807 + 1", "error: arithmetic overflow in '+'"},
        // Unsigned operands wrap at the wider operand's width, an integer counting 32 bits.
        EvalCase{"32'd0 - 1", "32'hffffffff"}, EvalCase{"4'd3 - 4'd4", "4'hf"},
        EvalCase{"8'hFF + 1", "32'h00000100"}, EvalCase{"-8'd1", "8'hff"},
        EvalCase{"~4'b0101", "4'ha"}, EvalCase{"32'd0 - 1 > 5", "1"},
        EvalCase{"Q[0] - 1", "32'hffffffff"}, EvalCase{"$signed(8'hFF)", "-1"},
        EvalCase{"$unsigned(-1)", "32'hffffffff"}, EvalCase{"8'hFF << 1", "8'hfe"},
        EvalCase{"4'sd7 + 4'sd7", "14"}, EvalCase{"80'h5 >> 1", "none"},
        EvalCase{"80'h1_0000_0000_0000_0000", "error: the literal does not fit in 64 bits"},
        // Bits above the 64th are refused where they would be lost, kept where none is set.
        EvalCase{"{70{1'b1}} >> 66",
                 "error: the concatenation is wider than 64 bits; only 64 bits can be computed"},
        EvalCase{"(80'd1 << 70) >> 68",
                 "error: the value is 80 bits wide; only 64 bits can be computed"},
        EvalCase{"{8'h0, 64'h5} >> 1", "64'h0000000000000002"},
        EvalCase{"80'h5 + 1", "error: the value is 80 bits wide; only 64 bits can be computed"},
        EvalCase{"99999999999999999999", "error: the literal does not fit in 64 bits"},
        EvalCase{"UNKNOWN + 1", "error: unknown name 'UNKNOWN'"}, EvalCase{"4'bx1 + 1", kXz},
        EvalCase{"{P, 1'b1}", "error: a concatenation needs sized operands"},
        EvalCase{"$fopen(1)", "error: unsupported system function $fopen"},
        EvalCase{"f(1)", "error: unknown function 'f'"},
        EvalCase{"(1 + ", "t.v:2:41: error: expected an expression but found ')'"}));

}  // namespace
}  // namespace scan::verilog
