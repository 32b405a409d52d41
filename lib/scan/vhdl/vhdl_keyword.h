// The VHDL keywords the reader's parsers match. A keyword is made only from a literal that the
// reserved-word table holds, checked while the reader compiles: a misspelled keyword ("entitiy")
// stops the build instead of never matching.
#pragma once

#include <algorithm>
#include <string_view>

#include "pinforge/vhdl_reserved.h"

namespace scan::vhdl {

/// True when `word` is in the reserved-word table exactly as written (lowercase).
constexpr bool isReservedWordLiteral(std::string_view word) {
  return std::binary_search(kVhdlReservedWords.begin(), kVhdlReservedWords.end(), word);
}

/// Declared, never defined: its call in Keyword's constructor is what stops a build whose
/// keyword literal is not a reserved word, and the compiler's message names it.
void keywordLiteralIsNoVhdlReservedWord();

/// A reserved word as the parsers match it, in lowercase.
class Keyword {
 public:
  /// Implicit, so that parsers write `acceptWord("entity")`; compiles only for a literal in
  /// the reserved-word table.
  consteval Keyword(const char* word) : m_Word(word) {
    if (!isReservedWordLiteral(m_Word)) keywordLiteralIsNoVhdlReservedWord();
  }
  constexpr std::string_view text() const { return m_Word; }

 private:
  std::string_view m_Word;
};

}  // namespace scan::vhdl
