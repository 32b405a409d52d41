// Recursive-descent reading of the pieces a header parse needs: constant expressions, data
// types with their dimensions, and constant functions. The first syntax error is kept for the
// caller to report (see ParseError); nothing here prints.
#pragma once

#include <deque>
#include <string>

#include "scan/common/diagnostics.h"
#include "scan/verilog/verilog_expr.h"
#include "scan/verilog/verilog_keywords.h"
#include "scan/verilog/verilog_token.h"

namespace scan::verilog {

class Preprocessor;

/// Preprocessed tokens with unlimited lookahead.
class TokenStream {
 public:
  explicit TokenStream(Preprocessor& pre) : m_Pre(pre) {}
  const Token& peek(size_t n = 0);
  Token take();
  bool atEnd() { return peek().kind == TokenKind::End; }
  bool acceptSymbol(std::string_view symbol);
  bool acceptWord(Word word);
  Word peekWord(size_t n = 0);
  /// The text written from `first` up to `after` (see writtenBetween), conditional
  /// directives and untaken branches left out.
  std::string written(const Token& first, const Token& after) const;
  /// How many tokens were taken so far.
  size_t taken() const { return m_Taken; }
  /// Where the item being read was written, for Parser::skipItem.
  void setItemStart(const SourceBuffer* source, size_t offset) {
    m_ItemSource = source;
    m_ItemOffset = offset;
  }
  bool knowsItemStart() const { return m_ItemSource != nullptr; }
  /// True when `token` was written at the item's start (as all tokens of a macro use there).
  bool atItemStart(const Token& token) const {
    return token.source == m_ItemSource && token.offset == m_ItemOffset;
  }

 private:
  Preprocessor& m_Pre;
  std::deque<Token> m_Ahead;
  size_t m_Taken = 0;
  const SourceBuffer* m_ItemSource = nullptr;
  size_t m_ItemOffset = 0;
};

/// Reads from `tokens`; every expression node goes to `arena`, which must outlive the ids
/// handed out.
class Parser {
 public:
  Parser(TokenStream& tokens, ExprArena& arena) : m_Tokens(tokens), m_Arena(arena) {}

  TokenStream& tokens() { return m_Tokens; }
  /// Where the expressions read go.
  ExprArena& arena() { return m_Arena; }
  bool failed() const { return m_Error.failed(); }
  /// The first error met; it has no place when the next token had none (the end of the text).
  const ParseError& error() const { return m_Error; }
  void clearError() { m_Error.clear(); }
  /// Keeps an error at the next token, unless one is kept already.
  void fail(const std::string& text);
  bool expectSymbol(std::string_view symbol);

  /// One expression, or kNoExpr after an error.
  ExprId parseExpression();
  /// Reads a data type if one starts here: net kind, var, signed, built-in or user type,
  /// struct/union/enum, packed dimensions. False when nothing was read. A user type is only
  /// taken when a name follows it, so `name` alone stays a name.
  bool parseDataType(TypeSpec& type);
  /// Reads [l:r] or [n] dimensions while they come.
  void parseDimensions(std::vector<Dimension>& dims);
  /// Reads `function ... endfunction` (the keyword is next).
  std::shared_ptr<Function> parseFunction();
  /// Skips to just after the next `;` at bracket depth 0 (or to `stop`).
  void skipStatement(Word stop = Word::None);
  /// Skips the rest of an item that is not needed: as skipStatement, but when the item's start
  /// is known (TokenStream::setItemStart) only over the tokens written there, those of one
  /// macro use. Its reader goes on only while they come from there; skipping on would be work
  /// for nothing, quadratic over statements that never end.
  void skipItem();
  /// Skips to just after the next `;` whatever the bracket depth, or to the next keyword of a
  /// statement (`endmodule`, `output`, ...). A declaration holds neither, and the index ends its
  /// statements there: one left open reads no further.
  void skipDeclaration();

  /// True when the tokens at `n` start a user type followed by a declared name.
  bool userTypeAt(size_t n);

 private:
  void skip(Word stop, bool withinItemStart);
  ExprId parseTernary();
  ExprId parseBinary(int minPrecedence);
  ExprId parseUnary();
  ExprId parsePostfix(ExprId base);
  ExprId parsePrimary();
  ExprId parseSystemCall(const Token& name);
  ExprId parseConcatenation();
  ExprId parsePattern();
  ExprId parseCastOperand();
  void parseStructBody(TypeSpec& type);
  void parseEnumBody(TypeSpec& type);
  bool parseStatement(Function& function, std::vector<Stmt>& out);
  bool parseAssignment(Stmt& stmt);
  /// Sets `stmt.update` to `target op value`.
  void compoundUpdate(Stmt& stmt, Op op);
  bool parseDeclaration(std::vector<Stmt>& out);
  void skipLabel();

  TokenStream& m_Tokens;
  ExprArena& m_Arena;
  ParseError m_Error;
  int m_Depth = 0;
};

/// Value of a literal token; false for x/z digits (`unknown`) or a malformed literal.
bool parseNumber(std::string_view text, Expr& out);

}  // namespace scan::verilog
