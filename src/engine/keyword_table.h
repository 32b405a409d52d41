// The template language's vocabulary: the 73 variable and directive words in one sorted table,
// the prefix lookup that maps a token to its word, and the port-list kinds (which ports each of
// the seventeen port-list variables selects).
#pragma once

#include <string_view>

/// Indices of the keyword table. Variables come first (0-29), then directives (30-72). The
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
  kKwLibrary = 14,
  kKwModule = 15,
  kKwNode = 16,
  kKwOBBusPort = 17,
  kKwOBPort = 18,
  kKwOBScalarPort = 19,
  kKwOBusPort = 20,
  kKwOPort = 21,
  kKwOScalarPort = 22,
  kKwPort = 23,
  kKwProject = 24,
  kKwScalarPort = 25,
  kKwSignal = 26,
  kKwTitle = 27,
  kKwTool = 28,
  kKwVer = 29,
  kKwAt = 30,
  kKwComment = 31,
  kKwCr = 32,
  kKwDescriptionWord = 33,
  kKwEndIf = 34,
  kKwEndIterate = 35,
  kKwExpandBus = 36,
  kKwGenericDecl = 37,
  kKwGenericDefault = 38,
  kKwGenericType = 39,
  kKwGenericValue = 40,
  kKwIfDefault = 41,
  kKwIfHas = 42,
  kKwIfKind = 43,
  kKwIfNDefault = 44,
  kKwIfNewSection = 45,
  kKwIfNHas = 46,
  kKwIfNKind = 47,
  kKwIfNPort = 48,
  kKwIfNTyped = 49,
  kKwIfPort = 50,
  kKwIfTyped = 51,
  kKwInvCase = 52,
  kKwIterate = 53,
  kKwIterator = 54,
  kKwLowCase = 55,
  kKwMap = 56,
  kKwMapSignal = 57,
  kKwNoExpandBus = 58,
  kKwNoMap = 59,
  kKwNoShowRange = 60,
  kKwNoSuppresNewLine = 61,
  kKwPercent = 62,
  kKwPortMode = 63,
  kKwPortType = 64,
  kKwSameCase = 65,
  kKwSection = 66,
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
inline constexpr int kVariableCount = 30;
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
