// A recursive-descent parser for the parts of VHDL the reader needs exactly: entity headers,
// package declarations and bodies, expressions and subprogram bodies. Everything else is
// skipped token by token. Nesting is capped so hostile input cannot exhaust the stack. The
// first syntax error is kept for the caller to report (see ParseError).
#pragma once

#include <string_view>
#include <vector>

#include "scan/common/diagnostics.h"
#include "scan/vhdl/vhdl_ast.h"
#include "scan/vhdl/vhdl_lexer.h"

namespace scan {
class SourceBuffer;
}  // namespace scan

namespace scan::vhdl {

/// Normalized lookup key of an identifier: basic identifiers in lowercase, extended ones as
/// written.
std::string normalizeName(std::string_view name);
/// `text` in single quotes for a message, shortened when long.
std::string quoted(std::string_view text);

class Parser {
 public:
  /// Parses `source` from byte `offset`; expressions are appended to `arena`.
  Parser(const SourceBuffer& source, size_t offset, ExprArena& arena);

  bool failed() const { return m_Error.failed(); }
  /// The first error met. Lexical errors are kept without a text: the index pass reported
  /// them. Faults of a subprogram body are kept as warnings: the body is not a design error.
  const ParseError& error() const { return m_Error; }

  /// `entity name is [generic (...);] [port (...);]`, noting in `texts` where each name's
  /// declared texts are. False after a syntax error (see error()); what was read before it is
  /// kept, in `texts` as in the declarations.
  [[nodiscard]] bool parseEntityHeader(std::vector<Decl>& generics, std::vector<Decl>& ports,
                                       HeaderText& texts);
  /// `package [body] name is declarations end`. Subprogram bodies are recorded, not parsed.
  [[nodiscard]] bool parsePackage(std::vector<Decl>& decls);
  /// `[pure|impure] function name [(parameters)] return type is ... end;`.
  [[nodiscard]] bool parseFunction(FunctionBody& body);
  /// A subtype indication that is the whole text, as a generic type's -g value is.
  [[nodiscard]] bool parseWholeSubtype(SubtypeIndication& out);

 private:
  const Token& peek(size_t ahead = 0);
  Token take();
  bool peekWord(Keyword word, size_t ahead = 0);
  bool acceptWord(Keyword word);
  bool acceptSymbol(char symbol);
  bool acceptSymbol(std::string_view symbol);
  bool expectSymbol(char symbol);
  bool expectWord(Keyword word);
  bool isName(const Token& t) const;
  bool fail(size_t offset, std::string_view text);
  bool failHere(std::string_view text);
  void skipPast(char symbol);
  bool skipToEndOf(Keyword word);
  bool skipSubprogramBody();

  /// A declaration of `kind` named by the identifier token `name`, the rest left at defaults.
  static Decl declaration(DeclKind kind, const Token& name);
  /// `(element; ...)`; the texts of each name go to `texts` when it is given.
  bool parseInterfaceList(std::vector<Decl>& out, DeclKind kind,
                          std::vector<InterfaceText>* texts = nullptr);
  void parseGenericOther(std::vector<Decl>& out, std::vector<InterfaceText>* texts);
  bool parseSubtypeIndication(SubtypeIndication& out);
  bool parseTypeMark(SubtypeIndication& out);
  bool parseDeclaration(std::vector<Decl>& out);
  bool parseTypeDeclaration(std::vector<Decl>& out);
  bool parseAlias(std::vector<Decl>& out);
  bool parseSubprogram(std::vector<Decl>& out);
  bool parseStatements(FunctionBody& body, std::vector<int32_t>& list);
  bool parseStatement(FunctionBody& body, std::vector<int32_t>& list);
  /// Adds `target := value` with the target and place of `like`; returns its index.
  static int32_t addAssignment(FunctionBody& body, const Stmt& like, ExprId value);
  /// The `when ... else ...` rest of the variable assignment `s`, which becomes an if.
  bool parseConditionalAssignment(FunctionBody& body, Stmt& s);
  /// `with ... select` after `with`, into the case statement `s`.
  bool parseSelectedAssignment(FunctionBody& body, Stmt& s);
  /// The variable, or part of one, an assignment changes, into `s`; then `:=`.
  bool parseTarget(Stmt& s);
  /// `c1 | c2 | ...`, one more choice list of the case statement `s`.
  bool parseChoices(Stmt& s);

 public:
  ExprId parseExpression();
  /// An expression, or `a to|downto b`, or `type_mark range a to b`.
  ExprId parseDiscreteRange();

 private:
  ExprId parseRelation();
  ExprId parseShift();
  ExprId parseSimple();
  ExprId parseTerm();
  ExprId parseFactor();
  ExprId parsePrimary();
  ExprId parseName();
  ExprId parseParenthesized();
  ExprId add(Expr e);
  ExprId binary(Op op, ExprId a, ExprId b);
  ExprId unary(Op op, ExprId a, size_t begin);
  size_t lastEnd() const { return m_LastEnd; }

  const SourceBuffer& m_Source;
  Lexer m_Lexer;
  ExprArena& m_Arena;
  ParseError m_Error;
  Token m_Ahead[3];
  size_t m_Buffered = 0;
  size_t m_LastEnd = 0;
  int m_Depth = 0;
  bool m_WarnOnly = false;  // subprogram bodies: unsupported code is not a design error
};

}  // namespace scan::vhdl
