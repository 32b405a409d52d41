// The index walk keeps only a little state per token: whether a statement may start here and
// the keyword of the previous identifier, which is enough to skip every kind of block
// correctly and to note the statements a header parse will revisit.
#include "scan/verilog/verilog_index.h"

#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"
#include "scan/verilog/verilog_keywords.h"
#include "scan/verilog/verilog_preprocessor.h"

namespace scan::verilog {

class IndexWalk {
 public:
  IndexWalk(DesignIndex& index, const std::string& library)
      : m_Index(index),
        m_Library(library),
        m_Pre(&index.m_Diagnostics, index.m_Macros, index.m_Sources) {}

  void run(const SourceBuffer& file) {
    m_Pre.start(file, 0, 0);
    topLevel();
  }

 private:
  // A token pushed back by unread is returned before any new one, and the preprocessor is asked to
  // release finished text only when a fresh token is about to be lexed.
  bool read(Token& token) {
    if (m_HasPending) {
      token = m_Pending;
      m_HasPending = false;
      return true;
    }
    m_Pre.releaseFinishedText();
    return m_Pre.next(token);
  }
  // Only one token can wait here, so a second unread before a read replaces the first. An End
  // token is never pushed back, so the next read goes to the preprocessor again.
  void unread(const Token& token) {
    if (token.kind == TokenKind::End) return;
    m_Pending = token;
    m_HasPending = true;
  }
  // Records the token's offset together with the macro log size and the count of open conditionals
  // at this moment of the walk, which is what a later restart from this token needs.
  Place placeOf(const Token& token) const {
    return {token.source, token.offset, m_Index.m_Macros.logSize(), m_Pre.openConditionals()};
  }
  // The statements of one macro use share its place, and the reader reads them all from
  // there: listed once, not once per statement (each reading expands the macro again).
  void addPlace(std::vector<Place>& places, const Token& token, bool import = false) const {
    // Only the last place is compared, so consecutive statements from one macro use merge.
    // holdsImport is OR-ed into that last place whether it was just pushed or reused, so a merged
    // place still says it holds an import if any of its statements is one.
    Place place = placeOf(token);
    if (places.empty() || places.back().source != place.source ||
        places.back().offset != place.offset)
      places.push_back(place);
    places.back().holdsImport |= import;
  }
  // A token with no source gets no diagnostic at all.
  void error(const Token& at, const std::string& text) {
    if (at.source) m_Index.m_Diagnostics.error(*at.source, at.offset, text);
  }

  void topLevel();
  void unit(UnitKind kind, Word end, const Token& keyword);
  bool body(size_t unit, Word end);
  bool skipBlock(Word open, const Token& start);
  void skipStatement();
  void skipLabel();
  void registerName(DesignIndex::NameMap& names, size_t unit, const Token& at);

  // Units, name maps and compilation-unit places are written straight into this index; m_Library
  // is a reference, so the caller's string must outlive the walk.
  DesignIndex& m_Index;
  const std::string& m_Library;
  Preprocessor m_Pre;
  // Meaningful only while m_HasPending is true.
  Token m_Pending;
  bool m_HasPending = false;
};

// The return after the switch covers values outside the four enumerators.
const char* unitKindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::Module:
      return "module";
    case UnitKind::Interface:
      return "interface";
    case UnitKind::Program:
      return "program";
    case UnitKind::Package:
      return "package";
  }
  return "module";
}

namespace {

// Names the closing word in "missing ..." messages; any closing word not listed here, such as a
// plain end, is reported as "end".
const char* wordName(Word word) {
  switch (word) {
    case Word::Endmodule:
      return "endmodule";
    case Word::Endinterface:
      return "endinterface";
    case Word::Endprogram:
      return "endprogram";
    case Word::Endpackage:
      return "endpackage";
    case Word::Endprimitive:
      return "endprimitive";
    case Word::Endclass:
      return "endclass";
    case Word::Endchecker:
      return "endchecker";
    case Word::Endconfig:
      return "endconfig";
    case Word::Endfunction:
      return "endfunction";
    case Word::Endtask:
      return "endtask";
    case Word::Endclocking:
      return "endclocking";
    case Word::Endgroup:
      return "endgroup";
    case Word::Endproperty:
      return "endproperty";
    case Word::Endsequence:
      return "endsequence";
    case Word::Endspecify:
      return "endspecify";
    default:
      return "end";
  }
}

// Bodies are read in coarse mode; the unit headers and the top level are not.
class CoarseScope {
 public:
  // Restores the earlier coarse setting on every return path, including the early returns of body
  // and skipBlock. A skipBlock nested in body therefore hands the body's setting back when it
  // returns.
  explicit CoarseScope(Preprocessor& pre) : m_Pre(pre), m_Was(pre.coarse()) { pre.setCoarse(true); }
  ~CoarseScope() { m_Pre.setCoarse(m_Was); }

 private:
  Preprocessor& m_Pre;
  bool m_Was;
};

// Seeing one of these inside a body or a skipped block means that the body or block ran past its
// end, so it is treated as unterminated.
bool startsNewUnit(Word word) {
  return word == Word::Module || word == Word::Macromodule || word == Word::Package;
}

// Statements whose place a header parse may need.
bool isDeclaration(Word word) {
  // Function is included so that a function in a unit body has its place noted before skipBlock
  // passes over its body.
  switch (word) {
    case Word::Input:
    case Word::Output:
    case Word::Inout:
    case Word::Ref:
    case Word::Parameter:
    case Word::Localparam:
    case Word::Typedef:
    case Word::Import:
    case Word::NetKind:
    case Word::VariableType:
    case Word::AtomType:
    case Word::RealType:
    case Word::Var:
    case Word::Function:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Consumes tokens up to and including the next ';'; at the end of the text it stops without
// finding one.
void IndexWalk::skipStatement() {
  Token token;
  while (read(token))
    if (token.isSymbol(";")) return;
}

void IndexWalk::skipLabel() {
  // Labels are no keywords, so coarse lexing would pass over them: `end B: assert` would
  // look like `end : assert`.
  bool coarse = m_Pre.coarse();
  m_Pre.setCoarse(false);
  Token token;
  // For `end : B`, both ':' and B are consumed. For `end ;`, the ';' is pushed back. For `end :
  // 5`, the 5 is pushed back but the ':' stays consumed.
  if (read(token)) {
    if (!token.isSymbol(":"))
      unread(token);
    else if (read(token) && token.kind != TokenKind::Identifier)
      unread(token);
  }
  m_Pre.setCoarse(coarse);
}

// Depth counts only nested openers of the same word: `function f; function g; endfunction
// endfunction` reaches zero at the second endfunction. Returns false when the text ends, or when
// endmodule or a new unit keyword appears first; that keyword is pushed back for the caller to
// handle.
bool IndexWalk::skipBlock(Word open, const Token& start) {
  CoarseScope coarse(m_Pre);
  Word close = closingWord(open);
  size_t depth = 1;
  Token token;
  while (read(token)) {
    // Symbols, strings and numbers can never open or close a block, so only identifiers are
    // classified.
    if (token.kind != TokenKind::Identifier) continue;
    Word word = classify(token.text);
    if (word == close) {
      if (--depth == 0) {
        skipLabel();
        return true;
      }
    } else if (word == open) {
      ++depth;
    } else if (word == Word::Endmodule || startsNewUnit(word)) {
      error(start, std::string("missing ") + wordName(close) + " for this block");
      unread(token);
      return false;
    }
  }
  error(start, std::string("missing ") + wordName(close) + " for this block");
  return false;
}

// The first unit registered under a name keeps it, since emplace does not overwrite. A later
// duplicate still stays in m_Units and only draws a warning; `where` stays empty when the first
// unit has no source.
void IndexWalk::registerName(DesignIndex::NameMap& names, size_t unit, const Token& at) {
  const UnitRecord& record = m_Index.m_Units[unit];
  auto [it, inserted] = names.emplace(record.name, unit);
  if (inserted) return;
  const UnitRecord& first = m_Index.m_Units[it->second];
  std::string where;
  if (first.start.source) {
    where = first.start.source->path() + ":" +
            std::to_string(first.start.source->locate(first.start.offset).line);
  }
  if (at.source)
    m_Index.m_Diagnostics.warning(*at.source, at.offset,
                                  std::string(unitKindName(record.kind)) + " '" + record.name +
                                      "' is already declared at " + where +
                                      "; the first declaration is used");
}

void IndexWalk::unit(UnitKind kind, Word end, const Token& keyword) {
  UnitRecord record;
  record.kind = kind;
  record.library = m_Library;
  record.start = placeOf(keyword);
  // Counts the compilation-unit places recorded before this keyword.
  record.unitScopeBefore = m_Index.m_UnitScope.size();
  Token name;
  bool named = read(name);
  // Passes over one lifetime word, as in `module automatic m`.
  if (named && name.kind == TokenKind::Identifier &&
      (classify(name.text) == Word::Static || classify(name.text) == Word::Automatic))
    named = read(name);
  // A unit without a name is still recorded and its body still walked, but it is not registered.
  // The token read in place of the name is pushed back so the body sees it.
  if (!named || name.kind != TokenKind::Identifier) {
    error(keyword, std::string("expected a name after '") + unitKindName(kind) + "'");
    if (named) unread(name);
  } else {
    record.name.assign(name.text);
  }
  // Packages and interfaces may be needed by the unit the run reads; other units are not.
  bool unneeded = !m_Index.m_Wanted.empty() && !record.name.empty() &&
                  record.name != m_Index.m_Wanted &&
                  (kind == UnitKind::Module || kind == UnitKind::Program);
  size_t index = m_Index.m_Units.size();
  // The record is added before the body is walked. Because m_Units is a deque, index and
  // references to it stay valid while the body runs.
  m_Index.m_Units.push_back(std::move(record));
  if (!m_Index.m_Units[index].name.empty())
    registerName(kind == UnitKind::Package ? m_Index.m_Packages : m_Index.m_Designs, index, name);
  // Error downgrading lasts only for this body, and afterwards it is reset to false rather than to
  // any earlier setting.
  m_Index.m_Diagnostics.setErrorsAreWarnings(unneeded);
  if (!body(index, end))
    error(keyword, std::string("missing ") + wordName(end) + " for " + unitKindName(kind) + " '" +
                       m_Index.m_Units[index].name + "'");
  m_Index.m_Diagnostics.setErrorsAreWarnings(false);
}

// Returns true at the unit's own end word, after consuming its label. Returns false when endmodule
// or a new unit keyword is met (it is pushed back for topLevel), when a skipped block is
// unterminated, or when the text ends.
bool IndexWalk::body(size_t unit, Word end) {
  CoarseScope coarse(m_Pre);
  // An interface's modports and the signals declared with a user type make the flat form of a
  // port that names it; coarse lexing would pass over the names such statements begin with.
  const bool interface = m_Index.m_Units[unit].kind == UnitKind::Interface;
  if (interface) m_Pre.setCoarse(false);
  // Starts false: the header tokens after the unit name are not body statements. It becomes true
  // after each ';' and after each skipped block.
  bool statementStart = false;
  // Set by `import "DPI-C"` or `export "DPI-C"`. Identifiers keep it set, so in `import "DPI-C"
  // context function f(...)` the function is known as a prototype without a body.
  bool afterDpi = false;
  Word previous = Word::None;
  Token token;
  while (read(token)) {
    // Only the first token of a statement sees atStart.
    bool atStart = statementStart;
    statementStart = false;
    if (token.kind != TokenKind::Identifier) {
      if (token.isSymbol(";")) statementStart = true;
      if (token.kind != TokenKind::String) afterDpi = false;
      previous = Word::None;
      continue;
    }
    Word word = classify(token.text);
    if (word == Word::None) {
      // In an interface, an unknown identifier starting a statement is taken as a user type name,
      // so a signal declaration's place is kept.
      if (atStart && interface) addPlace(m_Index.m_Units[unit].declarations, token);
      previous = word;
      continue;
    }
    if (atStart && interface && word == Word::Modport)
      addPlace(m_Index.m_Units[unit].declarations, token);
    if (word == end) {
      skipLabel();
      return true;
    }
    if (startsNewUnit(word) || word == Word::Endmodule) {
      unread(token);
      return false;
    }
    // The place is noted before any skip, so a function's place points at its keyword.
    if (atStart && isDeclaration(word)) addPlace(m_Index.m_Units[unit].declarations, token);
    switch (word) {
      case Word::Function:
      case Word::Task:
        // An extern or DPI prototype has no endfunction, and skipping it as a block would swallow
        // the text up to a later one.
        if (!afterDpi && previous != Word::Extern && !skipBlock(word, token)) return false;
        statementStart = true;
        break;
      case Word::Class:
        // `typedef class c;` is a forward declaration with no body.
        if (previous != Word::Typedef && !skipBlock(word, token)) return false;
        statementStart = true;
        break;
      case Word::Covergroup:
      case Word::Property:
      case Word::Sequence:
      case Word::Checker:
        // These words are only skipped as blocks at a statement start. Elsewhere, as in `assert
        // property (p)`, they open nothing, and statementStart stays false.
        if (atStart && !skipBlock(word, token)) return false;
        statementStart = atStart;
        break;
      case Word::Specify:
        if (!skipBlock(word, token)) return false;
        statementStart = true;
        break;
      case Word::Clocking: {
        Token next;
        // `clocking cb @(...)` reads cb and then '@'. For `clocking @(...)` the first read already
        // yields '@'. For `default clocking cb;`, cb is consumed and the ';' is pushed back.
        if (read(next) && next.kind == TokenKind::Identifier && read(next)) {
        }
        if (next.isSymbol("@")) {
          if (!skipBlock(word, token)) return false;
          statementStart = true;
        } else {
          unread(next);
        }
        break;
      }
      case Word::Import:
      case Word::Export: {
        Token next;
        if (read(next)) {
          if (next.kind == TokenKind::String)
            afterDpi = true;
          else
            unread(next);
        }
        break;
      }
      // These closing words are followed by an optional label, which is consumed so that it is not
      // taken as the first identifier of the next statement.
      case Word::OtherEnd:
      case Word::Endcase:
      case Word::Endfunction:
      case Word::Endtask:
      case Word::Generate:
        skipLabel();
        statementStart = true;
        break;
      default:
        break;
    }
    // Import and export leave `previous` as the word before them.
    if (word != Word::Import && word != Word::Export) previous = word;
  }
  return false;
}

void IndexWalk::topLevel() {
  // Starts true: the first token of a file begins a statement.
  bool statementStart = true;
  bool afterDpi = false;
  Word previous = Word::None;
  Token token;
  while (read(token)) {
    bool atStart = statementStart;
    statementStart = false;
    if (token.kind != TokenKind::Identifier) {
      if (token.isSymbol(";")) statementStart = true;
      if (token.kind != TokenKind::String) afterDpi = false;
      previous = Word::None;
      continue;
    }
    Word word = classify(token.text);
    switch (word) {
      case Word::Module:
      case Word::Macromodule:
        unit(UnitKind::Module, Word::Endmodule, token);
        statementStart = true;
        break;
      case Word::Interface: {
        Token next;
        // `interface class` is skipped as a class block; any other interface keyword starts an
        // interface unit.
        if (read(next) && next.kind == TokenKind::Identifier &&
            classify(next.text) == Word::Class) {
          skipBlock(Word::Class, next);
        } else {
          unread(next);
          unit(UnitKind::Interface, Word::Endinterface, token);
        }
        statementStart = true;
        break;
      }
      case Word::Program:
        unit(UnitKind::Program, Word::Endprogram, token);
        statementStart = true;
        break;
      case Word::Package:
        unit(UnitKind::Package, Word::Endpackage, token);
        statementStart = true;
        break;
      case Word::Class:
        if (previous != Word::Typedef) skipBlock(word, token);
        statementStart = true;
        break;
      case Word::Primitive:
      case Word::Checker:
      case Word::Config:
      case Word::Task:
        // Results are ignored here: on a missing end, skipBlock pushes back the unit keyword it
        // stopped at, and this loop reads it next.
        skipBlock(word, token);
        statementStart = true;
        break;
      case Word::Function:
        // A DPI or extern function prototype gets neither a place nor a skip.
        if (afterDpi || previous == Word::Extern) break;
        addPlace(m_Index.m_UnitScope, token);
        skipBlock(word, token);
        statementStart = true;
        break;
      case Word::Extern:
      case Word::Library:
        // Extern prototypes and library statements are passed over up to their ';'.
        skipStatement();
        statementStart = true;
        break;
      case Word::Import:
      case Word::Export: {
        Token next;
        if (read(next) && next.kind == TokenKind::String) {
          afterDpi = true;
        } else {
          unread(next);
          // Only an import at a statement start is a package import and is flagged holdsImport; an
          // export without a string is just passed over.
          if (word == Word::Import && atStart) addPlace(m_Index.m_UnitScope, token, true);
        }
        break;
      }
      case Word::Parameter:
      case Word::Localparam:
      case Word::Typedef:
        if (atStart) addPlace(m_Index.m_UnitScope, token);
        break;
      default:
        break;
    }
    if (word != Word::Import && word != Word::Export) previous = word;
  }
}

DesignIndex::DesignIndex(Diagnostics& diagnostics, MacroTable& macros, SourceStore& sources)
    : m_Diagnostics(diagnostics), m_Macros(macros), m_Sources(sources) {}

// Each file gets a fresh walk, so no pending token or statement state carries over, while the
// shared macro table does.
void DesignIndex::indexFile(const SourceBuffer& file, const std::string& library) {
  IndexWalk walk(*this, library);
  walk.run(file);
}

// Returns the first unit registered under the name. The pointer points into a deque, so indexing
// more files does not move it.
const UnitRecord* DesignIndex::find(std::string_view name) const {
  auto it = m_Designs.find(name);
  return it == m_Designs.end() ? nullptr : &m_Units[it->second];
}

const UnitRecord* DesignIndex::findPackage(std::string_view name) const {
  auto it = m_Packages.find(name);
  return it == m_Packages.end() ? nullptr : &m_Units[it->second];
}

}  // namespace scan::verilog
