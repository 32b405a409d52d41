// The template language's vocabulary: the 71 variable and directive words in one sorted table,
// the prefix lookup that maps a token to its word, and the port-list kinds (which ports each of
// the seventeen port-list variables selects).
#pragma once

#include <string_view>

/// Indices of the keyword table. Variables come first (0-28), then directives (29-70). The
/// order is the table's sort order and is relied on by callers that store an index.
enum Keyword : int {
  kKwBBusPort = 0,
  kKwBPort = 1,
  kKwBScalarPort = 2,
  kKwBusPort = 3,
  kKwContext = 4,
  kKwDate = 5,
  kKwDescription = 6,
  kKwDesign = 7,
  kKwExt = 8,
  kKwFileName = 9,
  kKwGeneric = 10,
  kKwIBusPort = 11,
  kKwIPort = 12,
  kKwIScalarPort = 13,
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
  kKwDescriptionWord = 32,
  kKwEndIf = 33,
  kKwEndIterate = 34,
  kKwExpandBus = 35,
  kKwGenericDefault = 36,
  kKwGenericType = 37,
  kKwGenericValue = 38,
  kKwIfDefault = 39,
  kKwIfHas = 40,
  kKwIfKind = 41,
  kKwIfNDefault = 42,
  kKwIfNewSection = 43,
  kKwIfNHas = 44,
  kKwIfNKind = 45,
  kKwIfNPort = 46,
  kKwIfNTyped = 47,
  kKwIfPort = 48,
  kKwIfTyped = 49,
  kKwInvCase = 50,
  kKwIterate = 51,
  kKwIterator = 52,
  kKwLowCase = 53,
  kKwMap = 54,
  kKwMapSignal = 55,
  kKwNoExpandBus = 56,
  kKwNoMap = 57,
  kKwNoShowRange = 58,
  kKwNoSuppresNewLine = 59,
  kKwPercent = 60,
  kKwPortMode = 61,
  kKwPortType = 62,
  kKwSameCase = 63,
  kKwSection = 64,
  kKwSet = 65,
  kKwShowRange = 66,
  kKwSuppresNewLine = 67,
  kKwTab = 68,
  kKwUpCase = 69,
  kKwVhdlTypeDec = 70,
};

/// Number of words in the table.
inline constexpr int kKeywordCount = 71;
/// Number of variable words ("%...%"); they come before every directive.
inline constexpr int kVariableCount = 29;
/// lookupKeyword's result for a token that begins with neither "%" nor "@" (plain text).
inline constexpr int kKwPlainText = 71;
/// lookupKeyword's result for a keyword token that matches no word.
inline constexpr int kKwNoMatch = -1;

/// The index of the word that `token` begins with (compared ignoring letter case over the
/// word's whole length); kKwPlainText when the token begins with neither "%" nor "@";
/// kKwNoMatch when no word matches.
int lookupKeyword(std::string_view token);

/// The table word of `index` (lower case, as stored); empty for an index outside 0-70.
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
