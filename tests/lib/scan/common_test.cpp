// The shared scan pieces: checked arithmetic, offsets to lines, message formatting, the first
// error a parse keeps, the expression arena, and the letter case and reserved words both the
// readers and the program use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "pinforge/ascii.h"
#include "pinforge/vhdl_reserved.h"
#include "scan/common/diagnostics.h"
#include "scan/common/expr_arena.h"
#include "scan/common/record_table.h"
#include "scan/common/source_buffer.h"
#include "scan/common/value.h"
#include "support/scratch_dir.h"

namespace {

// Edges of int64_t used by the overflow cases.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

struct ArithmeticCase {
  const char* op;
  int64_t a;
  int64_t b;
  bool ok;
  int64_t result;
};

// Traced edges: 0 - kMin overflows because -kMin does not fit. (kMax/2+1)*2 is 2^63, which does
// not fit. 7 / -2 truncates to -3. kMin / -1 overflows. 2**62 fits but 2**63 does not. A negative
// exponent fails, and 1 to the power kMax is 1.
const ArithmeticCase kArithmetic[] = {
    {"+", 2, 3, true, 5},
    {"+", kMax, 1, false, 0},
    {"-", kMin, 1, false, 0},
    {"-", 0, kMin, false, 0},
    {"*", 1 << 20, 1 << 20, true, int64_t{1} << 40},
    {"*", kMax / 2 + 1, 2, false, 0},
    {"/", 7, -2, true, -3},
    {"/", 1, 0, false, 0},
    {"/", kMin, -1, false, 0},
    {"**", 2, 62, true, int64_t{1} << 62},
    {"**", 2, 63, false, 0},
    {"**", -3, 3, true, -27},
    {"**", 5, 0, true, 1},
    {"**", 2, -1, false, 0},
    {"**", 1, kMax, true, 1},
};

class Arithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(Arithmetic, IsChecked) {
  const ArithmeticCase& c = GetParam();
  // A value no case produces, so a failed call that still wrote to r is caught.
  int64_t r = 12345;
  std::string op = c.op;
  // Any op other than + - * / falls through to checkedPow, which is how "**" is handled.
  bool ok = op == "+"   ? scan::checkedAdd(c.a, c.b, r)
            : op == "-" ? scan::checkedSub(c.a, c.b, r)
            : op == "*" ? scan::checkedMul(c.a, c.b, r)
            : op == "/" ? scan::checkedDiv(c.a, c.b, r)
                        : scan::checkedPow(c.a, c.b, r);
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(r, c.ok ? c.result : 12345);  // untouched on failure
}

INSTANTIATE_TEST_SUITE_P(Scan, Arithmetic, testing::ValuesIn(kArithmetic));

// Conversions succeed only where the kind allows: a boolean gives integer 1, a real is not
// truncated to an integer, and a string is not parsed as a number. fitsBound accepts the int32_t
// minimum and refuses 2^31.
TEST(Value, ConversionsFollowTheKind) {
  EXPECT_EQ(scan::Value::boolean(true).toInteger(), 1);
  EXPECT_EQ(scan::Value::real(2.5).toInteger(), std::nullopt);
  EXPECT_EQ(scan::Value::integer(3).toReal(), 3.0);
  EXPECT_EQ(scan::Value::string("1").toReal(), std::nullopt);
  EXPECT_TRUE(scan::Value().isNone());
  EXPECT_TRUE(scan::fitsBound(std::numeric_limits<int32_t>::min()));
  EXPECT_FALSE(scan::fitsBound(int64_t{1} << 31));
}

struct LocateCase {
  const char* text;
  size_t offset;
  size_t line;
  size_t column;
  const char* lineText;
};

const LocateCase kLocate[] = {
    {"", 0, 1, 1, ""},
    {"abc", 2, 1, 3, "abc"},
    {"ab\ncd", 3, 2, 1, "cd"},
    {"ab\r\ncd\r\n", 5, 2, 2, "cd"},
    {"ab\n", 3, 2, 1, ""},
    {"ab\ncd", 99, 2, 3, "cd"},
    {"a\rb\r\nc\nd", 2, 2, 1, "b"},
    {"a\rb\r\nc\nd", 7, 4, 1, "d"},  // a lone CR ends a line
    // Line ends on both sides of 16-byte block bounds, where lines are counted in blocks.
    {"0123456789abcde\r\n0123456789abcd\rx0123456789abc\n\r\n\r\r0123456789abcdefghij\n\r", 60, 7,
     10, "0123456789abcdefghij"},
};

class Locate : public testing::TestWithParam<LocateCase> {};

TEST_P(Locate, FindsLineAndColumn) {
  const LocateCase& c = GetParam();
  auto buffer = scan::SourceBuffer::fromText("f.vhd", c.text);
  scan::LineColumn where = buffer->locate(c.offset);
  EXPECT_EQ(where.line, c.line);
  EXPECT_EQ(where.column, c.column);
  EXPECT_EQ(buffer->lineText(c.offset), c.lineText);
  // The buffer holds a NUL just past its last byte.
  EXPECT_EQ(buffer->begin()[buffer->text().size()], '\0');
  // The cursor the readers walk with agrees at every offset, forward and back.
  const size_t size = buffer->text().size();
  // The loop runs to size + 1 so an offset past the end is compared too.
  for (size_t at = 0; at <= size + 1; ++at)
    EXPECT_EQ(buffer->lineOf(at), buffer->locate(at).line) << at;
  // Visits size + 1 down to 0; testing before decrementing keeps the unsigned counter from
  // wrapping.
  for (size_t at = size + 1; at-- > 0;) {
    EXPECT_EQ(buffer->lineOf(at), buffer->locate(at).line) << at;
    const std::string_view before = buffer->text().substr(0, at);
    // lineFeedsBefore counts only '\n', so a lone CR, which lineOf treats as a line end, does not
    // raise it.
    EXPECT_EQ(buffer->lineFeedsBefore(at),
              static_cast<size_t>(std::count(before.begin(), before.end(), '\n')))
        << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Scan, Locate, testing::ValuesIn(kLocate));

TEST(Diagnostics, FormatsWithCaretUnderTheColumn) {
  auto buffer = scan::SourceBuffer::fromText("f.vhd",
                                             "x\n\tab\x01"
                                             "c\n");
  scan::Diagnostic d{scan::Severity::Warning, buffer.get(), {}, 5, "bad \x02 thing"};
  EXPECT_EQ(scan::Diagnostics::format(d), "f.vhd:2:4: warning: bad ? thing\n  \tab?c\n  \t  ^\n");
  // With no buffer, the given name is printed alone, with no position and no source line.
  scan::Diagnostic whole{scan::Severity::Error, nullptr, "g.vhd", 0, "No such file"};
  EXPECT_EQ(scan::Diagnostics::format(whole), "g.vhd: error: No such file\n");
}

TEST(Diagnostics, LongLinesAreClippedAroundTheCaret) {
  std::string line(100000, 'a');
  auto buffer = scan::SourceBuffer::fromText("f.vhd", line);
  // On a 100000-byte line the message stays under 400 bytes, yet the column (offset 50000, column
  // 50001) is still given in full.
  scan::Diagnostic d{scan::Severity::Error, buffer.get(), {}, 50000, "x"};
  std::string text = scan::Diagnostics::format(d);
  EXPECT_LT(text.size(), 400u);
  EXPECT_NE(text.find("f.vhd:1:50001: error: x\n"), std::string::npos);
}

// With a cap of 2, only two messages are printed, followed by one notice, but every message is
// counted: 5 file errors plus 1 error make 6, and "w" plus the demoted error make 2 warnings. The
// quiet instance has no sink and counts the same.
TEST(Diagnostics, CountsEverythingButPrintsUpToTheCap) {
  pinforge_test::FilePtr sink(std::tmpfile());
  ASSERT_NE(sink, nullptr);
  auto buffer = scan::SourceBuffer::fromText("f", "x");
  scan::Diagnostics diagnostics(sink.get(), 2);
  scan::Diagnostics quiet(nullptr);
  for (scan::Diagnostics* each : {&diagnostics, &quiet}) {
    for (int i = 0; i < 5; ++i) each->fileError("f", "e");
    each->warning(*buffer, 0, "w");
    each->error(*buffer, 0, "e");
    each->setErrorsAreWarnings(true);
    each->error(*buffer, 0, "demoted");
    EXPECT_EQ(each->errorCount(), 6u);
    EXPECT_EQ(each->warningCount(), 2u);
  }
  EXPECT_EQ(pinforge_test::readBack(sink.get()),
            "f: error: e\nf: error: e\n"
            "pinforge: too many messages from the design files; the rest are not shown\n");
}

// Only the first keep counts, so "second" is dropped. Demotion is applied when reportTo runs,
// which turns "first" into a warning, and a kept Warning stays one, giving 2 warnings and no
// errors.
TEST(ParseError, KeepsTheFirstAndReportsItWithTheCallersDemotion) {
  pinforge_test::FilePtr sink(std::tmpfile());
  ASSERT_NE(sink, nullptr);
  auto buffer = scan::SourceBuffer::fromText("f.v", "ab\n");
  scan::Diagnostics diagnostics(sink.get());
  scan::ParseError error;
  EXPECT_FALSE(error.reportTo(diagnostics));
  error.keep(buffer.get(), 1, "first");
  error.keep(buffer.get(), 0, "second");
  diagnostics.setErrorsAreWarnings(true);
  EXPECT_TRUE(error.reportTo(diagnostics));
  diagnostics.setErrorsAreWarnings(false);
  error.clear();
  error.keep(buffer.get(), 0, "body", scan::Severity::Warning);
  EXPECT_TRUE(error.reportTo(diagnostics));
  EXPECT_EQ(diagnostics.errorCount(), 0u);
  EXPECT_EQ(diagnostics.warningCount(), 2u);
  EXPECT_EQ(pinforge_test::readBack(sink.get()),
            "f.v:1:2: warning: first\n  ab\n   ^\nf.v:1:1: warning: body\n  ab\n  ^\n");
}

// keepReported marks the parse failed with nothing to print, and the later keep does not replace
// it. A message with no buffer keeps its text but is not printed.
TEST(ParseError, AnErrorReportedElsewhereOrWithoutAPlaceIsNotPrinted) {
  scan::Diagnostics diagnostics(nullptr);
  scan::ParseError reported;
  reported.keepReported();
  reported.keep(nullptr, 0, "later");
  EXPECT_TRUE(reported.failed());
  EXPECT_FALSE(reported.reportTo(diagnostics));
  scan::ParseError placeless;
  placeless.keep(nullptr, 0, "at the end");
  EXPECT_FALSE(placeless.reportTo(diagnostics));
  EXPECT_EQ(placeless.text(), "at the end");
  EXPECT_EQ(diagnostics.errorCount(), 0u);
}

TEST(ExprArena, IdsStayValidWhileItGrowsAndTruncateDropsTheTail) {
  scan::ExprArena<std::string> arena;
  scan::ExprId first = arena.add("a");
  // The reference taken here must still point at the same element after 10000 more adds.
  const std::string& kept = arena[first];
  for (int i = 0; i < 10000; ++i) arena.add(std::to_string(i));
  EXPECT_EQ(&kept, &arena[first]);
  // Ids go up by one from 0, so after "a" and 10000 adds, "b" gets 10001. After truncate(1) the
  // next add reuses id 1.
  EXPECT_EQ(arena.add("b"), 10001);
  arena.truncate(1);
  EXPECT_EQ(arena.size(), 1u);
  EXPECT_EQ(arena.add("c"), 1);
  EXPECT_EQ(arena[scan::ExprId{1}], "c");
}

// Records whose hashes collide, wrap around the end of the table and outgrow it several times
// are still each found by their own key, and a second record with a known key is refused.
TEST(RecordTable, FindsEachKeyThroughCollisionsAndGrowth) {
  std::vector<std::string> keys;
  scan::RecordTable table;
  // Forces collisions: "k0".."k9" hash to 2, "k10".."k99" (length 3) to the largest size_t, which
  // wraps past the table's end, and "k100".."k999" to 4, so 1000 keys share three hashes.
  const auto hashOf = [](const std::string& key) {
    return key.size() % 3 == 0 ? ~size_t{0} : key.size() % 5;
  };
  for (size_t i = 0; i < 1000; ++i) {
    keys.push_back("k" + std::to_string(i));
    const auto same = [&](size_t n) { return keys[n] == keys[i]; };
    // insert returns the new index when same matches no stored record.
    ASSERT_EQ(table.insert(hashOf(keys[i]), i, same), i);
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string key = keys[i];
    const auto same = [&](size_t n) { return keys[n] == key; };
    EXPECT_EQ(table.find(hashOf(key), same), i) << key;
    keys.push_back(key);
    // Offers a second index with the same key; the table must refuse it and return the first
    // record's index i.
    EXPECT_EQ(table.insert(hashOf(key), keys.size() - 1, same), i) << key;
    keys.pop_back();
  }
  EXPECT_EQ(table.find(hashOf("k1000"), [&](size_t n) { return keys[n] == "k1000"; }),
            scan::RecordTable::npos);
}

TEST(Lexis, LetterCaseFoldsAsciiOnly) {
  EXPECT_EQ(asciiLowered("AbC_\xC4\xd6z"), "abc_\xC4\xd6z");
  EXPECT_EQ(asciiUpper('q'), 'Q');
  EXPECT_EQ(asciiUpper('@'), '@');
  EXPECT_TRUE(equalsIgnoringCase("Std_Logic", "STD_LOGIC"));
  // '@' and '`' differ from 'A' and 'a' only by the 0x20 bit, so a fold that just toggled that bit
  // would wrongly equate them.
  EXPECT_FALSE(equalsIgnoringCase("a@", "a`"));
}

TEST(Lexis, VhdlReservedWordsInAnyCaseAndNothingElse) {
  for (const char* word : {"abs", "XOR", "Assume_Guarantee", "inertial", "vUnit"})
    EXPECT_TRUE(isVhdlReservedWord(word)) << word;
  // Prefixes, extensions, an extended identifier and a near miss must not match.
  for (const char* word : {"", "a", "absx", "ab", "xor_", "assume_guarantee_x", "\\end\\", "_nd"})
    EXPECT_FALSE(isVhdlReservedWord(word)) << word;
  // Each word, and each word with one letter changed, shortened or lengthened, against the list.
  for (std::string_view word : kVhdlReservedWords) {
    std::string upper(word);
    for (char& c : upper) c = asciiUpper(c);
    EXPECT_TRUE(isVhdlReservedWord(word) && isVhdlReservedWord(upper)) << word;
    for (size_t at = 0; at < word.size(); ++at) {
      std::string changed(word);
      // 'z' wraps to 'a' so the changed letter stays a lowercase letter.
      changed[at] = changed[at] == 'z' ? 'a' : static_cast<char>(changed[at] + 1);
      for (const std::string& near : {changed, changed.substr(0, at), std::string(word) + "s"})
        EXPECT_EQ(isVhdlReservedWord(near),
                  std::binary_search(kVhdlReservedWords.begin(), kVhdlReservedWords.end(), near))
            << near;
    }
  }
}

TEST(SourceBuffer, FilesEndInASentinelEvenOnPageBoundaries) {
  pinforge_test::ScratchDir dir;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // An empty file and a file of exactly one page are the edge sizes; in both, the byte at
  // begin()[size] must read as NUL.
  for (const size_t size : {size_t{0}, page}) {
    ASSERT_TRUE(dir.write("f.vhd", std::string(size, 'x')));
    std::string error;
    auto buffer = scan::SourceBuffer::open(dir.file("f.vhd"), error);
    ASSERT_NE(buffer, nullptr) << error;
    EXPECT_EQ(buffer->text().size(), size);
    EXPECT_EQ(buffer->begin()[size], '\0');
  }
}

// Large files are read in pieces whose line ends are counted apart; a line end split across
// two pieces, or one ending a piece, must count as one.
TEST(SourceBuffer, LinesOfALargeFileCountAcrossItsPieces) {
  constexpr size_t kPiece = scan::SourceBuffer::kReadPiece;
  std::string text;
  for (size_t line = 0; text.size() < 3 * kPiece; ++line)
    text += std::string(line % 97, 'x') + (line % 5 == 0 ? "\r\n" : line % 7 == 0 ? "\r" : "\n");
  text[kPiece - 1] = '\r';  // a carriage return and line feed split by the first piece end
  text[kPiece] = '\n';
  text[2 * kPiece - 1] = '\r';  // a bare carriage return ends the second piece
  text[2 * kPiece] = 'x';
  text.resize(3 * kPiece - 1);  // the last piece is short and ends in a carriage return
  text.back() = '\r';
  pinforge_test::ScratchDir dir;
  ASSERT_TRUE(dir.write("big.v", text));
  std::string error;
  auto file = scan::SourceBuffer::open(dir.file("big.v"), error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_EQ(file->text(), text);
  // Checks one past the end, 0, the end, ±3 around each piece bound, and a sample every 654321
  // bytes.
  std::vector<size_t> offsets = {text.size() + 1, 0, text.size()};
  for (size_t bound = kPiece; bound < text.size(); bound += kPiece)
    for (size_t at = bound - 3; at <= bound + 3; ++at) offsets.push_back(at);
  for (size_t at = 12345; at < text.size(); at += 654321) offsets.push_back(at);
  for (size_t at : offsets) {
    EXPECT_EQ(file->lineOf(at), file->locate(at).line) << at;
    const std::string_view before = file->text().substr(0, at);
    EXPECT_EQ(file->lineFeedsBefore(at),
              static_cast<size_t>(std::count(before.begin(), before.end(), '\n')))
        << at;
  }
}

// A FIFO or device is refused with a reason instead of being read; a FIFO can block on open and
// /dev/zero never ends.
TEST(SourceBuffer, SaysWhyAFileCannotBeReadWithoutBlocking) {
  pinforge_test::ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::pair<std::string, const char*> cases[] = {
      {"/nonexistent/x.vhd", "No such file or directory"},
      {dir.path(), "is a directory"},
      {dir.file("fifo"), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/null", "not a regular file"}};
  for (const auto& [path, reason] : cases) {
    std::string error;
    EXPECT_EQ(scan::SourceBuffer::open(path, error), nullptr) << path;
    EXPECT_EQ(error, reason) << path;
  }
}

}  // namespace
