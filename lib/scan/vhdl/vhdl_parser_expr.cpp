// Expressions of VHDL units, appended to the arena as they are read. Nesting and tree depth
// are capped so that hostile input ends in an error, not a stack overflow.
#include "scan/vhdl/vhdl_parser.h"

#include <algorithm>
#include <cstdlib>

#include "pinforge/vhdl_reserved.h"
#include "scan/common/diagnostics.h"
#include "scan/common/reader_limits.h"
#include "scan/common/source_buffer.h"
#include "scan/vhdl/vhdl_literal.h"

namespace scan::vhdl {

// Every node enters the arena through here. A node deeper than `kVhdlTreeDepth` records a failure
// at its start and yields kNoExpr instead of an id.
ExprId Parser::add(Expr e) {
  if (e.depth > limits::kVhdlTreeDepth) {
    fail(e.begin, "expression is too deeply nested");
    return kNoExpr;
  }
  return m_Arena.add(std::move(e));
}

// A failed operand yields kNoExpr, so an error passes straight up. `to` and `downto` become Range
// nodes, and the span covers both operands.
ExprId Parser::binary(Op op, ExprId a, ExprId b) {
  if (a == kNoExpr || b == kNoExpr) return kNoExpr;
  Expr e;
  e.kind = op == Op::To || op == Op::Downto ? ExprKind::Range : ExprKind::Binary;
  e.op = op;
  e.a = a;
  e.b = b;
  e.begin = m_Arena[a].begin;
  e.end = m_Arena[b].end;
  // Only real nesting counts: the evaluator walks a left operand chain (a+b+c+...) in a
  // loop, so a long flat chain is no deeper than its deepest right operand.
  e.depth = std::max(m_Arena[a].depth, static_cast<uint16_t>(m_Arena[b].depth + 1));
  return add(std::move(e));
}

// `begin` is the offset of the operator, which the caller read before the operand.
ExprId Parser::unary(Op op, ExprId a, size_t begin) {
  if (a == kNoExpr) return kNoExpr;
  Expr e;
  e.kind = ExprKind::Unary;
  e.op = op;
  e.a = a;
  e.begin = begin;
  e.end = m_Arena[a].end;
  e.depth = static_cast<uint16_t>(m_Arena[a].depth + 1);
  return add(std::move(e));
}

// Reads `open`, an expression, `l to r`, `l downto r`, `t range <>` or `t range l to r`. In the
// last form the type mark is dropped and only the range after `range` is returned.
ExprId Parser::parseDiscreteRange() {
  if (failed()) return kNoExpr;
  if (peekWord("open")) {
    Expr e;
    e.kind = ExprKind::Open;
    e.begin = peek().offset;
    // The span covers the four characters of `open`.
    e.end = e.begin + 4;
    take();
    return add(std::move(e));
  }
  ExprId left = parseExpression();
  if (left == kNoExpr) return kNoExpr;
  // A failed right side turns into kNoExpr through `binary`.
  if (acceptWord("to")) return binary(Op::To, left, parseExpression());
  if (acceptWord("downto")) return binary(Op::Downto, left, parseExpression());
  if (acceptWord("range")) {
    if (peek().isSymbol("<>")) {
      Expr e;
      e.kind = ExprKind::Box;
      e.a = left;
      e.begin = m_Arena[left].begin;
      e.end = peek().offset + 2;
      take();
      return add(std::move(e));
    }
    return parseDiscreteRange();
  }
  return left;
}

// Logical operators all share one level and group to the left, so `a and b or c` becomes `(a and
// b) or c`. The depth guard limits the recursion that passes through this entry point.
ExprId Parser::parseExpression() {
  if (failed()) return kNoExpr;
  DepthGuard guard(m_Depth, limits::kVhdlSyntaxNesting);
  if (guard.tooDeep()) {
    fail(peek().offset, "expression is too deeply nested");
    return kNoExpr;
  }
  ExprId left = parseRelation();
  for (;;) {
    Op op = Op::None;
    if (peekWord("and"))
      op = Op::And;
    else if (peekWord("or"))
      op = Op::Or;
    else if (peekWord("xor"))
      op = Op::Xor;
    else if (peekWord("nand"))
      op = Op::Nand;
    else if (peekWord("nor"))
      op = Op::Nor;
    else if (peekWord("xnor"))
      op = Op::Xnor;
    if (op == Op::None || left == kNoExpr) break;
    take();
    left = binary(op, left, parseRelation());
  }
  return left;
}

// At most one relational operator is read; a second one is left for the caller. The matching forms
// such as `?=` map to the same Op as the plain ones.
ExprId Parser::parseRelation() {
  ExprId left = parseShift();
  const Token& t = peek();
  Op op = Op::None;
  if (t.kind == TokenKind::Symbol) {
    std::string_view s = t.text;
    if (s == "=" || s == "?=")
      op = Op::Eq;
    else if (s == "/=" || s == "?/=")
      op = Op::Ne;
    else if (s == "<" || s == "?<")
      op = Op::Lt;
    else if (s == "<=" || s == "?<=")
      op = Op::Le;
    else if (s == ">" || s == "?>")
      op = Op::Gt;
    else if (s == ">=" || s == "?>=")
      op = Op::Ge;
  }
  if (op == Op::None || left == kNoExpr) return left;
  take();
  return binary(op, left, parseShift());
}

// At most one shift is read. It is kept as a Binary node with Op::None.
ExprId Parser::parseShift() {
  ExprId left = parseSimple();
  static constexpr Keyword kShifts[] = {"sll", "srl", "sla", "sra", "rol", "ror"};
  for (Keyword word : kShifts)
    if (left != kNoExpr && peekWord(word)) {
      take();
      return binary(Op::None, left, parseSimple());  // never evaluated for bounds
    }
  return left;
}

// A leading sign applies only to the first term, so `-a + b` becomes `(-a) + b`.
ExprId Parser::parseSimple() {
  size_t begin = peek().offset;
  ExprId left;
  if (acceptSymbol('-'))
    left = unary(Op::Neg, parseTerm(), begin);
  else if (acceptSymbol('+'))
    left = unary(Op::Plus, parseTerm(), begin);
  else
    left = parseTerm();
  for (;;) {
    Op op = Op::None;
    if (peek().is('+'))
      op = Op::Add;
    else if (peek().is('-'))
      op = Op::Sub;
    else if (peek().is('&'))
      op = Op::Concat;
    if (op == Op::None || left == kNoExpr) return left;
    take();
    left = binary(op, left, parseTerm());
  }
}

// Multiplying operators group to the left: `a / b * c` becomes `(a / b) * c`.
ExprId Parser::parseTerm() {
  ExprId left = parseFactor();
  for (;;) {
    Op op = Op::None;
    if (peek().is('*'))
      op = Op::Mul;
    else if (peek().is('/'))
      op = Op::Div;
    else if (peekWord("mod"))
      op = Op::Mod;
    else if (peekWord("rem"))
      op = Op::Rem;
    if (op == Op::None || left == kNoExpr) return left;
    take();
    left = binary(op, left, parseFactor());
  }
}

// Prefix operators take a single primary. Reduction operators become Unary nodes with Op::None.
ExprId Parser::parseFactor() {
  size_t begin = peek().offset;
  if (acceptWord("abs")) return unary(Op::Abs, parsePrimary(), begin);
  if (acceptWord("not")) return unary(Op::Not, parsePrimary(), begin);
  if (acceptSymbol("??")) return unary(Op::Condition, parsePrimary(), begin);
  static constexpr Keyword kReductions[] = {"and", "or", "xor", "nand", "nor", "xnor"};
  for (Keyword word : kReductions)
    if (acceptWord(word)) return unary(Op::None, parsePrimary(), begin);
  ExprId left = parsePrimary();
  // `**` takes one primary on each side and does not chain, so the second `**` in `a**b**c` is
  // left unread.
  if (left != kNoExpr && acceptSymbol("**")) return binary(Op::Pow, left, parsePrimary());
  return left;
}

// Literals are stored with their text and the value computed by `literalValue`. A name starts
// `parseName`, '(' starts `parseParenthesized`, and any other token, including a reserved word,
// records an error.
ExprId Parser::parsePrimary() {
  if (failed()) return kNoExpr;
  const Token& t = peek();
  Expr e;
  e.begin = t.offset;
  e.end = t.offset + t.text.size();
  switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::BitString:
    case TokenKind::Character: {
      Token lit = take();
      e.kind = ExprKind::Literal;
      e.text = lit.text;
      e.value = literalValue(lit);
      ExprId id = add(std::move(e));
      // A physical literal such as 10 ns: the unit is irrelevant to bounds, but belongs to the
      // literal's text.
      if (lit.kind == TokenKind::Number && peek().kind == TokenKind::Identifier &&
          !isVhdlReservedWord(peek().text)) {
        const Token unit = take();
        m_Arena[id].end = unit.offset + unit.text.size();
      }
      return id;
    }
    case TokenKind::Identifier:
    case TokenKind::Extended:
      // `null` becomes an empty aggregate and `others` becomes an Others node, as in choices and
      // aggregates.
      if (t.isKeyword("null")) {
        take();
        e.kind = ExprKind::Aggregate;
        return add(std::move(e));
      }
      if (t.isKeyword("others")) {
        take();
        e.kind = ExprKind::Others;
        return add(std::move(e));
      }
      // Only plain identifiers are checked against reserved words; extended identifiers never are.
      if (t.kind == TokenKind::Identifier && isVhdlReservedWord(t.text)) break;
      return parseName();
    case TokenKind::Symbol:
      if (t.is('(')) return parseParenthesized();
      break;
    default:
      break;
  }
  failHere("expected an expression");
  return kNoExpr;
}

// `(e)` is a parenthesized expression; anything with a comma, a choice or a range is an
// aggregate. Aggregates keep their elements, named ones as Named, so constant tables and
// records can be read.
ExprId Parser::parseParenthesized() {
  // Reads elements separated by ','. Each element may carry choices joined by '|' and ending in
  // '=>'.
  size_t begin = peek().offset;
  take();
  DepthGuard guard(m_Depth, limits::kVhdlSyntaxNesting);
  if (guard.tooDeep()) {
    fail(begin, "expression is too deeply nested");
    return kNoExpr;
  }
  std::vector<ExprId> elements;
  uint16_t depth = 1;
  bool aggregate = false;
  for (;;) {
    ExprId element = parseDiscreteRange();
    std::vector<ExprId> choices;
    bool named = false;
    // Each '|' or '=>' pushes the element read so far as a choice. After '=>' the value is a full
    // expression, and the loop stops.
    while (element != kNoExpr && !named && (peek().is('|') || peek().isSymbol("=>"))) {
      choices.push_back(element);
      named = peek().isSymbol("=>");
      take();
      element = named ? parseExpression() : parseDiscreteRange();
    }
    // Choices joined by '|' but never closed by '=>', as in `(a | b)`, are an error.
    if (element != kNoExpr && !choices.empty() && !named) {
      failHere("expected '=>'");
      element = kNoExpr;
    }
    if (element != kNoExpr && named) {
      Expr n;
      n.kind = ExprKind::Named;
      n.a = element;
      // A Named node spans from its first choice to its value, and its depth is one more than the
      // deepest of them.
      n.begin = m_Arena[choices[0]].begin;
      n.end = m_Arena[element].end;
      n.depth = m_Arena[element].depth;
      for (ExprId choice : choices) n.depth = std::max(n.depth, m_Arena[choice].depth);
      ++n.depth;
      n.args = std::move(choices);
      element = add(std::move(n));
    }
    if (element == kNoExpr) return kNoExpr;
    // A range element, a named element or a second element makes this an aggregate. `(1 to 3)` and
    // `(others => 0)` are both aggregates.
    aggregate = aggregate || m_Arena[element].kind == ExprKind::Range ||
                m_Arena[element].kind == ExprKind::Named;
    depth = std::max(depth, m_Arena[element].depth);
    elements.push_back(element);
    if (!acceptSymbol(',')) break;
    aggregate = true;
  }
  if (!expectSymbol(')')) return kNoExpr;
  // A single plain element is the inner expression itself, with its span widened to include the
  // parentheses, so no extra node is added.
  if (!aggregate) {
    ExprId inner = elements[0];
    m_Arena[inner].begin = begin;
    m_Arena[inner].end = lastEnd();
    return inner;
  }
  Expr e;
  e.kind = ExprKind::Aggregate;
  e.args = std::move(elements);
  e.begin = begin;
  e.end = lastEnd();
  e.depth = static_cast<uint16_t>(depth + 1);
  return add(std::move(e));
}

// The first token is taken without checking it, so callers must first see a name. Each suffix then
// wraps the current node as `a`, keeps the start of the first token, and adds one level of depth.
ExprId Parser::parseName() {
  Token first = take();
  Expr e;
  e.kind = ExprKind::Name;
  e.text = first.text;
  e.key = normalizeName(first.text);
  e.begin = first.offset;
  e.end = first.offset + first.text.size();
  ExprId id = add(std::move(e));
  while (id != kNoExpr && !failed()) {
    size_t begin = m_Arena[id].begin;
    uint16_t depth = static_cast<uint16_t>(m_Arena[id].depth + 1);
    // The suffix after '.' may be a name, `all`, or a string (an operator symbol).
    if (peek().is('.') &&
        (isName(peek(1)) || peekWord("all", 1) || peek(1).kind == TokenKind::String)) {
      take();
      Token suffix = take();
      Expr s;
      s.kind = ExprKind::Selected;
      s.a = id;
      s.text = suffix.text;
      s.key = normalizeName(suffix.text);
      s.begin = begin;
      s.end = suffix.offset + suffix.text.size();
      s.depth = depth;
      id = add(std::move(s));
    } else if (peek().is('\'') && peek(1).is('(')) {
      take();
      ExprId inner = parseParenthesized();
      if (inner == kNoExpr) return kNoExpr;
      Expr q;
      q.kind = ExprKind::Qualified;
      q.a = id;
      q.b = inner;
      q.begin = begin;
      q.end = lastEnd();
      q.depth = static_cast<uint16_t>(std::max(depth, m_Arena[inner].depth) + 1);
      id = add(std::move(q));
    } else if (peek().is('\'') &&
               (peek(1).kind == TokenKind::Identifier || peek(1).kind == TokenKind::Extended)) {
      take();
      Token attribute = take();
      Expr a;
      a.kind = ExprKind::Attribute;
      a.a = id;
      a.text = attribute.text;
      a.key = normalizeName(attribute.text);
      a.begin = begin;
      a.depth = depth;
      // Only one argument is read for an attribute. `'range` and `'reverse_range` skip theirs, so
      // `v'range(2)` reads the same as `v'range`.
      if (peek().is('(') && !equalsWord(attribute.text, "range") &&
          !equalsWord(attribute.text, "reverse_range")) {
        take();
        ExprId arg = parseExpression();
        if (arg == kNoExpr || !expectSymbol(')')) return kNoExpr;
        a.args.push_back(arg);
      } else if (peek().is('(')) {  // 'range(n) names a dimension; only the first is read
        take();
        skipPast(')');
      }
      a.end = lastEnd();
      id = add(std::move(a));
    } else if (peek().is('(')) {
      take();
      DepthGuard guard(m_Depth, limits::kVhdlSyntaxNesting);
      if (guard.tooDeep()) {
        fail(begin, "expression is too deeply nested");
        return kNoExpr;
      }
      Expr c;
      c.kind = ExprKind::Call;
      c.a = id;
      c.begin = begin;
      c.depth = depth;
      do {
        Token formal;
        // `formal => actual` is recognised only when a name is followed directly by '=>'. The
        // formal's text and key are kept on the Named node.
        bool named = isName(peek()) && peek(1).isSymbol("=>");
        if (named) {
          formal = take();
          take();
        }
        ExprId arg = parseDiscreteRange();
        if (arg == kNoExpr) return kNoExpr;
        if (named) {
          Expr n;
          n.kind = ExprKind::Named;
          n.a = arg;
          n.text = formal.text;
          n.key = normalizeName(formal.text);
          n.begin = formal.offset;
          n.end = m_Arena[arg].end;
          n.depth = static_cast<uint16_t>(m_Arena[arg].depth + 1);
          arg = add(std::move(n));
        }
        // The call's depth is one more than the deeper of its prefix and its deepest argument.
        c.depth = std::max(c.depth, static_cast<uint16_t>(m_Arena[arg].depth + 1));
        c.args.push_back(arg);
      } while (acceptSymbol(','));
      if (!expectSymbol(')')) return kNoExpr;
      c.end = lastEnd();
      id = add(std::move(c));
    } else {
      break;
    }
  }
  return id;
}
}  // namespace scan::vhdl
