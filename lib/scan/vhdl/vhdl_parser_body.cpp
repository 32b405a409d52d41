// Subprogram bodies, parsed only when a bound calls the function: declarations of
// parameters, constants and variables, then sequential statements. VHDL-2008 conditional and
// selected variable assignments become the if and case statements they stand for.
#include "scan/common/diagnostics.h"
#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_parser.h"

namespace scan::vhdl {
// Fills `body` in source order: name, parameters, result type mark, locals, then the statement
// tree rooted at `body.top`, and finally the optional closing designator and ';'. It returns false
// on the first error.
bool Parser::parseFunction(FunctionBody& body) {
  m_WarnOnly = true;
  if (acceptWord("pure") || acceptWord("impure")) {
  }
  if (!expectWord("function")) return false;
  if (!isName(peek())) return failHere("expected a function name");
  body.name = take().text;
  // Generics of the function are parsed for syntax only and then dropped with the local vector.
  if (acceptWord("generic")) {
    std::vector<Decl> generics;
    if (!parseInterfaceList(generics, DeclKind::Generic)) return false;
  }
  acceptWord("parameter");
  // Parameters are read only when '(' follows, and they are stored with the Constant kind.
  if (peek().is('(') && !parseInterfaceList(body.parameters, DeclKind::Constant)) return false;
  if (!expectWord("return") || !parseTypeMark(body.result) || !expectWord("is")) return false;
  // The declarative part runs up to `begin`. The loop also ends once a failure is recorded;
  // `parseStatements` then returns false at once, so the `take()` below does no harm in that case.
  while (!failed() && !peekWord("begin")) {
    if (peek().kind == TokenKind::End) return failHere("expected 'begin'");
    // Variables and constants are read here rather than in `parseDeclaration`, which has no
    // `variable` case and would skip a variable to ';' without keeping it.
    bool variable = peekWord("variable");
    if (variable || peekWord("constant")) {
      take();
      // `first` marks where this group of names starts. For `variable a, b : integer := 0;` both
      // `a` and `b` get the same subtype and the same init ExprId.
      size_t first = body.locals.size();
      do {
        if (!isName(peek())) return failHere("expected a name");
        Token name = take();
        Decl d = declaration(variable ? DeclKind::Variable : DeclKind::Constant, name);
        body.locals.push_back(std::move(d));
      } while (acceptSymbol(','));
      SubtypeIndication subtype;
      if (!expectSymbol(':') || !parseSubtypeIndication(subtype)) return false;
      ExprId init = kNoExpr;
      if (acceptSymbol(":=") && (init = parseExpression()) == kNoExpr) return false;
      for (size_t i = first; i < body.locals.size(); ++i) {
        body.locals[i].subtype = subtype;
        body.locals[i].init = init;
      }
      if (!expectSymbol(';')) return false;
    } else if (!parseDeclaration(body.locals)) {
      return false;
    }
  }
  take();  // begin
  if (!parseStatements(body, body.top) || !expectWord("end")) return false;
  acceptWord("function");
  // The closing designator may be a name or, for an operator function, a string.
  if (isName(peek()) || peek().kind == TokenKind::String) take();
  return expectSymbol(';');
}

// Appends statement indexes to `list` until a word that closes or splits the enclosing construct.
// That word is left unread for the caller. The loop ends with false only when a failure has been
// recorded.
bool Parser::parseStatements(FunctionBody& body, std::vector<int32_t>& list) {
  while (!failed()) {
    if (peekWord("end") || peekWord("elsif") || peekWord("else") || peekWord("when")) return true;
    if (peek().kind == TokenKind::End) return failHere("expected 'end'");
    if (!parseStatement(body, list)) return false;
  }
  return false;
}

// Nested statements are parsed, and so pushed into `body.statements`, before the statement that
// holds them. Children therefore always have lower indexes than their parent.
bool Parser::parseStatement(FunctionBody& body, std::vector<int32_t>& list) {
  DepthGuard guard(m_Depth, limits::kVhdlStatementNesting);
  if (guard.tooDeep()) return fail(peek().offset, "statements are too deeply nested");
  Stmt s;
  s.offset = peek().offset;
  // A label is a name followed by ':'. Both tokens are consumed, and only the name is kept.
  if (isName(peek()) && peek(1).is(':')) {
    s.label = take().text;
    take();
  }
  // Reads `end <word> [?] [label];`. The '?' is required only for `case?`.
  auto endOf = [this](Keyword word, bool matching = false) {
    if (!expectWord("end") || !expectWord(word) || (matching && !expectSymbol('?'))) return false;
    if (isName(peek())) take();
    return expectSymbol(';');
  };
  // `conditions` and `branches` stay parallel, with one extra branch for `else`. For example, `if
  // a then .. elsif b then .. else .. end if` gives 2 conditions and 3 branches.
  if (acceptWord("if")) {
    s.kind = StmtKind::If;
    do {
      ExprId condition = parseExpression();
      if (condition == kNoExpr || !expectWord("then")) return false;
      s.conditions.push_back(condition);
      s.branches.emplace_back();
      if (!parseStatements(body, s.branches.back())) return false;
    } while (acceptWord("elsif"));
    if (acceptWord("else")) {
      s.branches.emplace_back();
      if (!parseStatements(body, s.branches.back())) return false;
    }
    if (!endOf("if")) return false;
  } else if (peekWord("for") || peekWord("while") || peekWord("loop")) {
    if (acceptWord("for")) {
      s.kind = StmtKind::For;
      if (!isName(peek())) return failHere("expected a loop variable");
      s.name = take().text;
      s.key = normalizeName(s.name);
      if (!expectWord("in") || (s.expr = parseDiscreteRange()) == kNoExpr) return false;
    } else if (acceptWord("while")) {
      s.kind = StmtKind::While;
      if ((s.expr = parseExpression()) == kNoExpr) return false;
    } else {
      s.kind = StmtKind::Loop;
    }
    if (!expectWord("loop")) return false;
    s.branches.emplace_back();
    if (!parseStatements(body, s.branches.back()) || !endOf("loop")) return false;
  } else if (acceptWord("case")) {
    s.kind = StmtKind::Case;
    s.matching = acceptSymbol('?');
    if ((s.expr = parseExpression()) == kNoExpr || !expectWord("is")) return false;
    // Each `when` appends one choice group through `parseChoices` and one branch, so `choices[i]`
    // selects `branches[i]`.
    while (acceptWord("when")) {
      if (!parseChoices(s)) return false;
      if (!acceptSymbol("=>")) return failHere("expected '=>'");
      s.branches.emplace_back();
      if (!parseStatements(body, s.branches.back())) return false;
    }
    if (!endOf("case", s.matching)) return false;
  } else if (acceptWord("with")) {
    if (!parseSelectedAssignment(body, s)) return false;
  } else if (acceptWord("return")) {
    s.kind = StmtKind::Return;
    // A bare `return;` leaves `expr` as kNoExpr.
    if (!peek().is(';') && (s.expr = parseExpression()) == kNoExpr) return false;
    if (!expectSymbol(';')) return false;
  } else if (peekWord("exit") || peekWord("next")) {
    s.kind = peekWord("exit") ? StmtKind::Exit : StmtKind::Next;
    take();
    if (isName(peek())) s.label = take().text;
    if (acceptWord("when") && (s.expr = parseExpression()) == kNoExpr) return false;
    if (!expectSymbol(';')) return false;
  } else if (acceptWord("null")) {
    s.kind = StmtKind::Null;
    if (!expectSymbol(';')) return false;
  } else if (peekWord("report") || peekWord("assert")) {
    s.kind = StmtKind::Null;
    // Report and assert statements are kept as Null statements; their text is skipped up to ';'.
    skipPast(';');
  } else if (isName(peek()) && (peek(1).isSymbol(":=") || peek(1).is('.') || peek(1).is('('))) {
    s.kind = StmtKind::Assign;
    if (!parseTarget(s) || (s.expr = parseExpression()) == kNoExpr) return false;
    // A `when` after the value turns `s` into an If statement, built in place by
    // `parseConditionalAssignment`.
    if (peekWord("when") && !parseConditionalAssignment(body, s)) return false;
    if (!expectSymbol(';')) return false;
  } else {
    return failHere("unsupported statement in a function used for a bound");
  }
  body.statements.push_back(std::move(s));
  list.push_back(static_cast<int32_t>(body.statements.size() - 1));
  return !failed();
}

// Builds a plain assignment with the target of `like` and the given value, and returns its index.
// The caller must store that index as a branch.
int32_t Parser::addAssignment(FunctionBody& body, const Stmt& like, ExprId value) {
  Stmt assign;
  assign.kind = StmtKind::Assign;
  assign.offset = like.offset;
  assign.name = like.name;
  assign.key = like.key;
  assign.target = like.target;
  assign.expr = value;
  body.statements.push_back(std::move(assign));
  return static_cast<int32_t>(body.statements.size() - 1);
}

// `v := a when c1 else b when c2 else d` runs as `if c1 then v := a; elsif c2 then v := b;
// else v := d; end if;`; `s` holds the assignment of `a` and becomes the if statement.
bool Parser::parseConditionalAssignment(FunctionBody& body, Stmt& s) {
  // The first value is held back and `expr` is cleared, because an If statement uses `conditions`
  // instead. If no `else` follows a condition, the function returns with no else branch. `v := a
  // when c;` gives 1 condition and 1 branch.
  ExprId value = s.expr;
  s.kind = StmtKind::If;
  s.expr = kNoExpr;
  while (acceptWord("when")) {
    ExprId condition = parseExpression();
    if (condition == kNoExpr) return false;
    s.conditions.push_back(condition);
    s.branches.push_back({addAssignment(body, s, value)});
    if (!acceptWord("else")) return true;
    if ((value = parseExpression()) == kNoExpr) return false;
  }
  // Reached only after `else` with no further `when`, so the last value becomes the else branch: n
  // conditions, n+1 branches.
  s.branches.push_back({addAssignment(body, s, value)});
  return true;
}

// `with e select[?] v := a when c1 | c2, b when others;` runs as the case statement it
// stands for; `with` is already read.
bool Parser::parseSelectedAssignment(FunctionBody& body, Stmt& s) {
  s.kind = StmtKind::Case;
  if ((s.expr = parseExpression()) == kNoExpr || !expectWord("select")) return false;
  s.matching = acceptSymbol('?');
  if (!isName(peek())) return failHere("expected a variable name");
  if (!parseTarget(s)) return false;
  do {
    ExprId value = parseExpression();
    if (value == kNoExpr || !expectWord("when") || !parseChoices(s)) return false;
    // Each alternative adds one choice group, through `parseChoices`, and one branch, which keeps
    // the two parallel as in a case statement.
    s.branches.push_back({addAssignment(body, s, value)});
  } while (acceptSymbol(','));
  return expectSymbol(';');
}

// `v`, `v.field`, `v(i)`, `v(a to b)` and chains of them, then `:=`.
bool Parser::parseTarget(Stmt& s) {
  // The name and key come from the first token before `parseName` consumes the whole chain.
  s.name = peek().text;
  s.key = normalizeName(s.name);
  size_t at = peek().offset;
  if ((s.target = parseName()) == kNoExpr) return false;
  if (!acceptSymbol(":="))  // a procedure call or a signal assignment
    return fail(at, "unsupported statement in a function used for a bound, found '" +
                        std::string(s.name) + "'");
  return true;
}

// Each call opens exactly one new choice group. `parseDiscreteRange` allows ranges and `others` in
// it, for example `1 | 3 to 5`.
bool Parser::parseChoices(Stmt& s) {
  s.choices.emplace_back();
  do {
    ExprId choice = parseDiscreteRange();
    if (choice == kNoExpr) return false;
    s.choices.back().push_back(choice);
  } while (acceptSymbol('|'));
  return true;
}

}  // namespace scan::vhdl
