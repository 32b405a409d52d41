// The sweep recognizes a design unit by its keyword at the start of a statement (after a
// semicolon or at the top of the file); a keyword anywhere else belongs to a body. Every
// `end` closes what came before, so the use clauses kept for a unit are exactly those
// between the previous unit's end and its own keyword.
#include "scan/vhdl/vhdl_index.h"

#include <algorithm>

#include "pinforge/ascii.h"
#include "pinforge/vhdl_reserved.h"
#include "scan/common/diagnostics.h"
#include "scan/vhdl/vhdl_lexer.h"
#include "scan/vhdl/vhdl_parser.h"

namespace scan::vhdl {
namespace {

const char* kindWord(UnitKind kind) {
  switch (kind) {
    case UnitKind::Entity:
      return "entity";
    case UnitKind::Architecture:
      return "architecture";
    case UnitKind::Package:
      return "package";
    case UnitKind::PackageBody:
      return "package body";
    case UnitKind::PackageInstance:
      return "package";
    case UnitKind::Configuration:
      return "configuration";
    case UnitKind::Context:
      return "context";
  }
  return "unit";
}

// The words the sweep acts on where a statement starts; a unit keyword also says its kind.
enum class StatementWord : uint8_t { Other, End, Use, Library, Unit };

StatementWord unitWord(UnitKind kind, UnitKind& unit) {
  unit = kind;
  return StatementWord::Unit;
}

// Most statements start with a name or a word the sweep passes over: the length and the first
// letter rule them out before any comparison of the whole word.
StatementWord statementWord(std::string_view w, UnitKind& unit) {
  const char first = asciiLower(w.empty() ? '\0' : w[0]);
  switch (w.size()) {
    case 3:
      if (first == 'e' && isKeyword(w, "end")) return StatementWord::End;
      if (first == 'u' && isKeyword(w, "use")) return StatementWord::Use;
      break;
    case 6:
      if (first == 'e' && isKeyword(w, "entity")) return unitWord(UnitKind::Entity, unit);
      break;
    case 7:
      if (first == 'l' && isKeyword(w, "library")) return StatementWord::Library;
      if (first == 'p' && isKeyword(w, "package")) return unitWord(UnitKind::Package, unit);
      if (first == 'c' && isKeyword(w, "context")) return unitWord(UnitKind::Context, unit);
      break;
    case 12:
      if (first == 'a' && isKeyword(w, "architecture"))
        return unitWord(UnitKind::Architecture, unit);
      break;
    case 13:
      if (first == 'c' && isKeyword(w, "configuration"))
        return unitWord(UnitKind::Configuration, unit);
      break;
    default:
      break;
  }
  return StatementWord::Other;
}

// Whether the sweep acts on a statement that starts with `w`; the lexer passes over the others.
bool actsOn(std::string_view w) {
  UnitKind unit = UnitKind::Entity;
  return statementWord(w, unit) != StatementWord::Other;
}

bool isNameToken(const Token& t) {
  return t.kind == TokenKind::Extended ||
         (t.kind == TokenKind::Identifier && !isVhdlReservedWord(t.text));
}

// Reads the tokens of one file; the unit keywords are handled here.
class Sweep {
 public:
  Sweep(const SourceBuffer& source, Diagnostics& diagnostics)
      : m_Source(source), m_Lexer(source.text()), m_Diagnostics(diagnostics) {}

  template <typename OnUnit>
  void run(OnUnit onUnit);

 private:
  Token next() {
    Token t;
    m_Lexer.next(t);
    while (t.kind == TokenKind::Invalid) {
      lexicalError(t);
      m_Lexer.next(t);
    }
    return t;
  }
  // Every lexical error is reported: one leaves the tokens after it intact, so it is never an
  // echo of another. A syntax error after it in the unit may be, and is not.
  void lexicalError(const Token& t) {
    m_Diagnostics.error(m_Source, t.offset, t.error);
    m_ErrorInUnit = true;
  }
  void syntaxError(const Token& at, std::string_view text) {
    if (!m_ErrorInUnit) m_Diagnostics.error(m_Source, at.offset, text);
    m_ErrorInUnit = true;
  }
  // `a.b.c {, a.b.c} ;` into the pending clauses; returns the semicolon.
  Token readUseList(bool context);
  // `entity name is`, `package [body] name is [new]`, `architecture a of e is`...: registers
  // the unit and returns the first token after its header.
  template <typename OnUnit>
  Token readUnitHeader(Token keyword, UnitKind kind, OnUnit& onUnit);

  // A fresh clause at the end of the pending ones.
  UseClause& addClause(bool context);
  // The pending clauses as a list, shared with the previous unit when they are the same.
  UseList takePending();

  const SourceBuffer& m_Source;
  Lexer m_Lexer;
  Diagnostics& m_Diagnostics;
  bool m_ErrorInUnit = false;
  // The first m_PendingCount clauses are pending; the objects are kept for the next unit's
  // clauses, so that a netlist's repeated context clauses allocate nothing.
  std::vector<UseClause> m_Pending;
  size_t m_PendingCount = 0;
  UseList m_LastUses;
};

UseClause& Sweep::addClause(bool context) {
  if (m_PendingCount == m_Pending.size()) m_Pending.emplace_back().names.reserve(3);
  UseClause& clause = m_Pending[m_PendingCount++];
  clause.names.clear();
  clause.context = context;
  return clause;
}

UseList Sweep::takePending() {
  const auto begin = m_Pending.begin();
  const auto end = begin + static_cast<ptrdiff_t>(m_PendingCount);
  m_PendingCount = 0;
  if (begin == end) return nullptr;
  if (m_LastUses == nullptr || !std::equal(begin, end, m_LastUses->begin(), m_LastUses->end()))
    m_LastUses = std::make_shared<const std::vector<UseClause>>(begin, end);
  return m_LastUses;
}

Token Sweep::readUseList(bool context) {
  Token t = next();
  for (;;) {
    UseClause& clause = addClause(context);
    while (isNameToken(t) || t.isKeyword("all")) {
      clause.names.push_back(normalizeName(t.text));
      t = next();
      if (!t.is('.')) break;
      t = next();
    }
    if (clause.names.empty()) {
      --m_PendingCount;
      syntaxError(t, "expected a selected name in the clause");
      return t;
    }
    if (!t.is(',')) break;
    t = next();
  }
  if (!t.is(';')) syntaxError(t, "expected ';' after the clause");
  return t;
}

template <typename OnUnit>
void Sweep::run(OnUnit onUnit) {
  Token t;
  for (;;) {
    m_Lexer.nextAtStatementStart(t, &actsOn);
    if (t.kind == TokenKind::End) return;
    if (t.kind == TokenKind::Invalid) {
      lexicalError(t);
      continue;
    }
    if (t.kind != TokenKind::Identifier) continue;
    UnitKind unit = UnitKind::Entity;
    const StatementWord word = statementWord(t.text, unit);
    if (word == StatementWord::Other) continue;
    if (word == StatementWord::End) {
      m_PendingCount = 0;
      continue;
    }
    // The rest reads whole tokens; `t` ends as the first token not consumed, which the fast
    // path reads again.
    if (word == StatementWord::Use) {
      t = readUseList(false);
    } else if (word == StatementWord::Library) {
      while (t.kind != TokenKind::End && !t.is(';')) t = next();
    } else {
      t = readUnitHeader(t, unit, onUnit);
    }
    m_Lexer.seek(t.offset, false);
  }
}

template <typename OnUnit>
Token Sweep::readUnitHeader(Token keyword, UnitKind kind, OnUnit& onUnit) {
  m_ErrorInUnit = false;
  Token t = next();
  if (kind == UnitKind::Package && t.isKeyword("body")) {
    kind = UnitKind::PackageBody;
    t = next();
  }
  if (!isNameToken(t)) {
    syntaxError(t, std::string("expected a name after '") + kindWord(kind) + "'");
    m_PendingCount = 0;
    return t;
  }
  Token name = t;
  t = next();
  if (kind == UnitKind::Context && !t.isKeyword("is")) {
    // A context reference in a context clause, not a declaration.
    m_Lexer.seek(name.offset, false);
    return readUseList(true);
  }
  if (kind == UnitKind::Architecture || kind == UnitKind::Configuration) {
    if (!t.isKeyword("of")) {
      syntaxError(t, "expected 'of'");
      m_PendingCount = 0;
      return t;
    }
    t = next();
    if (isNameToken(t)) t = next();
  }
  if (!t.isKeyword("is")) {
    syntaxError(t, "expected 'is'");
    m_PendingCount = 0;
    return t;
  }
  t = next();
  if (kind == UnitKind::Package && t.isKeyword("new")) kind = UnitKind::PackageInstance;
  UnitRecord unit;
  unit.kind = kind;
  unit.name = normalizeName(name.text);
  unit.offset = keyword.offset;
  unit.uses = takePending();
  onUnit(std::move(unit), name.offset);
  return t;
}

// Package instances share the namespace of packages.
UnitKind keyKind(UnitKind kind) {
  return kind == UnitKind::PackageInstance ? UnitKind::Package : kind;
}

}  // namespace

void DesignIndex::addLibrary(std::string_view library) {
  std::string name = normalizeName(library);
  if (std::find(m_Libraries.begin(), m_Libraries.end(), name) == m_Libraries.end())
    m_Libraries.push_back(std::move(name));
}

void DesignIndex::addSource(std::unique_ptr<SourceBuffer> source, std::string_view library) {
  addLibrary(library);
  std::string lib = normalizeName(library);
  uint32_t file = static_cast<uint32_t>(m_Sources.size());
  m_Sources.push_back(std::move(source));
  const SourceBuffer& buffer = *m_Sources.back();
  Sweep sweep(buffer, m_Diagnostics);
  sweep.run([&](UnitRecord unit, size_t nameOffset) {
    unit.library = lib;
    unit.file = file;
    registerUnit(std::move(unit), nameOffset, buffer);
  });
}

void DesignIndex::registerUnit(UnitRecord unit, size_t nameOffset, const SourceBuffer& source) {
  // Netlists hold tens of thousands of units: the list of units met keeps no use clauses.
  if (unit.kind == UnitKind::Architecture || unit.kind == UnitKind::Configuration) {
    unit.uses = {};
    m_Met.push_back(std::move(unit));
    return;
  }
  m_Met.push_back({unit.kind, unit.name, unit.library, unit.file, unit.offset, {}});
  // Kept first, so that the key can view the kept record's names; one probe of the table
  // then both looks for an earlier definition and registers this one.
  const UnitRecord& kept = m_Units.emplace_back(std::move(unit));
  const size_t number = m_Units.size() - 1;
  const size_t earlier = m_ByKey.insert(
      keyHash(kept.kind, kept.library, kept.name), number,
      [&](size_t other) { return hasKey(other, kept.kind, kept.library, kept.name); });
  if (earlier == number) return;
  const UnitRecord& first = m_Units[earlier];
  LineColumn where = m_Sources[first.file]->locate(first.offset);
  m_Diagnostics.warning(source, nameOffset,
                        std::string(kindWord(kept.kind)) + " '" + kept.name +
                            "' is already defined in library '" + kept.library + "' at " +
                            m_Sources[first.file]->path() + ":" + std::to_string(where.line) +
                            "; this definition is ignored");
  m_Units.pop_back();
}

const UnitRecord* DesignIndex::find(UnitKind kind, std::string_view library,
                                    std::string_view name) const {
  const size_t number = m_ByKey.find(keyHash(kind, library, name), [&](size_t other) {
    return hasKey(other, kind, library, name);
  });
  return number == RecordTable::npos ? nullptr : &m_Units[number];
}

size_t DesignIndex::keyHash(UnitKind kind, std::string_view library, std::string_view name) {
  const std::hash<std::string_view> hash;
  return hash(name) * 31 + hash(library) + static_cast<size_t>(keyKind(kind));
}

bool DesignIndex::hasKey(size_t number, UnitKind kind, std::string_view library,
                         std::string_view name) const {
  const UnitRecord& unit = m_Units[number];
  return unit.name == name && unit.library == library && keyKind(unit.kind) == keyKind(kind);
}

}  // namespace scan::vhdl
