// Each recorded place is read with a fresh token stream over a preprocessor whose macro table
// is moved forward through the compilation unit's log, so a body that defines macros sees
// them exactly as the index pass did.
#include "scan/verilog/verilog_unit.h"

#include "pinforge/scan.h"
#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"
#include "scan/verilog/verilog_interface.h"
#include "scan/verilog/verilog_parser.h"
#include "scan/verilog/verilog_preprocessor.h"
#include "scan/verilog/verilog_text.h"
#include "scan/verilog/verilog_unit_items.h"

namespace scan::verilog {

// Rereads a unit's recorded places on demand: the header once, then each body declaration,
// interface item or scope item the index pass noted. Session keeps one private macro table and one
// preprocessor for a whole read, moving the table along the macro log to each place before a fresh
// token stream and parser start there. readUnit first reads the header, then collects the signal
// names a non-ANSI header lists, so that body declarations of those names can give the ports their
// types. Errors in the header and in port declarations are counted into headerErrors. readValue
// parses a command-line value against the macro table as it stands at the end of the log.
class UnitReader::Session {
 public:
  // m_Table is declared before m_Pre, so it exists when the preprocessor takes a reference to it.
  // The preprocessor gets no diagnostics sink: lexical errors met again while rereading are only
  // counted, through quietErrors().
  Session(UnitReader& reader) : m_Reader(reader), m_Pre(nullptr, m_Table, reader.m_Sources) {}

  /// Reads the statements at `place` with `read` (called once per statement), their
  /// expressions into `arena`.
  template <typename Read>
  void readAt(const Place& place, ExprArena& arena, Read read) {
    // This must run before the stream is built, so the preprocessor restarts at the place with the
    // macros as they stood there.
    moveTo(place);
    TokenStream tokens(m_Pre);
    tokens.setItemStart(place.source, place.offset);
    Parser parser(tokens, arena);
    // The loop is capped at 100000 statements at one place.
    for (int guard = 0; guard < 100000; ++guard) {
      size_t before = tokens.taken();
      read(parser);
      // Tokens of one macro use share its place: go on while they are read, not beyond.
      if (tokens.taken() == before) break;
      const Token& next = tokens.peek();
      // Each statement expanded from one macro use carries that use's offset. For example, a macro
      // giving two parameter declarations yields two rounds here, and the loop stops at the first
      // token placed elsewhere.
      if (next.kind == TokenKind::End || next.source != place.source || next.offset != place.offset)
        break;
      // Any failure was already passed to report() by `read`, so the next statement starts clean.
      parser.clearError();
    }
  }

  void report(const Parser& parser) {
    if (!parser.failed()) return;
    ++m_Reported;
    parser.error().reportTo(m_Reader.m_Diagnostics);
  }

  /// Errors reported so far, plus the lexical ones met again while rereading quietly.
  size_t errors() const { return m_Reported + m_Pre.quietErrors(); }

 private:
  void moveTo(const Place& place) {
    // The table cannot be wound back, so going backwards rebuilds it from the log. Going forward
    // applies only the new entries: from position 10 to 25 that is 15 entries, but a later place
    // at 5 replays from the start.
    if (place.macroLog < m_Position) {
      m_Table = m_Reader.m_Macros.replay(place.macroLog);
    } else {
      m_Table.advance(m_Reader.m_Macros, m_Position, place.macroLog);
    }
    m_Position = place.macroLog;
    m_Pre.start(*place.source, place.offset, place.openConditionals);
  }

  UnitReader& m_Reader;
  MacroTable m_Table;
  size_t m_Position = 0;
  size_t m_Reported = 0;
  Preprocessor m_Pre;
};

namespace {

// This decides the header style from its first token: a direction, `interface`, a type keyword, a
// packed `[` or a known user type means ANSI. So `(input a)` is read as ANSI and `(a, b)` as a
// non-ANSI list.
bool startsAnsiPort(Parser& parser) {
  TokenStream& tokens = parser.tokens();
  switch (tokens.peekWord()) {
    case Word::Input:
    case Word::Output:
    case Word::Inout:
    case Word::Ref:
    case Word::Interface:
      return true;
    default:
      return isTypeWord(tokens.peekWord()) || tokens.peek().isSymbol("[") || parser.userTypeAt(0);
  }
}

void readAnsiPorts(Parser& parser, UnitModel& model) {
  TokenStream& tokens = parser.tokens();
  const PortDeclaration* previous = nullptr;
  for (;;) {
    PortDeclaration port;
    int direction = directionOf(tokens.peekWord());
    if (direction) tokens.take();
    bool hasType = false;
    Token typeStart = tokens.peek();
    if (tokens.acceptWord(Word::Interface)) {
      port.type.base = TypeSpec::Base::Named;
      port.type.isInterface = true;
      port.type.written = "interface";
      port.type.name = "interface";
      // This reads `interface.mp`, where the name after the dot is kept as the modport.
      if (tokens.acceptSymbol(".") && tokens.peek().kind == TokenKind::Identifier)
        port.type.modport.assign(tokens.take().text);
      hasType = true;
    } else {
      hasType = parser.parseDataType(port.type);
    }
    if (parser.failed()) return;
    const Token& name = tokens.peek();
    // A keyword in the name's place, as in a header cut short, is not taken as a port name.
    if (name.kind != TokenKind::Identifier || classify(name.text) != Word::None) {
      parser.fail("expected a port name");
      return;
    }
    if (hasType) {
      // This is the type as written. When that text is empty, as after a macro, the parsed
      // spelling is used instead.
      port.typeText = tokens.written(typeStart, name);
      if (port.typeText.empty()) port.typeText = port.type.written;
    }
    port.name.assign(name.text);
    port.source = name.source;
    port.offset = name.offset;
    tokens.take();
    Token dimsStart = tokens.peek();
    parser.parseDimensions(port.unpackedDims);
    port.unpacked = !port.unpackedDims.empty();
    if (port.unpacked) port.unpackedText = tokens.written(dimsStart, tokens.peek());
    if (tokens.acceptSymbol("=")) {
      Token valueStart = tokens.peek();
      if (parser.parseExpression() == kNoExpr) return;
      port.defaultText = tokens.written(valueStart, tokens.peek());
    }
    // A header cut short keeps no half-read name such as `outpu`.
    if (!tokens.peek().isSymbol(",") && !tokens.peek().isSymbol(")")) {
      // This records the failure against the header; the port is not added.
      parser.expectSymbol(")");
      return;
    }
    if (port.type.isInterface) {
      port.direction = ScanPort::InterfacePort;
    } else if (direction) {
      port.direction = direction;
    } else if (!hasType && previous) {
      port.direction = previous->direction;
      port.type = previous->type;
      port.typeText = previous->typeText;
      port.maybeInterface = previous->maybeInterface;
    } else {
      // A port with a type but no direction takes the previous port's direction, and the first
      // such port is inout. An unscoped named type without packed dimensions, such as `bus_if b`,
      // may name an interface.
      port.direction = previous ? previous->direction : ScanPort::Inout;
      port.maybeInterface = port.type.base == TypeSpec::Base::Named && port.type.scope.empty() &&
                            port.type.packed.empty();
    }
    model.ports.push_back(std::move(port));
    // This pointer into model.ports is only read before the next push_back, so reallocation never
    // leaves it dangling.
    previous = &model.ports.back();
    if (!tokens.acceptSymbol(",")) return;
  }
}

// This reads `name`, `name[i]`, `name[l:r]`, `name[b+:w]` or `name[b-:w]`; op and right stay unset
// for a single index.
bool readPortMember(Parser& parser, PortReference::Member& member) {
  TokenStream& tokens = parser.tokens();
  if (tokens.peek().kind != TokenKind::Identifier) {
    parser.fail("expected a port name");
    return false;
  }
  member.signal.assign(tokens.take().text);
  if (!tokens.acceptSymbol("[")) return true;
  member.left = parser.parseExpression();
  if (member.left == kNoExpr) return false;
  const Token& sep = tokens.peek();
  if (sep.isSymbol(":") || sep.isSymbol("+:") || sep.isSymbol("-:")) {
    member.op = operatorOf(tokens.take().text);
    member.right = parser.parseExpression();
    if (member.right == kNoExpr) return false;
  }
  return parser.expectSymbol("]");
}

bool readPortExpression(Parser& parser, PortReference& ref) {
  TokenStream& tokens = parser.tokens();
  if (tokens.acceptSymbol("{")) {
    do {
      PortReference::Member member;
      if (!readPortMember(parser, member)) return false;
      ref.members.push_back(std::move(member));
    } while (tokens.acceptSymbol(","));
    return parser.expectSymbol("}");
  }
  PortReference::Member member;
  if (!readPortMember(parser, member)) return false;
  ref.members.push_back(std::move(member));
  return true;
}

// Empty entries, as in `(a,,b)`, are skipped. `.n()` gives a named entry without members.
void readNonAnsiList(Parser& parser, UnitModel& model) {
  TokenStream& tokens = parser.tokens();
  for (;;) {
    if (tokens.peek().isSymbol(",")) {
      tokens.take();
      continue;
    }
    if (tokens.peek().isSymbol(")")) return;
    PortReference ref;
    const Token at = tokens.peek();
    ref.source = at.source;
    ref.offset = at.offset;
    if (tokens.acceptSymbol(".")) {
      if (tokens.peek().kind != TokenKind::Identifier) {
        parser.fail("expected a port name after '.'");
        return;
      }
      ref.name.assign(tokens.take().text);
      if (!parser.expectSymbol("(")) return;
      if (!tokens.peek().isSymbol(")") && !readPortExpression(parser, ref)) return;
      if (!parser.expectSymbol(")")) return;
    } else {
      bool concatenation = tokens.peek().isSymbol("{");
      if (!readPortExpression(parser, ref)) return;
      // A plain reference such as `d[3:0]` is named by its signal, d. A bare concatenation stays
      // unnamed.
      if (!concatenation) ref.name = ref.members[0].signal;
    }
    ref.text = tokens.written(at, tokens.peek());
    if (!tokens.peek().isSymbol(",") && !tokens.peek().isSymbol(")")) {
      parser.expectSymbol(")");
      return;
    }
    model.headerList.push_back(std::move(ref));
    if (!tokens.acceptSymbol(",")) return;
  }
}

void readHeader(Parser& parser, UnitModel& model) {
  TokenStream& tokens = parser.tokens();
  tokens.take();  // the unit keyword
  if (!tokens.acceptWord(Word::Static)) tokens.acceptWord(Word::Automatic);
  // The token after the keyword is taken as the name unchecked.
  model.scope.name.assign(tokens.take().text);
  while (tokens.acceptWord(Word::Import)) {
    readImports(parser, model.scope, &model.imports);
    if (parser.failed()) return;
  }
  if (tokens.acceptSymbol("#")) {
    // This is set even for `#()`, so body parameters then do not count as the unit's parameters.
    model.parameterList = true;
    if (!parser.expectSymbol("(")) return;
    if (!tokens.acceptSymbol(")")) {
      readParameters(parser, model.scope, false, &model.parameters, &model.headerLocalparams);
      if (parser.failed() || !parser.expectSymbol(")")) return;
    }
  }
  if (tokens.acceptSymbol("(")) {
    if (!tokens.acceptSymbol(")")) {
      model.ansi = startsAnsiPort(parser);
      if (model.ansi)
        readAnsiPorts(parser, model);
      else
        readNonAnsiList(parser, model);
      if (parser.failed() || !parser.expectSymbol(")")) return;
    }
  }
  parser.expectSymbol(";");
}

// The rest of a body item; true for a port declaration. That is read to its end, as its
// lexical errors count against the header, unless it failed already; anything else only as
// far as its reader goes on. An unclosed bracket does not carry a port declaration on: the
// next statement is the index's.
bool skipRest(Parser& parser, int direction) {
  if (!direction || parser.failed())
    parser.skipItem();
  else
    parser.skipDeclaration();
  return direction != 0;
}

// Body statements of a unit: scope items, and for non-ANSI headers the port declarations
// and the net or variable declarations of the listed names. A unit without a `#(...)` list
// is parameterised by its body's parameters; the imports of a non-ANSI body are part of the
// context its port declarations need. True when the item was a port declaration of a non-ANSI
// unit.
bool readBodyItem(Parser& parser, UnitModel& model, const std::unordered_set<std::string>& listed) {
  TokenStream& tokens = parser.tokens();
  Word word = tokens.peekWord();
  // Only a unit without a `#(...)` list takes its parameters from the body.
  if (word == Word::Parameter && !model.parameterList) {
    readParameters(parser, model.scope, false, &model.parameters);
    if (!parser.failed()) parser.expectSymbol(";");
    return false;
  }
  if (word == Word::Import && !model.ansi) {
    tokens.take();
    readImports(parser, model.scope, &model.imports);
    return false;
  }
  // Items the scope reader accepts go into model.scope and are never ports.
  if (readScopeItem(parser, model.scope)) return false;
  int direction = directionOf(word);
  if (direction) tokens.take();
  // An ANSI unit's ports all come from its header, so body direction declarations are skipped.
  if (model.ansi && direction) {
    parser.skipItem();
    return false;
  }
  TypeSpec type;
  Token typeStart = tokens.peek();
  bool hasType = parser.parseDataType(type);
  std::string typeText = hasType ? tokens.written(typeStart, tokens.peek()) : std::string();
  if (hasType && typeText.empty()) typeText = type.written;
  if (!direction && !hasType) {
    parser.skipItem();
    return false;
  }
  if (tokens.peek().isSymbol("#") || tokens.peek().isSymbol("("))  // delay or strength
    return skipRest(parser, direction);
  // Each declarator of `input [3:0] a, b [2];` shares the type, and only its own unpacked
  // dimensions differ.
  do {
    const Token& name = tokens.peek();
    if (name.kind != TokenKind::Identifier) break;
    std::string text(name.text);
    const SourceBuffer* source = name.source;
    size_t offset = name.offset;
    tokens.take();
    Token dimsStart = tokens.peek();
    std::vector<Dimension> unpacked;
    parser.parseDimensions(unpacked);
    std::string unpackedText =
        unpacked.empty() ? std::string() : tokens.written(dimsStart, tokens.peek());
    if (direction) {
      PortDeclaration port;
      port.name = text;
      port.type = type;
      port.typeText = typeText;
      port.unpacked = !unpacked.empty();
      port.unpackedDims = std::move(unpacked);
      port.unpackedText = std::move(unpackedText);
      port.direction = direction;
      port.source = source;
      port.offset = offset;
      // emplace keeps the first declaration of a name that is declared twice.
      model.declared.emplace(text, std::move(port));
    } else if (listed.count(text)) {
      bool isArray = !unpacked.empty();
      model.netTypes.emplace(text, NetDeclaration{type, typeText, isArray, std::move(unpacked),
                                                  std::move(unpackedText)});
    }
    // An initializer ends the declarators read here; skipRest passes over the rest.
    if (tokens.peek().isSymbol("=")) break;
  } while (!parser.failed() && tokens.acceptSymbol(","));
  if (direction && !parser.failed() && !tokens.peek().isSymbol(";") && !tokens.peek().isSymbol("="))
    parser.expectSymbol(";");
  return skipRest(parser, direction);
}

}  // namespace

UnitReader::UnitReader(Diagnostics& diagnostics, const MacroTable& macros, SourceStore& sources)
    : m_Diagnostics(diagnostics), m_Macros(macros), m_Sources(sources) {}

void UnitReader::readUnit(const UnitRecord& unit, UnitModel& model) {
  Session session(*this);
  bool headerRead = false;
  // The header is read only at the first statement of the start place; any further statements
  // there are left unread.
  session.readAt(unit.start, model.scope.arena, [&](Parser& parser) {
    if (headerRead) return;
    headerRead = true;
    readHeader(parser, model);
    session.report(parser);
    model.headerErrors = session.errors();
  });
  std::unordered_set<std::string> listed;
  for (const PortReference& ref : model.headerList)
    for (const PortReference::Member& member : ref.members) listed.insert(member.signal);
  for (const Place& place : unit.declarations)
    session.readAt(place, model.scope.arena, [&](Parser& parser) {
      size_t before = session.errors();
      // Only port declarations report their errors and add them to headerErrors; other body items
      // fail silently.
      if (!readBodyItem(parser, model, listed)) return;
      session.report(parser);
      model.headerErrors += session.errors() - before;
    });
}

void UnitReader::readInterface(const UnitRecord& unit, ExprArena& arena, InterfaceBody& body) {
  Session session(*this);
  for (const Place& place : unit.declarations)
    session.readAt(place, arena, [&](Parser& parser) { readInterfaceItem(parser, body); });
}

void UnitReader::readScope(const std::vector<Place>& places, Scope& scope) {
  Session session(*this);
  for (const Place& place : places)
    session.readAt(place, scope.arena, [&](Parser& parser) {
      if (!readScopeItem(parser, scope)) parser.skipItem();
    });
}

// This reads the imports among the first `count` places, skipping places not marked as holding
// one. The parsed scope is thrown away, and only the package names are returned.
std::vector<std::string> UnitReader::readImports(const std::vector<Place>& places, size_t count) {
  Session session(*this);
  std::vector<std::string> imports;
  Scope ignored;
  for (size_t i = 0; i < count && i < places.size(); ++i) {
    if (!places[i].holdsImport) continue;
    session.readAt(places[i], ignored.arena, [&](Parser& parser) {
      if (parser.tokens().acceptWord(Word::Import))
        verilog::readImports(parser, ignored, &imports);
      else
        parser.skipItem();
    });
  }
  return imports;
}

// This parses the whole of `buffer` as one expression or, when isType, one data type. It returns
// true only when the parse succeeded and no new error reached the diagnostics.
bool UnitReader::readValue(const SourceBuffer& buffer, bool isType, ExprArena& arena, ExprId& value,
                           std::shared_ptr<TypeSpec>& type) {
  size_t errors = m_Diagnostics.errorCount();
  // These are the macros as defined at the end of the log, so a value may use any macro the design
  // defines.
  MacroTable macros = m_Macros.replay(m_Macros.logSize());
  Preprocessor pre(&m_Diagnostics, macros, m_Sources);
  pre.start(buffer, 0, 0);
  TokenStream tokens(pre);
  Parser parser(tokens, arena);
  if (isType) {
    type = std::make_shared<TypeSpec>();
    if (!typeValue(parser, *type) && !parser.failed()) parser.fail("expected a data type");
  } else {
    value = parser.parseExpression();
  }
  // Trailing tokens fail the value, quoting at most 40 characters of the first one.
  if (!parser.failed() && !tokens.atEnd())
    parser.fail("unexpected '" + std::string(tokens.peek().text.substr(0, 40)) +
                "' after the value");
  // The lexer reports what it skipped (an unterminated string or comment) on its own.
  if (!parser.failed()) return m_Diagnostics.errorCount() == errors;
  // When the parser's error cannot be reported at a place, it is reported against the buffer's
  // path instead.
  if (!parser.error().reportTo(m_Diagnostics))
    m_Diagnostics.fileError(buffer.path(), parser.error().text());
  return false;
}

}  // namespace scan::verilog
