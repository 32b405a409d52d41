// Expressions use precedence climbing; every recursive entry counts depth so that deeply
// nested input ends in an error rather than a stack overflow.
#include "scan/verilog/verilog_parser.h"

#include "pinforge/ascii.h"
#include "scan/verilog/verilog_parser_support.h"

namespace scan::verilog {
namespace {

// A higher number binds tighter, and 0 means the token is not a binary operator, which ends
// parseBinary's loop. The conditional operator sits below all of these and is read by
// parseTernary.
int precedence(const Token& token) {
  if (token.kind != TokenKind::Symbol) return 0;
  switch (operatorOf(token.text)) {
    case Op::LogicalOr:
      return 1;
    case Op::LogicalAnd:
      return 2;
    case Op::BitOr:
      return 3;
    case Op::BitXor:
    case Op::BitXnor:
    case Op::BitXnorAlt:
      return 4;
    case Op::BitAnd:
      return 5;
    case Op::Equal:
    case Op::NotEqual:
    case Op::CaseEqual:
    case Op::CaseNotEqual:
    case Op::WildEqual:
    case Op::WildNotEqual:
      return 6;
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual:
      return 7;
    case Op::ShiftLeft:
    case Op::ShiftRight:
    case Op::ArithShiftLeft:
    case Op::ArithShiftRight:
      return 8;
    case Op::Plus:
    case Op::Minus:
      return 9;
    case Op::Times:
    case Op::Divide:
    case Op::Modulo:
      return 10;
    case Op::Power:
      return 11;
    default:
      return 0;
  }
}

// 'h5, 'sb1: a based literal whose size is not part of the token.
bool isBasedWithoutSize(std::string_view text) {
  // A quote, an optional s, then a base letter, so at least three characters: "'h5" and "'sb1"
  // pass, "'s" does not.
  if (text.size() < 3 || text[0] != '\'') return false;
  char base = text[1] == 's' || text[1] == 'S' ? text[2] : text[1];
  switch (asciiLower(base)) {
    case 'b':
    case 'o':
    case 'd':
    case 'h':
      return true;
    default:
      return false;
  }
}

// Besides + - ! ~, this includes the reduction operators & | ^ ~& ~| ~^ ^~.
bool isUnaryOperator(const Token& token) {
  if (token.kind != TokenKind::Symbol) return false;
  std::string_view op = token.text;
  return op == "+" || op == "-" || op == "!" || op == "~" || op == "&" || op == "|" || op == "^" ||
         op == "~&" || op == "~|" || op == "~^" || op == "^~";
}

}  // namespace

// The guard counts nesting through every nested parseExpression: parentheses, conditional
// branches, select indexes and call arguments.
ExprId Parser::parseExpression() {
  DepthGuard guard(m_Depth, limits::kVerilogSyntaxNesting);
  if (guard.tooDeep()) {
    fail("expression nested too deeply");
    return kNoExpr;
  }
  return parseTernary();
}

ExprId Parser::parseTernary() {
  // The condition is read at precedence 1, so it takes the whole binary chain before the '?'.
  ExprId condition = parseBinary(1);
  if (condition == kNoExpr || !m_Tokens.acceptSymbol("?")) return condition;
  // Both branches are read with parseExpression, so a chain nests to the right: a ? b : c ? d : e
  // is a ? b : (c ? d : e).
  ExprId yes = parseExpression();
  if (yes == kNoExpr || !expectSymbol(":")) return kNoExpr;
  ExprId no = parseExpression();
  if (no == kNoExpr) return kNoExpr;
  Expr expr = node(Expr::Kind::Ternary);
  expr.args = {condition, yes, no};
  return m_Arena.add(std::move(expr));
}

ExprId Parser::parseBinary(int minPrecedence) {
  ExprId left = parseUnary();
  while (left != kNoExpr) {
    const Token& op = m_Tokens.peek();
    int p = precedence(op);
    if (p == 0 || p < minPrecedence) break;
    Token opToken = m_Tokens.take();
    // Reading the right operand at p+1 makes same-precedence operators group to the left: a - b -
    // c is (a - b) - c, and 2**3**2 is (2**3)**2.
    ExprId right = parseBinary(p + 1);
    if (right == kNoExpr) return kNoExpr;
    Expr expr = node(Expr::Kind::Binary, operatorOf(opToken.text));
    expr.args = {left, right};
    left = m_Arena.add(std::move(expr));
  }
  return left;
}

// Each prefix operator nests one level, so -~x is Unary(-, Unary(~, x)). Postfix selects apply
// only to the primary, so -a[0] is -(a[0]).
ExprId Parser::parseUnary() {
  DepthGuard guard(m_Depth, limits::kVerilogSyntaxNesting);
  if (guard.tooDeep()) {
    fail("expression nested too deeply");
    return kNoExpr;
  }
  if (isUnaryOperator(m_Tokens.peek())) {
    Token op = m_Tokens.take();
    ExprId operand = parseUnary();
    if (operand == kNoExpr) return kNoExpr;
    Expr expr = node(Expr::Kind::Unary, operatorOf(op.text));
    expr.args = {operand};
    return m_Arena.add(std::move(expr));
  }
  ExprId base = parsePrimary();
  return base == kNoExpr ? kNoExpr : parsePostfix(base);
}

ExprId Parser::parsePostfix(ExprId base) {
  // The loop builds a tree nested to the left without recursing, so selects are counted here
  // instead of by the guard: a[1][2].f becomes Member(Select(Select(a, 1), 2)).
  for (int selects = 0;; ++selects) {
    const Token& next = m_Tokens.peek();
    if (selects > limits::kVerilogSyntaxNesting) {  // each select nests the tree one level deeper
      fail("expression nested too deeply");
      return kNoExpr;
    }
    if (next.isSymbol("[")) {
      m_Tokens.take();
      Expr select = node(Expr::Kind::Select);
      ExprId index = parseExpression();
      if (index == kNoExpr) return kNoExpr;
      select.args = {base, index};
      const Token& sep = m_Tokens.peek();
      // A part select adds a third argument, with `op` recording ':', '+:' or '-:'.
      if (sep.isSymbol(":") || sep.isSymbol("+:") || sep.isSymbol("-:")) {
        select.op = operatorOf(m_Tokens.take().text);
        ExprId second = parseExpression();
        if (second == kNoExpr) return kNoExpr;
        select.args.push_back(second);
      }
      if (!expectSymbol("]")) return kNoExpr;
      base = m_Arena.add(std::move(select));
    } else if (next.isSymbol(".") && m_Tokens.peek(1).kind == TokenKind::Identifier) {
      m_Tokens.take();
      Expr member = node(Expr::Kind::Member, Op::None, m_Tokens.take().text);
      member.args = {base};
      base = m_Arena.add(std::move(member));
    } else if ((next.isSymbol("'") && m_Tokens.peek(1).isSymbol("(")) || next.isSymbol("'{")) {
      ExprId inner = parseCastOperand();
      if (inner == kNoExpr) return kNoExpr;
      Expr cast = node(Expr::Kind::Cast);
      cast.args = {base, inner};
      base = m_Arena.add(std::move(cast));
    } else {
      return base;
    }
  }
}

// Without parentheses, or with empty ones, the call has no arguments. An argument starting with a
// type word becomes a TypeName node, as in $bits(logic [7:0]).
ExprId Parser::parseSystemCall(const Token& name) {
  Expr call = node(Expr::Kind::System, Op::None, name.text);
  if (!m_Tokens.acceptSymbol("(") || m_Tokens.acceptSymbol(")"))
    return m_Arena.add(std::move(call));
  do {
    if (isTypeWord(m_Tokens.peekWord())) {
      auto type = std::make_shared<TypeSpec>();
      parseDataType(*type);
      Expr arg = node(Expr::Kind::TypeName);
      arg.type = std::move(type);
      call.args.push_back(m_Arena.add(std::move(arg)));
    } else {
      ExprId arg = parseExpression();
      if (arg == kNoExpr) return kNoExpr;
      call.args.push_back(arg);
    }
  } while (m_Tokens.acceptSymbol(","));
  if (!expectSymbol(")")) return kNoExpr;
  return m_Arena.add(std::move(call));
}

ExprId Parser::parsePrimary() {
  // Copied, since take() removes the token the peeked reference points to.
  Token token = m_Tokens.peek();
  switch (token.kind) {
    case TokenKind::Number: {
      m_Tokens.take();
      Expr expr;
      // A size from a macro (`W'h5) reaches the parser as a token of its own.
      if (const Token& based = m_Tokens.peek();
          based.kind == TokenKind::Number && isBasedWithoutSize(based.text) &&
          token.text.find_first_not_of("0123456789_") == std::string_view::npos) {
        parseNumber(std::string(token.text) + std::string(m_Tokens.take().text), expr);
        return m_Arena.add(std::move(expr));
      }
      // The return value is ignored on purpose: a literal with x/z bits or too many bits still
      // becomes a Number node carrying its flags.
      parseNumber(token.text, expr);
      return m_Arena.add(std::move(expr));
    }
    case TokenKind::String:
      m_Tokens.take();
      return m_Arena.add(
          node(Expr::Kind::String, Op::None,
               token.text.substr(1, token.text.size() >= 2 ? token.text.size() - 2 : 0)));
    case TokenKind::SystemName:
      m_Tokens.take();
      return parseSystemCall(token);
    case TokenKind::Identifier: {
      // A type word can only start a cast here: int'(x) gives a Cast whose `type` is set and whose
      // only argument is x.
      if (isTypeWord(classify(token.text))) {  // a cast such as int'(x)
        auto type = std::make_shared<TypeSpec>();
        parseDataType(*type);
        if (!m_Tokens.peek().isSymbol("'") && !m_Tokens.peek().isSymbol("'{")) {
          fail("expected an expression but found '" + std::string(token.text) + "'");
          return kNoExpr;
        }
        // A quote not followed by '(' is taken so that expectSymbol reports the missing '(' at the
        // right token.
        if (m_Tokens.peek().isSymbol("'") && !m_Tokens.peek(1).isSymbol("(")) {
          m_Tokens.take();
          expectSymbol("(");
          return kNoExpr;
        }
        ExprId inner = parseCastOperand();
        if (inner == kNoExpr) return kNoExpr;
        Expr cast = node(Expr::Kind::Cast);
        cast.type = std::move(type);
        cast.args = {inner};
        return m_Arena.add(std::move(cast));
      }
      m_Tokens.take();
      Expr expr = node(Expr::Kind::Name, Op::None, token.text);
      // One level only: pkg::name moves the first name into `scope`.
      if (m_Tokens.peek().isSymbol("::") && m_Tokens.peek(1).kind == TokenKind::Identifier) {
        m_Tokens.take();
        expr.scope = std::move(expr.name);
        expr.name.assign(m_Tokens.take().text);
      }
      // A name followed by '(' becomes a Call, with ")" alone meaning no arguments.
      if (m_Tokens.acceptSymbol("(")) {
        expr.kind = Expr::Kind::Call;
        if (!m_Tokens.acceptSymbol(")")) {
          do {
            ExprId arg = parseExpression();
            if (arg == kNoExpr) return kNoExpr;
            expr.args.push_back(arg);
          } while (m_Tokens.acceptSymbol(","));
          if (!expectSymbol(")")) return kNoExpr;
        }
      }
      return m_Arena.add(std::move(expr));
    }
    case TokenKind::Symbol:
      if (token.text == "(") {
        m_Tokens.take();
        ExprId inner = parseExpression();
        if (inner == kNoExpr || !expectSymbol(")")) return kNoExpr;
        // Parentheses add no node; the inner expression is returned as is.
        return inner;
      }
      if (token.text == "'{") {
        m_Tokens.take();
        return parsePattern();
      }
      if (token.text == "{") {
        m_Tokens.take();
        return parseConcatenation();
      }
      break;
    default:
      break;
  }
  // Reached for any token that starts no expression, including the End token.
  fail(token.kind == TokenKind::End
           ? std::string("expected an expression but found the end of the file")
           : "expected an expression but found '" + std::string(token.text.substr(0, 40)) + "'");
  return kNoExpr;
}

// What a cast applies to: '(x) or an assignment pattern '{...}, the quote next.
ExprId Parser::parseCastOperand() {
  // Precondition: the next token is "'{", or a quote followed by '(', as both callers check. The
  // two tokens are then taken unchecked.
  if (m_Tokens.acceptSymbol("'{")) return parsePattern();
  m_Tokens.take();
  m_Tokens.take();
  ExprId inner = parseExpression();
  if (inner == kNoExpr || !expectSymbol(")")) return kNoExpr;
  return inner;
}

// {a, b, ...} or {n{a, b, ...}}, the '{' taken.
ExprId Parser::parseConcatenation() {
  // A '{' after the first item makes a replication: {4{a, b}} gives Replicate(4, a, b). Its inner
  // '}' is taken here, and the outer one after the branch.
  Expr expr = node(Expr::Kind::Concat);
  ExprId first = parseExpression();
  if (first == kNoExpr) return kNoExpr;
  expr.args.push_back(first);
  if (m_Tokens.peek().isSymbol("{")) {
    expr.kind = Expr::Kind::Replicate;
    m_Tokens.take();
    do {
      ExprId item = parseExpression();
      if (item == kNoExpr) return kNoExpr;
      expr.args.push_back(item);
    } while (m_Tokens.acceptSymbol(","));
    if (!expectSymbol("}")) return kNoExpr;
  } else {
    while (m_Tokens.acceptSymbol(",")) {
      ExprId item = parseExpression();
      if (item == kNoExpr) return kNoExpr;
      expr.args.push_back(item);
    }
  }
  if (!expectSymbol("}")) return kNoExpr;
  return m_Arena.add(std::move(expr));
}

ExprId Parser::parsePattern() {
  // An empty '{} gives a Pattern with no arguments. Keyed items set op PatternKeyed and push key,
  // value pairs, with `default` pushing kNoExpr as its key. Once a pattern is keyed, a positional
  // item is an error.
  Expr expr = node(Expr::Kind::Pattern);
  if (m_Tokens.acceptSymbol("}")) return m_Arena.add(std::move(expr));
  do {
    if (m_Tokens.acceptWord(Word::Default)) {
      if (!expectSymbol(":")) return kNoExpr;
      ExprId value = parseExpression();
      if (value == kNoExpr) return kNoExpr;
      expr.op = Op::PatternKeyed;
      expr.args.push_back(kNoExpr);
      expr.args.push_back(value);
      continue;
    }
    ExprId first = parseExpression();
    if (first == kNoExpr) return kNoExpr;
    // A replication '{N{items}} is only recognised as the first item, and it ends the pattern.
    if (expr.args.empty() && m_Tokens.acceptSymbol("{")) {  // '{N{items}}
      expr.op = Op::PatternReplicate;
      expr.args.push_back(first);
      do {
        ExprId item = parseExpression();
        if (item == kNoExpr) return kNoExpr;
        expr.args.push_back(item);
      } while (m_Tokens.acceptSymbol(","));
      if (!expectSymbol("}")) return kNoExpr;
      // After the replication's inner '}', only the closing '}' of the pattern may follow.
      break;
    }
    if (m_Tokens.acceptSymbol(":")) {
      ExprId value = parseExpression();
      if (value == kNoExpr) return kNoExpr;
      expr.op = Op::PatternKeyed;
      expr.args.push_back(first);
      expr.args.push_back(value);
      continue;
    }
    if (expr.op == Op::PatternKeyed) {
      fail("expected 'key: value' in an assignment pattern");
      return kNoExpr;
    }
    expr.args.push_back(first);
  } while (m_Tokens.acceptSymbol(","));
  if (!expectSymbol("}")) return kNoExpr;
  return m_Arena.add(std::move(expr));
}
}  // namespace scan::verilog
