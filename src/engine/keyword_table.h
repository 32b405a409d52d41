// The template language's vocabulary: the 73 variable and directive words in one sorted table,
// the prefix lookup that maps a token to its word, and the port-list kinds (which ports each of
// the seventeen port-list variables selects).
#pragma once

#include <string_view>

/// Indices of the keyword table. Variables come first (0-28), then directives (29-72). The
/// order is the table's sort order and is relied on by callers that store an index.
enum Keyword : int {
  kKwBBusPort = 0,
  kKwBPort = 1,
  kKwBScalarPort = 2,
  kKwBusPort = 3,
  kKwContext = 4,
  kKwDate = 5,
  kKwDesign = 6,
  kKwExt = 7,
  kKwFileName = 8,
  kKwGeneric = 9,
  kKwIBusPort = 10,
  kKwIPort = 11,
  kKwIScalarPort = 12,
  kKwLocalparam = 13,
  kKwModule = 14,
  kKwNode = 15,
  kKwOBBusPort = 16,
  kKwOBPort = 17,
  kKwOBScalarPort = 18,
  kKwOBusPort = 19,
  kKwOPort = 20,
  kKwOScalarPort = 21,
  kKwPort = 22,
  kKwProject = 23,
  kKwScalarPort = 24,
  kKwSignal = 25,
  kKwTitle = 26,
  kKwTool = 27,
  kKwVer = 28,
  kKwAt = 29,
  kKwComment = 30,
  kKwCr = 31,
  kKwEndIf = 32,
  kKwEndIterate = 33,
  kKwExpandBus = 34,
  kKwGenericDefault = 35,
  kKwGenericType = 36,
  kKwGenericUnpacked = 37,
  kKwGenericValue = 38,
  kKwIfDefault = 39,
  kKwIfHas = 40,
  kKwIfKind = 41,
  kKwIfNDefault = 42,
  kKwIfNHas = 43,
  kKwIfNKind = 44,
  kKwIfNPort = 45,
  kKwIfNTyped = 46,
  kKwIfNUnpacked = 47,
  kKwIfPort = 48,
  kKwIfTyped = 49,
  kKwIfUnpacked = 50,
  kKwInvCase = 51,
  kKwIterate = 52,
  kKwIterator = 53,
  kKwLowCase = 54,
  kKwMap = 55,
  kKwMapSignal = 56,
  kKwNoExpandBus = 57,
  kKwNoMap = 58,
  kKwNoShowRange = 59,
  kKwNoSuppresNewLine = 60,
  kKwPercent = 61,
  kKwPortInterface = 62,
  kKwPortMode = 63,
  kKwPortType = 64,
  kKwPortUnpacked = 65,
  kKwSameCase = 66,
  kKwSet = 67,
  kKwShowRange = 68,
  kKwSuppresNewLine = 69,
  kKwTab = 70,
  kKwUpCase = 71,
  kKwVhdlTypeDec = 72,
};

/// Number of words in the table.
inline constexpr int kKeywordCount = 73;
/// Number of variable words ("%...%"); they come before every directive.
inline constexpr int kVariableCount = 29;
/// lookupKeyword's result for a token that begins with neither "%" nor "@" (plain text).
inline constexpr int kKwPlainText = 73;
/// lookupKeyword's result for a keyword token that matches no word.
inline constexpr int kKwNoMatch = -1;

/// The index of the word that `token` begins with (compared ignoring letter case over the
/// word's whole length); kKwPlainText when the token begins with neither "%" nor "@";
/// kKwNoMatch when no word matches.
int lookupKeyword(std::string_view token);

/// The table word of `index` (lower case, as stored); empty for an index outside 0-72.
std::string_view keywordWord(int index);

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

/// The selection of the port-list variable with keyword index `index`; null when the index is
/// not one of the seventeen port-list kinds.
const PortKind* portKindFor(int index);

/// True for the nine header-value variables (%date%, %module%, ...).
bool isScalarVariable(int index);
