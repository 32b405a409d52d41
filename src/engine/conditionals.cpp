// @IFHAS / @IFNHAS / @IFPORT / @IFNPORT / @IFDEFAULT@ / @IFTYPED@ / @IFZERO@ / @ENDIF@ and the
// other negations: keeping or dropping a stretch of template depending on whether the design has
// a port of a kind (or a generic) whose name matches a pattern, on the name of the current port
// of an iteration, or on what the current generic or port declares; blocks nest on a small stack.
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forge.h"
#include "engine/glob_match.h"
#include "engine/keyword_table.h"
#include "engine/language_printer.h"
#include "engine/token_fields.h"
#include "pinforge/ascii.h"

namespace {

// Byte-wise three-way comparison, optionally folding ASCII letters to lower case.
int compareBytes(std::string_view a, std::string_view b, bool foldCase) {
  // Compares only up to the shorter length, as unsigned bytes. If that prefix is equal, the
  // shorter string sorts first: "ab" against "abc" gives -1.
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const int x = static_cast<unsigned char>(foldCase ? asciiLower(a[i]) : a[i]);
    const int y = static_cast<unsigned char>(foldCase ? asciiLower(b[i]) : b[i]);
    if (x != y) return x - y;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Any of the "|"-separated alternatives matches; the caller has made sure none is empty.
bool anyAlternativeMatches(std::string_view name, std::string_view alternatives, bool foldCase) {
  // Each piece up to a '|' is tried as a glob, and the text after the last bar is the final piece.
  // For "clk|rst*" on "rst_n", "clk" fails and "rst*" matches.
  while (true) {
    const size_t bar = alternatives.find('|');
    if (globMatches(name, alternatives.substr(0, bar), foldCase)) return true;
    if (bar == std::string_view::npos) return false;
    alternatives.remove_prefix(bar + 1);
  }
}

// Rejects a leading bar, a trailing bar or two bars in a row. Each of these would give
// anyAlternativeMatches an empty glob.
bool hasEmptyAlternative(std::string_view alternatives) {
  return alternatives.front() == '|' || alternatives.back() == '|' ||
         alternatives.find("||") != std::string_view::npos;
}

// The directive as a user writes it, without its closing "@": "@IFHAS", "@IFDEFAULT".
std::string directiveName(const Word& word) {
  // For example, "@ifdefault@" becomes "@IFDEFAULT", the name used in the unclosed-block warning.
  std::string name(word.text);
  if (name.back() == '@') name.pop_back();
  for (char& c : name) c = asciiUpper(c);
  return name;
}

// The word ends with "%", so the key tells where it ends and the pattern begins.
std::string matchKey(const Word& kind, bool foldCase, std::string_view pattern) {
  // The 'f' or 'e' keeps folded and exact results for the same kind and pattern under different
  // keys.
  std::string key(kind.text);
  key += foldCase ? 'f' : 'e';
  key += pattern;
  return key;
}

}  // namespace

// Inside a failed block it pushes a failed condition without parsing, so the matching @ENDIF@
// still has a level to pop. The token is split into the directive word up to a blank, the type up
// to '=', and the name up to '@'. Generic and bus-interface kinds are answered first; any other
// kind must select ports.
Flow Forge::doIf(const WordUse& use, bool isIfHas) {
  const std::string_view token = use.token;
  trace("doIf() called: token=%.*s|Condition=%d\n", static_cast<int>(token.size()), token.data(),
        isIfHas ? 1 : 0);
  if (inFailedBlock()) return addCondition(Condition::Failed, use.word);

  std::string_view rest = token;
  nextField(rest, " \t");
  const std::optional<std::string_view> signalType = nextField(rest, "=");
  const std::optional<std::string_view> signalName = nextField(rest, "@");
  if (!signalType || !signalName) {
    reportError(
        "Invalid syntax for @IFHAS or @IFNHAS directive, must be of the form:\n"
        "@IFHAS SIGNALTYPE=SIGNALNAME@");
    return Flow::Stop;
  }
  const Word* kind = lookupKeyword(makeVariableToken(*signalType));
  if (kind != nullptr && (kind->generics != nullptr || kind->busInterfaces)) {
    const bool found = kind->busInterfaces ? hasMatchingBusInterface(*kind, *signalName)
                                           : hasMatchingGeneric(*kind, *signalName);
    return addCondition(found == isIfHas ? Condition::Held : Condition::Failed, use.word);
  }
  if (kind == nullptr || kind->ports == nullptr) {
    reportError(
        "Invalid syntax for @IFHAS or @IFNHAS directive, SIGNALTYPE must be one of:\n"
        "IPORT, OBPORT, OPORT, BPORT, PORT, NODE, SIGNAL.");
    return Flow::Stop;
  }
  const std::optional<bool> found = hasMatchingPort(*kind, *signalName);
  // No answer means a port's width could not be known, and the run stops.
  if (!found) return Flow::Stop;
  return addCondition(*found == isIfHas ? Condition::Held : Condition::Failed, use.word);
}

// '*' is a wildcard only when it is the whole pattern, and '?' only stands for one character, so a
// pattern without '?' that is not "*" can name one index entry. That index path is not cached. The
// first port that needs an unknown width gives no answer, and the first port the kind selects
// gives true.
std::optional<bool> Forge::hasMatchingPort(const Word& kind, std::string_view pattern) {
  const PortKind& selection = *kind.ports;
  const bool foldCase = !m_CaseSensitiveIf;
  // Only a pattern with a wildcard needs every name; any other names one entry of the index.
  if (pattern != "*" && pattern.find('?') == std::string_view::npos) {
    for (const PortRecord* port : portIndex().named(pattern, foldCase)) {
      if (widthUnknown(selection, *port)) return std::nullopt;
      if (selection.selects(port->m_Dir, port->isBus())) return true;
    }
    return false;
  }
  const std::string key = matchKey(kind, foldCase, pattern);
  if (const auto known = m_MatchResults.find(key); known != m_MatchResults.end())
    return known->second;
  bool found = false;
  // The scan ends after the first selected port, and the result is cached under the pattern key.
  for (const PortRecord& port : *m_DataList) {
    if (found) break;
    if (!signalNameMatches(port.m_Name, pattern)) continue;
    if (widthUnknown(selection, port)) return std::nullopt;
    found = selection.selects(port.m_Dir, port.isBus());
  }
  m_MatchResults.emplace(key, found);
  return found;
}

bool Forge::hasMatchingGeneric(const Word& kind, std::string_view pattern) {
  const std::vector<GenericRecord>& generics = m_DataList->*kind.generics;
  // Which generics are left out depends on the output language and the instance switch.
  const bool mayLeave = mayLeaveOut(generics);
  std::string key = matchKey(kind, !m_CaseSensitiveIf, pattern);
  // When generics may be left out, the output language and the instance switch also decide the
  // answer, so they become part of the key.
  if (mayLeave) key += std::to_string(static_cast<int>(m_OutputLanguage)) + (m_Instance ? "i" : "");
  if (const auto known = m_MatchResults.find(key); known != m_MatchResults.end())
    return known->second;
  bool found = false;
  // A refused generic counts: the words that write it report why.
  for (const GenericRecord& generic : generics)
    if (signalNameMatches(generic.m_Name, pattern) &&
        (!mayLeave || fateOf(generic, false).fate != Fate::LeftOut))
      found = true;
  m_MatchResults.emplace(key, found);
  return found;
}

// Valid only inside a port iteration. The pattern is one blank-free field, and anything after it
// other than blanks and '@' is a syntax error. The current port's name is then tested against each
// '|' alternative.
Flow Forge::doIfPort(const WordUse& use, bool isIfPort) {
  const std::string_view token = use.token;
  trace("doIfPort() called: token=%.*s|Condition=%d\n", static_cast<int>(token.size()),
        token.data(), isIfPort ? 1 : 0);
  if (inFailedBlock()) return addCondition(Condition::Failed, use.word);
  const PortRecord* port = use.port;
  if (port == nullptr) {
    reportError("@IFPORT and @IFNPORT may only occur inside an @ITERATE@ over ports.");
    return Flow::Stop;
  }
  std::string_view rest = token;
  nextField(rest, " \t");
  const std::optional<std::string_view> pattern = nextField(rest, " \t\r\n@");
  if (!pattern || rest.find_first_not_of(" \t\r\n@") != std::string_view::npos) {
    reportError(
        "Invalid syntax for @IFPORT or @IFNPORT directive, must be of the form:\n"
        "@IFPORT PATTERN@");
    return Flow::Stop;
  }
  if (hasEmptyAlternative(*pattern)) {
    reportError(
        "Invalid syntax for @IFPORT or @IFNPORT directive, an alternative is empty:\n"
        "@IFPORT PATTERN|PATTERN@");
    return Flow::Stop;
  }
  const bool matches = anyAlternativeMatches(port->m_Name, *pattern, !m_CaseSensitiveIf);
  return addCondition(matches == isIfPort ? Condition::Held : Condition::Failed, use.word);
}

namespace {

/// The kind names of @IFKIND over ports, in PortTypeKind's order.
constexpr std::string_view kKindNames[] = {"bit",   "vector", "integer",   "record",
                                           "array", "enum",   "interface", "other"};
/// The kind names of @IFKIND over generics, in GenericKind's order.
constexpr std::string_view kGenericKindNames[] = {"constant", "type", "package", "subprogram"};

/// The position of `name` in `names`, ignoring case.
template <size_t N>
std::optional<int> kindNamed(std::string_view name, const std::string_view (&names)[N]) {
  // The known names are lower case, so only the candidate is folded. The index returned is
  // compared with the kind's enum value, so the name tables must keep the enums' order.
  for (size_t i = 0; i < N; ++i) {
    const std::string_view known = names[i];
    if (name.size() != known.size()) continue;
    bool same = true;
    for (size_t c = 0; c < name.size() && same; ++c) same = asciiLower(name[c]) == known[c];
    if (same) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace

Flow Forge::doIfKind(const WordUse& use, bool isIfKind) {
  const std::string_view token = use.token;
  trace("doIfKind() called: token=%.*s|Condition=%d\n", static_cast<int>(token.size()),
        token.data(), isIfKind ? 1 : 0);
  if (inFailedBlock()) return addCondition(Condition::Failed, use.word);
  const PortRecord* port = use.port;
  // A current generic takes precedence over a port, so the generic kind names apply whenever both
  // are set.
  const bool overGeneric = m_CurrentGeneric != nullptr;
  if (port == nullptr && !overGeneric) {
    reportError("@IFKIND and @IFNKIND may only occur inside an @ITERATE@ over ports or generics.");
    return Flow::Stop;
  }
  std::string_view rest = token;
  nextField(rest, " \t");
  const std::optional<std::string_view> kinds = nextField(rest, " \t\r\n@");
  const int actual =
      overGeneric ? static_cast<int>(m_CurrentGeneric->m_Kind) : static_cast<int>(port->m_Kind);
  bool matches = false;
  bool valid = kinds.has_value() && rest.find_first_not_of(" \t\r\n@") == std::string_view::npos;
  // Every alternative must be a known kind name: one unknown name makes the whole directive
  // invalid even if an earlier one matched. A missing field starts the loop with valid already
  // false.
  for (std::string_view list = kinds.value_or(""); valid;) {
    const size_t bar = list.find('|');
    const std::optional<int> kind = overGeneric ? kindNamed(list.substr(0, bar), kGenericKindNames)
                                                : kindNamed(list.substr(0, bar), kKindNames);
    valid = kind.has_value();
    matches = matches || (valid && *kind == actual);
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar + 1);
  }
  if (!valid) {
    reportError(overGeneric
                    ? "Invalid syntax for @IFKIND or @IFNKIND directive, must be of the form:\n"
                      "@IFKIND KIND|KIND@ with KIND one of constant, type, package, subprogram "
                      "inside an @ITERATE@ over generics"
                    : "Invalid syntax for @IFKIND or @IFNKIND directive, must be of the form:\n"
                      "@IFKIND KIND|KIND@ with KIND one of bit, vector, integer, record, array, "
                      "enum, interface, other");
    return Flow::Stop;
  }
  return addCondition(matches == isIfKind ? Condition::Held : Condition::Failed, use.word);
}

Flow Forge::doIfDeclared(const WordUse& use, DeclaredPart part, bool negated) {
  const std::string_view word = use.word.text;
  trace("doIfDeclared() called: token=%.*s\n", static_cast<int>(word.size()), word.data());
  if (inFailedBlock()) return addCondition(Condition::Failed, use.word);
  const PortRecord* port = use.port;
  const bool asksDefault = part == DeclaredPart::Default;
  const bool asksUnpacked = part == DeclaredPart::Unpacked;
  bool present = false;
  // The branches are tried in order: field, translated type, translated default, generic default,
  // generic type or unpacked, then port. The first translated branch serves @IFTYPED@ for both
  // generics and ports.
  if (part == DeclaredPart::Field) {
    if (port == nullptr) {
      reportError("@IFFIELD@ and @IFNFIELD@ may only occur inside an @ITERATE@ over ports.");
      return Flow::Stop;
    }
    present = !port->m_Formal.empty();
  } else if (!asksDefault && !asksUnpacked && translating() &&
             (m_CurrentGeneric != nullptr || port != nullptr)) {
    present = !translatedTypeIsEmpty();
  } else if (asksDefault && translating() && m_CurrentGeneric != nullptr) {
    // Translated text declares the run's value as the default (@GENERIC_DEFAULT@).
    present = !m_CurrentGeneric->m_Default.empty() || !m_CurrentGeneric->m_Value.empty();
  } else if (asksDefault && m_CurrentGeneric != nullptr) {
    // A -g value is the declared default (@GENERIC_DEFAULT@).
    present = !m_CurrentGeneric->m_Default.empty() || m_CurrentGeneric->m_Overridden;
  } else if (m_CurrentGeneric != nullptr) {
    present = !(asksUnpacked ? m_CurrentGeneric->m_Unpacked : m_CurrentGeneric->m_Type).empty();
  } else if (port != nullptr) {
    // As @PORT_DEFAULT@ writes it: a translated template gets no default.
    present = asksDefault    ? !translating() && !port->m_Default.empty()
              : asksUnpacked ? !port->m_Unpacked.empty()
                             : !port->m_DeclaredType.empty();
  } else {
    reportError(asksDefault    ? "@IFDEFAULT@ and @IFNDEFAULT@ may only occur inside an "
                                 "@ITERATE@ over ports or generics."
                : asksUnpacked ? "@IFUNPACKED@ and @IFNUNPACKED@ may only occur inside an "
                                 "@ITERATE@ over ports or generics."
                               : "@IFTYPED@ and @IFNTYPED@ may only occur inside an @ITERATE@ "
                                 "over ports or generics.");
    return Flow::Stop;
  }
  return addCondition(present != negated ? Condition::Held : Condition::Failed, use.word);
}

Flow Forge::doIfZero(const WordUse& use, bool negated) {
  if (inFailedBlock()) return addCondition(Condition::Failed, use.word);
  // Allowed only in a port iteration with no generic current.
  if (use.port == nullptr || m_CurrentGeneric != nullptr)
    return refuseOutside(use.word, " over ports.");
  // Held when zeroValue gives text for the port in the design's language and the output language.
  const bool present = !zeroValue(*use.port, m_DataList->m_Language, m_OutputLanguage).empty();
  return addCondition(present != negated ? Condition::Held : Condition::Failed, use.word);
}

// The stack starts at index 1, so depth 0 means no open block. Each entry keeps the opener word
// and the template line for warnAboutOpenBlock.
Flow Forge::addCondition(Condition condition, const Word& opener) {
  trace("addCondition() called: condition=%d\n", static_cast<int>(condition));
  // Overflow is an error that stops the run rather than a dropped level.
  if (m_ConditionalDepth == kMaxConditionalDepth) {
    reportError("Maximum number of nested @IFHAS or @IFNHAS directives exceeded.");
    return Flow::Stop;
  }
  ++m_ConditionalDepth;
  m_Conditions[m_ConditionalDepth] = {condition, &opener, m_Reader.line()};
  return Flow::Continue;
}

void Forge::warnAboutOpenBlock() {
  if (m_ConditionalDepth == 0) return;
  // The outermost open block is named: from it on, the @ENDIF@s fall short.
  std::string warning = "template ";
  warning += m_TemplateName;
  warning += ": ";
  warning += directiveName(*m_Conditions[1].opener);
  warning += " at line ";
  warning += std::to_string(m_Conditions[1].line);
  // Blocks inside a failed one are failed too, so the innermost tells whether text was lost.
  warning += inFailedBlock() ? " is never closed; the rest of the template was dropped"
                             : " is never closed; the rest of the template was kept";
  m_Warnings.push_back(std::move(warning));
}

// Pops one level. An @ENDIF@ with nothing open stops the run.
Flow Forge::doEndIf() {
  trace("doEndIf() called: m_ConditionalDepth=%d\n", static_cast<int>(m_ConditionalDepth));
  if (m_ConditionalDepth == 0) {
    reportError("@ENDIF@ directive encountered without a matching @IFHAS or @IFNHAS.");
    return Flow::Stop;
  }
  --m_ConditionalDepth;
  return Flow::Continue;
}

// Each '?' in the pattern is replaced by the name's character at the same position, then the whole
// strings are compared. For "d?_in" on "d0_in", the resolved pattern is "d0_in" and they match. A
// '?' past the end of the name stays in place, so the lengths differ and nothing matches.
bool Forge::signalNameMatches(std::string_view name, std::string_view pattern) const {
  if (pattern == "*") return true;
  std::string resolved(pattern);
  const size_t common = name.size() < resolved.size() ? name.size() : resolved.size();
  for (size_t i = 0; i < common; ++i) {
    if (resolved[i] == '?') resolved[i] = name[i];
  }
  return compareBytes(name, resolved, !m_CaseSensitiveIf) == 0;
}
