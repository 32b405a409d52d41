// The VHDL-2008 reserved words, in one place for the VHDL reader (which must not take them for
// names) and for the program's check of names it writes into VHDL text.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "pinforge/ascii.h"

/// The reserved words in lowercase, sorted.
inline constexpr std::array<std::string_view, 115> kVhdlReservedWords = {
    "abs",
    "access",
    "after",
    "alias",
    "all",
    "and",
    "architecture",
    "array",
    "assert",
    "assume",
    "assume_guarantee",
    "attribute",
    "begin",
    "block",
    "body",
    "buffer",
    "bus",
    "case",
    "component",
    "configuration",
    "constant",
    "context",
    "cover",
    "default",
    "disconnect",
    "downto",
    "else",
    "elsif",
    "end",
    "entity",
    "exit",
    "fairness",
    "file",
    "for",
    "force",
    "function",
    "generate",
    "generic",
    "group",
    "guarded",
    "if",
    "impure",
    "in",
    "inertial",
    "inout",
    "is",
    "label",
    "library",
    "linkage",
    "literal",
    "loop",
    "map",
    "mod",
    "nand",
    "new",
    "next",
    "nor",
    "not",
    "null",
    "of",
    "on",
    "open",
    "or",
    "others",
    "out",
    "package",
    "parameter",
    "port",
    "postponed",
    "procedure",
    "process",
    "property",
    "protected",
    "pure",
    "range",
    "record",
    "register",
    "reject",
    "release",
    "rem",
    "report",
    "restrict",
    "restrict_guarantee",
    "return",
    "rol",
    "ror",
    "select",
    "sequence",
    "severity",
    "shared",
    "signal",
    "sla",
    "sll",
    "sra",
    "srl",
    "strong",
    "subtype",
    "then",
    "to",
    "transport",
    "type",
    "unaffected",
    "units",
    "until",
    "use",
    "variable",
    "vmode",
    "vprop",
    "vunit",
    "wait",
    "when",
    "while",
    "with",
    "xnor",
    "xor",
};

static_assert(std::is_sorted(kVhdlReservedWords.begin(), kVhdlReservedWords.end()),
              "kVhdlReservedWords stays sorted");

namespace vhdl_reserved_detail {

inline constexpr size_t kLongest = 18;

static_assert(std::all_of(kVhdlReservedWords.begin(), kVhdlReservedWords.end(),
                          [](std::string_view word) {
                            return word.size() >= 2 && word.size() <= kLongest && word[0] >= 'a' &&
                                   word[0] <= 'z';
                          }),
              "isVhdlReservedWord looks up words of 2 to 18 letters that start with a-z only");

/// The reserved words ordered by length, then alphabetically: the words of one length and
/// first letter are neighbours.
inline constexpr auto kByLength = [] {
  auto words = kVhdlReservedWords;
  std::sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return words;
}();

/// Where the words of one length and first letter lie in kByLength.
struct Span {
  unsigned char begin = 0;
  unsigned char end = 0;
};

inline constexpr auto kSpans = [] {
  std::array<std::array<Span, 26>, kLongest + 1> spans{};
  for (size_t i = 0; i < kByLength.size(); ++i) {
    Span& span = spans[kByLength[i].size()][static_cast<size_t>(kByLength[i][0] - 'a')];
    if (span.end == 0) span.begin = static_cast<unsigned char>(i);
    span.end = static_cast<unsigned char>(i + 1);
  }
  return spans;
}();

}  // namespace vhdl_reserved_detail

/// True when `word` is a VHDL-2008 reserved word, in any letter case. The VHDL reader asks for
/// every name it meets, so the length and the first letter pick the few words to compare.
inline bool isVhdlReservedWord(std::string_view word) {
  using namespace vhdl_reserved_detail;
  if (word.size() < 2 || word.size() > kLongest) return false;
  const char first = asciiLower(word[0]);
  if (first < 'a' || first > 'z') return false;
  const Span span = kSpans[word.size()][static_cast<size_t>(first - 'a')];
  for (size_t i = span.begin; i < span.end; ++i) {
    const std::string_view candidate = kByLength[i];
    size_t at = 1;
    while (at < word.size() && asciiLower(word[at]) == candidate[at]) ++at;
    if (at == word.size()) return true;
  }
  return false;
}
