// The engine's parts that whole templates cannot pin down precisely: the token reader against a
// byte-by-byte statement of the grammar, the keyword table, the name index against a walk over
// all ports, trace lines, the token size limit and a failing output stream.
#include <gtest/gtest.h>

#include <cctype>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/handlers_fixture.h"
#include "engine/keyword_table.h"
#include "engine/token_reader.h"

namespace {

using handlers_test::Design;
using handlers_test::runOn;

// Every token up to and including the one that met the end, and the final line number.
std::string splitAll(std::string_view input, std::vector<std::string>& tokens) {
  std::FILE* file = handlers_test::fileWith(input);
  TokenReader reader(file);
  do {
    tokens.emplace_back(reader.nextToken());
  } while (!reader.atEnd());
  std::fclose(file);
  return std::to_string(reader.line());
}

TEST(TokenReader, SplitsAndCounts) {
  const std::tuple<std::string, std::vector<std::string>, const char*> rows[] = {
      {"", {""}, "1"},
      {"a%b%c@d@e", {"a", "%b%", "c", "@d@", "e"}, "1"},
      {"x %module%", {"x ", "%module%", ""}, "1"},
      {"%date@rest", {"%date@", "rest"}, "1"},
      {"ab%date", {"ab", "%date"}, "1"},
      {"%%@@x", {"%%", "@@", "x"}, "1"},
      {"x %\ny\nz", {"x ", "%\ny\nz"}, "3"},
      {"\xff%\x80%", {"\xff", "%\x80%", ""}, "1"}};
  for (const auto& [input, expected, finalLine] : rows) {
    std::vector<std::string> tokens;
    EXPECT_EQ(splitAll(input, tokens), finalLine) << input;
    EXPECT_EQ(tokens, expected) << input;
  }
}

// The grammar stated one byte at a time, as the reference for large inputs.
std::string referenceSplit(const std::string& input, std::vector<std::string>& tokens) {
  int lines = 1;
  size_t i = 0;
  for (;;) {
    std::string token;
    if (i == input.size()) {
      tokens.push_back(token);
      return std::to_string(lines);
    }
    const bool keyword = input[i] == '%' || input[i] == '@';
    token += input[i++];
    while (i < input.size() && input[i] != '%' && input[i] != '@') token += input[i++];
    const bool closed = keyword && i < input.size();
    if (closed) token += input[i++];
    for (char c : token) lines += c == '\n' ? 1 : 0;
    tokens.push_back(token);
    if (i == input.size() && !closed) return std::to_string(lines);
  }
}

TEST(TokenReader, LargeInputMatchesByteByByteGrammar) {
  // Tokens of every length straddle the reader's block boundaries.
  std::string input;
  unsigned state = 12345;
  while (input.size() < 300000) {
    state = state * 1103515245u + 12345u;
    const char pick = static_cast<char>((state >> 16) % 16);
    input += pick == 0 ? '%' : pick == 1 ? '@' : pick == 2 ? '\n' : pick == 3 ? '\0' : 'a' + pick;
  }
  for (const std::string& text : {input, input + "%", input + "@x"}) {
    std::vector<std::string> expected;
    std::vector<std::string> actual;
    EXPECT_EQ(splitAll(text, actual), referenceSplit(text, expected));
    EXPECT_EQ(actual, expected);
  }
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

TEST(KeywordTable, LookupFindsEveryWordInAnyCaseAndRejectsNearMisses) {
  for (const Word& word : keywordTable()) {
    const std::string upper = upperCase(word.text);
    EXPECT_EQ(lookupKeyword(word.text), &word) << word.text;
    EXPECT_EQ(lookupKeyword(upper + " trailing text@"), &word) << upper;
    // One byte short, or the last byte changed: never this word, and (the table being
    // prefix-free) no word at all for the shortened one.
    EXPECT_EQ(lookupKeyword(upper.substr(0, upper.size() - 1)), nullptr) << upper;
    std::string changed(word.text);
    changed.back() = changed.back() == 'x' ? 'y' : 'x';
    EXPECT_NE(lookupKeyword(changed), &word) << changed;
  }
  // Argument text follows a directive that takes it; any other text after a word is ignored.
  const std::pair<const char*, std::string_view> found[] = {{"@settings@", "@set"},
                                                            {"@commentary@", "@comment"},
                                                            {"%Ver%x", "%ver%"},
                                                            {"@IFHAS@", "@ifhas"}};
  for (const auto& [token, text] : found) {
    const Word* word = lookupKeyword(token);
    ASSERT_NE(word, nullptr) << token;
    EXPECT_EQ(word->text, text) << token;
  }
  // Near misses, and plain text; bytes beyond ASCII are not folded ("\xc9" is no "e").
  for (const char* token : {"@mapx@", "%", "%\x80%", "@se", "text", "", " %module%", "@ifhax@",
                            "%portx%", "@\xc9ndif@"})
    EXPECT_EQ(lookupKeyword(token), nullptr) << token;
}

// The compile-time check itself must reject each kind of broken table.
Flow noHandler(Forge&, const WordUse&) { return Flow::Continue; }

TEST(KeywordTable, ChecksRejectBrokenTables) {
  constexpr PortKind kAny{"I", WidthFilter::Any};
  struct BrokenTable {
    const char* why;
    std::vector<Word> words;
    size_t badRow;
  };
  const BrokenTable tables[] = {
      {"fine", {{"%a%", noHandler}, {"@b@", noHandler, WordKind::Block}}, 2},
      {"out of order", {{"@b@", noHandler}, {"@a@", noHandler}}, 1},
      {"twice", {{"@a@", noHandler}, {"@a@", noHandler}}, 1},
      {"a word begins another", {{"@set", noHandler}, {"@settings@", noHandler}}, 1},
      {"upper case", {{"@A@", noHandler}}, 0},
      {"no keyword character", {{"a@", noHandler}}, 0},
      {"a block variable", {{"%if%", noHandler, WordKind::Block}}, 0},
      {"ports and generics",
       {{"%g%", noHandler, WordKind::Plain, &kAny, &StbDataList::m_Generics}},
       0},
      {"generics and bus interfaces",
       {{"%g%", noHandler, WordKind::Plain, nullptr, &StbDataList::m_Generics, true}},
       0},
  };
  for (const BrokenTable& table : tables)
    EXPECT_EQ(firstBadRow(table.words), table.badRow) << table.why;
}

// The name index and the cached wildcard results must answer exactly as a walk over all ports
// comparing names by the @IFHAS rules would, through case switches, mappings and iterations.
TEST(NameSearch, AgreesWithAWalkOverAllPorts) {
  unsigned state = 2024;
  const auto pick = [&state](unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  const auto randomName = [&](const char* letters, unsigned count) {
    std::string name;
    for (unsigned length = 1 + pick(3); length > 0; --length) name += letters[pick(count)];
    return name;
  };
  std::vector<const Word*> kinds;
  for (const Word& word : keywordTable())
    if (word.ports != nullptr) kinds.push_back(&word);

  for (int round = 0; round < 40; ++round) {
    // '[' and '{' differ only in the bit that tells ASCII letters' case apart.
    Design design;
    for (unsigned i = 0, n = 1 + pick(12); i < n; ++i) {
      const bool bus = pick(2) == 0;
      design.ports.push_back({randomName("aA[{", 4), bus ? 1 : -1, bus ? 0 : -1, "IOBN"[pick(4)]});
    }
    const std::vector<handlers_test::Port>& ports = design.ports;
    std::vector<std::string> mapped(ports.size());
    std::string templateText;
    std::string expected;
    bool foldCase = false;
    for (int step = 0; step < 30; ++step) {
      const unsigned what = pick(8);
      if (what == 0) {
        foldCase = !foldCase;
        templateText += foldCase ? "@SET CASESENSITIVEIF=OFF@" : "@SET CASESENSITIVEIF=ON@";
      } else if (what == 1) {
        const std::string from = randomName("aA[{c", 5);
        const std::string to = "m" + std::to_string(step);
        templateText += "@MAPSIGNAL " + from + " TO " + to + "@";
        for (size_t i = 0; i < ports.size(); ++i) {
          if (ports[i].name == from) {
            mapped[i] = to;
            break;
          }
        }
      } else {
        const Word& kind = *kinds[pick(static_cast<unsigned>(kinds.size()))];
        const std::string pattern = pick(6) == 0 ? "*" : randomName("aA[{?", 5);
        const PortKind& selection = *kind.ports;
        bool found = false;
        for (size_t i = 0; i < ports.size(); ++i) {
          bool same = ports[i].name.size() == pattern.size();
          for (size_t c = 0; same && c < pattern.size(); ++c) {
            const auto fold = [foldCase](char x) {
              return foldCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(x))) : x;
            };
            same = pattern[c] == '?' || fold(pattern[c]) == fold(ports[i].name[c]);
          }
          if ((pattern == "*" || same) && selection.selects(ports[i].dir, ports[i].left != -1))
            found = true;
        }
        std::string word(kind.text.substr(1));
        word.pop_back();
        templateText += "@IFHAS " + word + "=" + pattern + "@1@ENDIF@@IFNHAS " + word + "=" +
                        pattern + "@0@ENDIF@";
        expected += found ? "1" : "0";
      }
    }
    std::string list;
    for (size_t i = 0; i < ports.size(); ++i)
      list += (i > 0 ? "," : "") + (mapped[i].empty() ? ports[i].name : mapped[i]);
    const std::string whole = templateText + "@SET SIGDELIM=,@@MAP@%signal%";
    EXPECT_EQ(runOn(whole, design).output, expected + list) << whole;
    // Replayed in an iteration, every pass sees the same answers.
    const std::string body =
        "@SET SIGDELIM=|@@ITERATE@%SIGNAL%@SET CASESENSITIVEIF=ON@" + templateText + "@ENDITERATE@";
    std::string passes;
    for (size_t i = 0; i < ports.size(); ++i) passes += (i > 0 ? "|" : "") + expected;
    EXPECT_EQ(runOn(body, design).output, passes) << body;
  }
}

TEST(TokenReader, TokenLengthIsBounded) {
  const std::string limit(TokenReader::kMaxTokenSize, 'x');
  const auto tooLong = [](int line) {
    return handlers_test::errorAt(line, "Token: the token that starts on line " +
                                            std::to_string(line) +
                                            " is longer than the limit of 16777216 bytes (16 MB).");
  };
  struct BoundRow {
    std::string templateText;
    size_t outputSize;
    std::string message;
  };
  const BoundRow rows[] = {
      {limit, limit.size(), handlers_test::kNoError},
      {limit + "x", 0, tooLong(1)},
      {"a\n%" + limit + "%", 2, tooLong(2)},
      {"@ITERATE@%" + limit, 0, tooLong(1)},
      {"@ITERATE@%PORT%" + limit + "x@ENDITERATE@", 0, tooLong(1)},
  };
  for (const BoundRow& row : rows) {
    const handlers_test::Run run = runOn(row.templateText, Design{{{"a", -1, -1, 'I'}}});
    EXPECT_EQ(run.output.size(), row.outputSize) << row.templateText.substr(0, 20);
    EXPECT_EQ(run.message, row.message) << row.templateText.substr(0, 20);
  }
}

TEST(Output, FailedWriteStopsWithoutMessage) {
  StbDataList data("prj", "top", "out.vhd", "vhd", "pinforge", "", "title", "date");
  std::FILE* in = handlers_test::fileWith("text%module%more");
  std::FILE* readOnly = std::fopen("/dev/null", "r");
  ASSERT_NE(readOnly, nullptr);
  {
    Forge forge(readOnly, in, nullptr, &data);
    EXPECT_FALSE(forge.processTemplate());
    std::string message;
    EXPECT_EQ(forge.getResult(message), 0u);
    EXPECT_EQ(message, handlers_test::kNoError);
  }
  std::fclose(readOnly);
  std::fclose(in);
}

}  // namespace
