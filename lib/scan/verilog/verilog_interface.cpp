// A modport lists its members under direction keywords; imported and exported tasks and
// functions, clocking blocks and the bodies of prototypes are passed over, as no signal is
// declared there.
#include "scan/verilog/verilog_interface.h"

#include "pinforge/scan.h"
#include "scan/verilog/verilog_parser.h"
#include "scan/verilog/verilog_unit_items.h"

namespace scan::verilog {
namespace {

// Skips a parenthesised group whose '(' is next; false at the end of the text.
bool skipGroup(TokenStream& tokens) {
  // The next token is expected to be '('. If it is not, the loop takes that one token and returns
  // true. For `(a(b))`, six tokens are taken. The only false result comes from End.
  int depth = 0;
  do {
    const Token token = tokens.take();
    if (token.kind == TokenKind::End) return false;
    if (token.isSymbol("(")) ++depth;
    if (token.isSymbol(")")) --depth;
  } while (depth > 0);
  return true;
}

void readModportList(Parser& parser, InterfaceBody::Modport& modport) {
  TokenStream& tokens = parser.tokens();
  // Direction stays 0 until the first direction keyword, and members read before one keep 0.
  int direction = 0;
  bool subroutines = false;
  for (;;) {
    const Token& token = tokens.peek();
    const Word word = tokens.peekWord();
    if (token.kind == TokenKind::End) {
      parser.fail("expected ')' to end the modport");
      return;
    }
    if (token.isSymbol(")")) {
      tokens.take();
      return;
    }
    if (directionOf(word) != 0) {
      tokens.take();
      direction = directionOf(word);
      subroutines = false;
    } else if (word == Word::Import || word == Word::Export) {
      tokens.take();
      // After import or export, the names that follow are subroutines and not members, until the
      // next direction keyword clears this.
      subroutines = true;
    } else if (word == Word::Clocking) {
      // Takes the clocking keyword and the block name.
      tokens.take();
      tokens.take();
    } else if (token.isSymbol("(")) {
      // A '(' not after `.name`, such as a prototype's argument list, is passed over whole.
      if (!skipGroup(tokens)) return;
    } else if (token.isSymbol(".") && !subroutines) {
      tokens.take();
      if (tokens.peek().kind != TokenKind::Identifier) {
        parser.fail("expected a member name after '.'");
        return;
      }
      // `.name(expression)` is recorded as an expression member, and its parenthesised group is
      // skipped.
      modport.members.push_back({std::string(tokens.take().text), direction, true});
      if (tokens.peek().isSymbol("(") && !skipGroup(tokens)) return;
    } else if (token.kind == TokenKind::Identifier && word == Word::None && !subroutines) {
      modport.members.push_back({std::string(tokens.take().text), direction, false});
    } else {
      // Commas and any other tokens are dropped.
      tokens.take();
    }
  }
}

void readModports(Parser& parser, InterfaceBody& body) {
  TokenStream& tokens = parser.tokens();
  tokens.take();  // modport
  // One statement may declare several modports, as in `modport a(...), b(...);`. A failure stops
  // the loop, keeping the modports read so far.
  do {
    if (tokens.peek().kind != TokenKind::Identifier) {
      parser.fail("expected a modport name");
      return;
    }
    InterfaceBody::Modport modport;
    modport.name.assign(tokens.take().text);
    if (!parser.expectSymbol("(")) return;
    readModportList(parser, modport);
    if (parser.failed()) return;
    body.modports.push_back(std::move(modport));
  } while (tokens.acceptSymbol(","));
  parser.expectSymbol(";");
}

void readSignals(Parser& parser, InterfaceBody& body) {
  TokenStream& tokens = parser.tokens();
  const Token typeStart = tokens.peek();
  TypeSpec type;
  // A statement that does not start with a data type, or whose type takes '#' parameters, is
  // passed over whole.
  if (!parser.parseDataType(type) || tokens.peek().isSymbol("#")) {
    parser.skipItem();
    return;
  }
  std::string typeText = tokens.written(typeStart, tokens.peek());
  // The text between the type's first token and the name; when empty, the type's own written form
  // is used.
  if (typeText.empty()) typeText = type.written;
  do {
    const Token& name = tokens.peek();
    // Stops at a keyword or a non-identifier, and skipItem then consumes the rest of the
    // statement.
    if (name.kind != TokenKind::Identifier || classify(name.text) != Word::None) break;
    PortDeclaration signal;
    signal.name.assign(name.text);
    signal.type = type;
    signal.typeText = typeText;
    signal.source = name.source;
    signal.offset = name.offset;
    tokens.take();
    const Token dimsStart = tokens.peek();
    parser.parseDimensions(signal.unpackedDims);
    signal.unpacked = !signal.unpackedDims.empty();
    if (signal.unpacked) signal.unpackedText = tokens.written(dimsStart, tokens.peek());
    body.signals.push_back(std::move(signal));
    // An initializer is parsed only to pass over it.
    if (tokens.acceptSymbol("=") && parser.parseExpression() == kNoExpr) return;
  } while (!parser.failed() && tokens.acceptSymbol(","));
  parser.skipItem();
}

}  // namespace

void readInterfaceItem(Parser& parser, InterfaceBody& body) {
  if (parser.tokens().peekWord() == Word::Modport) {
    readModports(parser, body);
    // After a failed modport, the rest of the statement is passed over.
    if (parser.failed()) parser.skipItem();
    return;
  }
  readSignals(parser, body);
}

}  // namespace scan::verilog
