// The template language's vocabulary: the 80 variable and directive words in one sorted table,
// the prefix lookup that maps a token to its word, and the port-list kinds (which ports each of
// the seventeen port-list variables selects).
#pragma once

#include <string_view>

/// Indices of the keyword table. Variables come first (0-30), then directives (31-79). The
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
  kKwLocalparam = 15,
  kKwModule = 16,
  kKwNode = 17,
  kKwOBBusPort = 18,
  kKwOBPort = 19,
  kKwOBScalarPort = 20,
  kKwOBusPort = 21,
  kKwOPort = 22,
  kKwOScalarPort = 23,
  kKwPort = 24,
  kKwProject = 25,
  kKwScalarPort = 26,
  kKwSignal = 27,
  kKwTitle = 28,
  kKwTool = 29,
  kKwVer = 30,
  kKwAt = 31,
  kKwComment = 32,
  kKwCr = 33,
  kKwDescriptionWord = 34,
  kKwEndIf = 35,
  kKwEndIterate = 36,
  kKwExpandBus = 37,
  kKwGenericDecl = 38,
  kKwGenericDefault = 39,
  kKwGenericType = 40,
  kKwGenericUnpacked = 41,
  kKwGenericValue = 42,
  kKwIfDefault = 43,
  kKwIfHas = 44,
  kKwIfKind = 45,
  kKwIfNDefault = 46,
  kKwIfNewSection = 47,
  kKwIfNHas = 48,
  kKwIfNKind = 49,
  kKwIfNPort = 50,
  kKwIfNTyped = 51,
  kKwIfNUnpacked = 52,
  kKwIfPort = 53,
  kKwIfTyped = 54,
  kKwIfUnpacked = 55,
  kKwInvCase = 56,
  kKwIterate = 57,
  kKwIterator = 58,
  kKwLowCase = 59,
  kKwMap = 60,
  kKwMapSignal = 61,
  kKwNoExpandBus = 62,
  kKwNoMap = 63,
  kKwNoShowRange = 64,
  kKwNoSuppresNewLine = 65,
  kKwPercent = 66,
  kKwPortDefault = 67,
  kKwPortInterface = 68,
  kKwPortMode = 69,
  kKwPortType = 70,
  kKwPortUnpacked = 71,
  kKwSameCase = 72,
  kKwSection = 73,
  kKwSet = 74,
  kKwShowRange = 75,
  kKwSuppresNewLine = 76,
  kKwTab = 77,
  kKwUpCase = 78,
  kKwVhdlTypeDec = 79,
};

/// Number of words in the table.
inline constexpr int kKeywordCount = 80;
/// Number of variable words ("%...%"); they come before every directive.
inline constexpr int kVariableCount = 31;
/// lookupKeyword's result for a token that begins with neither "%" nor "@" (plain text).
inline constexpr int kKwPlainText = 80;
/// lookupKeyword's result for a keyword token that matches no word.
inline constexpr int kKwNoMatch = -1;

/// The index of the word that `token` begins with (compared ignoring letter case over the
/// word's whole length); kKwPlainText when the token begins with neither "%" nor "@";
/// kKwNoMatch when no word matches.
int lookupKeyword(std::string_view token);

/// The table word of `index` (lower case, as stored); empty for an index outside 0-79.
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
