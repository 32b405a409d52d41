// The template language's vocabulary: every variable and directive word in one sorted table,
// one row per word with its handler, checked at compile time; the prefix lookup that maps a
// token to its word; and the port-list kinds (which ports a port-list variable selects).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "data/typed_lists.h"

class Forge;

/// What a handler tells the main loop: go on with the next token, or end the expansion (an
/// error was reported or an output write failed). Ignoring it would run on past an error.
enum class [[nodiscard]] Flow{Continue, Stop};

/// Go on when `ok`; for the writers and checks, which return false when a write failed or a
/// check reported an error.
constexpr Flow continueIf(bool ok) { return ok ? Flow::Continue : Flow::Stop; }

/// Which ports a port-list kind selects by width.
enum class WidthFilter { Any, BusOnly, ScalarOnly };

/// The selection of one port-list variable: a port is selected when its direction letter is
/// one of `letters` ("I", "O", "B", "N" combined) and it passes `filter`.
struct PortKind {
  std::string_view letters;
  WidthFilter filter;

  /// True when a port with direction letter `dir` and the given width passes this kind.
  bool selects(char dir, bool isBus) const {
    if (letters.find(dir) == std::string_view::npos) return false;
    if (filter == WidthFilter::BusOnly) return isBus;
    if (filter == WidthFilter::ScalarOnly) return !isBus;
    return true;
  }
};

/// %signal%'s selection: every port, nodes included. Not `inline`: the table's compile-time
/// checks ask whether a row points at a port kind, and GCC cannot answer that for a weak
/// symbol when the sanitizers keep null-pointer checks.
constexpr PortKind kEveryPort{"IOBN", WidthFilter::Any};

/// How the dispatcher treats a word inside a conditional block whose condition failed.
enum class WordKind {
  Plain,  ///< dropped there, as text is
  Block,  ///< opens or closes a block: handled there too, so that the blocks keep pairing up
};

struct Word;

/// One occurrence of a word in the template, as its handler receives it.
struct WordUse {
  const Word& word;
  /// The whole token: the word in the template's letter case, and any argument text after it.
  std::string_view token;
  /// The body being replayed while an @ITERATE@ runs; null at the top level.
  TokList* list;
  /// The current port of an iteration over ports; null otherwise.
  PortRecord* port;
};

using WordHandler = Flow (*)(Forge& forge, const WordUse& use);

/// The generic list of StbDataList that a word names.
using GenericList = std::vector<GenericRecord> StbDataList::*;

/// One row of the keyword table (KeywordTable::rows in keyword_table.cpp).
///
/// Adding a word means adding one row, in sorted place, and writing its handler. The compiler
/// rejects a table that is out of order or holds a word that begins another (firstBadRow),
/// and the project's warnings reject a row without a handler (-Wmissing-field-initializers).
/// A row names the Forge member that handles the word through `call`, which passes the member
/// what it asks for (nothing, the token, the current port or the whole WordUse) followed by
/// the row's constant arguments:
///   {"@ifhas", call<&Forge::doIf, true>, Block},       // doIf(use, true); a block word
///   {"%date%", call<&Forge::writeScalarVariable, &StbDataList::m_Date>},
///   {"@port_mode@", portWord<&Forge::writePortMode>},  // only inside a port iteration
struct Word {
  /// Lower case, with both "%" or both "@"; a directive that takes argument text has no
  /// closing "@". No word is the beginning of another.
  std::string_view text;
  /// Acts on the word; called for every occurrence outside a failed block, and inside one too
  /// for a block word.
  WordHandler handler;
  WordKind kind = WordKind::Plain;
  /// What the word names as an @ITERATE@ iterator or an @IFHAS signal type: the ports of a
  /// port-list variable, a generic list, or the bus interfaces; at most one of them is set.
  const PortKind* ports = nullptr;
  GenericList generics = nullptr;
  /// The unit's bus interfaces (%BUSIF%).
  bool busInterfaces = false;
};

/// The word that closes an @ITERATE@ body.
inline constexpr std::string_view kEndIterateWord = "@enditerate@";

/// The word that `token` begins with, compared ignoring ASCII letter case over the word's
/// whole length; null when none does (plain text, which begins with neither "%" nor "@",
/// included).
const Word* lookupKeyword(std::string_view token);

/// Every row of the keyword table, in its order.
std::span<const Word> keywordTable();

/// The row that the table's checks reject first, or `words.size()` when there is none. A row
/// is rejected when its word is shorter than two bytes; when its word is not lower case or does not
/// begin with
/// "%" or "@"; when it does not sort after the row before it (bytes compared); when the word
/// before it is its beginning; when it is a block word that is no directive; or when it names
/// more than one of ports, generics and bus interfaces.
constexpr size_t firstBadRow(std::span<const Word> words) {
  for (size_t i = 0; i < words.size(); ++i) {
    const Word& row = words[i];
    if (row.text.size() < 2) return i;
    if (row.text[0] != '%' && row.text[0] != '@') return i;
    for (const char c : row.text)
      if (c >= 'A' && c <= 'Z') return i;
    if (row.kind == WordKind::Block && row.text[0] != '@') return i;
    if ((row.ports != nullptr) + (row.generics != nullptr) + row.busInterfaces > 1) return i;
    // In a sorted table a word that begins another sorts right before it or before a word
    // that it begins too, so comparing neighbours finds every such pair.
    if (i > 0 && (words[i - 1].text >= row.text || row.text.starts_with(words[i - 1].text)))
      return i;
  }
  return words.size();
}
