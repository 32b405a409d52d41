// Constant functions: the declarations and statements a function body may hold, read into
// the small statement tree the evaluator's interpreter runs.
#include "scan/verilog/verilog_parser.h"

#include "scan/verilog/verilog_parser_support.h"

namespace scan::verilog {
namespace {

// Wraps a statement list in a Block node; If, For, While, Repeat and Case keep each of their parts
// as a Block child, so the interpreter runs every branch or loop part as a single statement.
Stmt block(std::vector<Stmt> body = {}) {
  Stmt stmt;
  stmt.kind = Stmt::Kind::Block;
  stmt.body = std::move(body);
  return stmt;
}

// The constant 1 that ++ and -- add or subtract through compoundUpdate; only the integer field is
// set, and the kind keeps Expr's default.
Expr one() {
  Expr expr;
  expr.integer = 1;
  return expr;
}

}  // namespace

// Consumes a ": name" label, as written after begin, end or endfunction. Both tokens are taken
// only when an identifier follows the colon, so any other ':' stays in place.
void Parser::skipLabel() {
  if (m_Tokens.peek().isSymbol(":") && m_Tokens.peek(1).kind == TokenKind::Identifier) {
    m_Tokens.take();
    m_Tokens.take();
  }
}

// Returns false only when parseDataType reads no type here. Once a type is read it returns true
// even after a later error, which only fail() records, so callers must check failed(). Each name
// in "int a, b[3] = 0" becomes its own Declare statement.
bool Parser::parseDeclaration(std::vector<Stmt>& out) {
  auto type = std::make_shared<TypeSpec>();
  if (!parseDataType(*type)) return false;
  do {
    if (m_Tokens.peek().kind != TokenKind::Identifier) {
      fail("expected a variable name");
      return true;
    }
    Stmt stmt;
    stmt.kind = Stmt::Kind::Declare;
    stmt.target.assign(m_Tokens.take().text);
    std::vector<Dimension> unpacked;
    parseDimensions(unpacked);
    if (unpacked.empty()) {
      stmt.type = type;
    } else {
      // A name with its own unpacked dimensions gets a copy of the shared type with those
      // dimensions put in front of the type's own, so the other names in the same declaration keep
      // the plain type.
      auto withDims = std::make_shared<TypeSpec>(*type);
      withDims->unpacked.insert(withDims->unpacked.begin(), unpacked.begin(), unpacked.end());
      stmt.type = std::move(withDims);
    }
    if (m_Tokens.acceptSymbol("=")) stmt.value = parseExpression();
    out.push_back(std::move(stmt));
  } while (!failed() && m_Tokens.acceptSymbol(","));
  return true;
}

// Turns "x op= v" into update = Binary(op, x, v). The target is the parsed place (x[i], cfg.w)
// when there is one, else a fresh Name node for stmt.target. stmt.value keeps the right-hand side.
// Example: "i += 2" gives Binary(Plus, Name i, 2).
void Parser::compoundUpdate(Stmt& stmt, Op op) {
  ExprId target = stmt.place != kNoExpr
                      ? stmt.place
                      : m_Arena.add(node(Expr::Kind::Name, Op::None, stmt.target));
  Expr update = node(Expr::Kind::Binary, op);
  update.args = {target, stmt.value};
  stmt.update = m_Arena.add(std::move(update));
}

// Reads an assignment without its ';': ++x, --x, x++, x--, "x = e", the compound forms, and the
// '<=' form. It returns false without calling fail when the tokens are none of these, so the
// caller decides how to report it.
bool Parser::parseAssignment(Stmt& stmt) {
  stmt.kind = Stmt::Kind::Assign;
  if (m_Tokens.peek().isSymbol("++") || m_Tokens.peek().isSymbol("--")) {
    // Only the first character is looked at: "++" gives Plus and "--" gives Minus.
    Op op = m_Tokens.take().text[0] == '+' ? Op::Plus : Op::Minus;
    // The prefix form takes a plain name only, not a select or member.
    if (m_Tokens.peek().kind != TokenKind::Identifier) return false;
    stmt.target.assign(m_Tokens.take().text);
    stmt.value = m_Arena.add(one());
    compoundUpdate(stmt, op);
    return true;
  }
  if (m_Tokens.peek().kind != TokenKind::Identifier) return false;
  stmt.target.assign(m_Tokens.peek().text);
  // x[i], x[hi:lo], x[i +: w], cfg.bus.id, arr[i].w: the place is read as the expression it
  // also is, so that a compound assignment reads it back.
  if (m_Tokens.peek(1).isSymbol("[") || m_Tokens.peek(1).isSymbol(".")) {
    ExprId base = m_Arena.add(node(Expr::Kind::Name, Op::None, m_Tokens.take().text));
    stmt.place = parsePostfix(base);
    // The place is rejected when the postfix parse failed or read nothing after the name.
    if (stmt.place == kNoExpr || stmt.place == base) return false;
  } else {
    m_Tokens.take();
  }
  const Token& op = m_Tokens.peek();
  if (op.isSymbol("++") || op.isSymbol("--")) {
    stmt.value = m_Arena.add(one());
    compoundUpdate(stmt, m_Tokens.take().text[0] == '+' ? Op::Plus : Op::Minus);
    return true;
  }
  // Any other token after the target, such as the '(' of a call, means this is not an assignment.
  if (op.kind != TokenKind::Symbol ||
      !(op.text == "=" || op.text == "+=" || op.text == "-=" || op.text == "*=" ||
        op.text == "/=" || op.text == "%=" || op.text == "&=" || op.text == "|=" ||
        op.text == "^=" || op.text == "<<=" || op.text == ">>=" || op.text == "<="))
    return false;
  Op update = Op::None;
  if (!op.isSymbol("<=")) {
    Token assign = m_Tokens.take();
    // The operator is the token without its trailing '=': "<<=" gives "<<" and "+=" gives "+". A
    // plain "=" has size 1, so update stays None.
    if (assign.text.size() > 1) update = operatorOf(assign.text.substr(0, assign.text.size() - 1));
  }
  stmt.value = parseExpression();
  if (stmt.value == kNoExpr) return false;
  // Only compound forms get an update; a plain assignment leaves stmt.update unset, and the
  // interpreter stores stmt.value.
  if (update != Op::None) compoundUpdate(stmt, update);
  return true;
}

// Reads one statement into `out`; false when the function uses something unsupported.
bool Parser::parseStatement(Function& function, std::vector<Stmt>& out) {
  // Each nested statement recurses through here, so the guard bounds the recursion depth and fails
  // before the stack grows past the limit.
  DepthGuard guard(m_Depth, limits::kVerilogSyntaxNesting);
  if (guard.tooDeep()) {
    fail("statements nested too deeply");
    return false;
  }
  Word word = m_Tokens.peekWord();
  Stmt stmt;
  // A lone ';' is an empty statement and adds nothing to out.
  if (m_Tokens.acceptSymbol(";")) return true;
  switch (word) {
    case Word::Begin: {
      m_Tokens.take();
      skipLabel();
      stmt.kind = Stmt::Kind::Block;
      while (!failed() && !m_Tokens.atEnd() && !(m_Tokens.peekWord() == Word::OtherEnd)) {
        // Reaching endfunction inside an open begin marks the statement unsupported, leaving
        // endfunction for parseFunction to find.
        if (m_Tokens.peekWord() == Word::Endfunction) return false;
        if (!parseStatement(function, stmt.body)) return false;
      }
      m_Tokens.take();
      skipLabel();
      break;
    }
    case Word::If: {
      m_Tokens.take();
      stmt.kind = Stmt::Kind::If;
      if (!expectSymbol("(") || (stmt.value = parseExpression()) == kNoExpr || !expectSymbol(")"))
        return false;
      std::vector<Stmt> yes, no;
      if (!parseStatement(function, yes)) return false;
      if (m_Tokens.acceptWord(Word::Else) && !parseStatement(function, no)) return false;
      // An If always has exactly two children: the then block, and the else block, which is empty
      // when no else is written.
      stmt.body.push_back(block(std::move(yes)));
      stmt.body.push_back(block(std::move(no)));
      break;
    }
    case Word::For: {
      m_Tokens.take();
      stmt.kind = Stmt::Kind::For;
      if (!expectSymbol("(")) return false;
      Stmt init = block();
      // The init part is either one declaration ("int i = 0") or comma-separated assignments.
      if (!parseDeclaration(init.body)) {
        do {
          Stmt one;
          if (!parseAssignment(one)) return false;
          init.body.push_back(std::move(one));
        } while (m_Tokens.acceptSymbol(","));
      }
      if (!expectSymbol(";") || (stmt.value = parseExpression()) == kNoExpr || !expectSymbol(";"))
        return false;
      Stmt step = block();
      do {
        Stmt one;
        if (!parseAssignment(one)) return false;
        step.body.push_back(std::move(one));
      } while (m_Tokens.acceptSymbol(","));
      if (!expectSymbol(")")) return false;
      Stmt body = block();
      if (!parseStatement(function, body.body)) return false;
      // A For holds three Block children in the order init, step, body; its condition is
      // stmt.value.
      stmt.body = {std::move(init), std::move(step), std::move(body)};
      break;
    }
    case Word::While:
    case Word::Repeat: {
      m_Tokens.take();
      stmt.kind = word == Word::While ? Stmt::Kind::While : Stmt::Kind::Repeat;
      if (!expectSymbol("(") || (stmt.value = parseExpression()) == kNoExpr || !expectSymbol(")"))
        return false;
      Stmt body = block();
      if (!parseStatement(function, body.body)) return false;
      stmt.body.push_back(std::move(body));
      break;
    }
    case Word::Return:
      m_Tokens.take();
      stmt.kind = Stmt::Kind::Return;
      // A bare "return;" leaves stmt.value unset.
      if (!m_Tokens.peek().isSymbol(";") && (stmt.value = parseExpression()) == kNoExpr)
        return false;
      if (!expectSymbol(";")) return false;
      break;
    case Word::Case: {
      m_Tokens.take();
      stmt.kind = Stmt::Kind::Case;
      if (!expectSymbol("(") || (stmt.value = parseExpression()) == kNoExpr || !expectSymbol(")"))
        return false;
      while (!failed() && !m_Tokens.atEnd() && !m_Tokens.acceptWord(Word::Endcase)) {
        std::vector<ExprId> labels;
        bool isDefault = m_Tokens.acceptWord(Word::Default);
        if (!isDefault) {
          do {
            ExprId label = parseExpression();
            if (label == kNoExpr) return false;
            labels.push_back(label);
          } while (m_Tokens.acceptSymbol(","));
        }
        // The colon is optional here: accepting it does not require it.
        m_Tokens.acceptSymbol(":");
        std::vector<Stmt> body;
        if (!parseStatement(function, body)) return false;
        if (isDefault) {
          stmt.hasDefault = true;
          // A default item is stored with an empty label list. labels and body stay parallel, so
          // index i of each belongs to the same item.
          stmt.labels.emplace_back();
          stmt.body.push_back(block(std::move(body)));
          continue;
        }
        stmt.labels.push_back(std::move(labels));
        stmt.body.push_back(block(std::move(body)));
      }
      // The default branch is kept last so the interpreter finds it after every label.
      for (size_t i = 0; i + 1 < stmt.body.size(); ++i) {
        if (stmt.labels[i].empty()) {
          std::swap(stmt.labels[i], stmt.labels.back());
          std::swap(stmt.body[i], stmt.body.back());
          break;
        }
      }
      break;
    }
    default:
      // `cfg.w = ...` assigns a member; `intf.mp x` would declare, but not in a function.
      if (isTypeWord(word) || (!m_Tokens.peek(1).isSymbol(".") && userTypeAt(0))) {
        if (!parseDeclaration(out)) return false;
        return expectSymbol(";");
      }
      if (!parseAssignment(stmt) || !expectSymbol(";")) return false;
      break;
  }
  // A nested failure that still returned true keeps the statement out of the tree.
  if (failed()) return false;
  out.push_back(std::move(stmt));
  return true;
}

// Expects the function keyword as the next token and takes it unread. It returns nullptr only when
// the name or endfunction is missing. A body statement it cannot read marks the function
// unsupported, clears the error and skips to endfunction, so parsing of the rest of the file goes
// on.
std::shared_ptr<Function> Parser::parseFunction() {
  auto function = std::make_shared<Function>();
  Token keyword = m_Tokens.take();
  function->source = keyword.source;
  function->offset = keyword.offset;
  if (!m_Tokens.acceptWord(Word::Automatic)) m_Tokens.acceptWord(Word::Static);
  auto returnType = std::make_shared<TypeSpec>();
  if (parseDataType(*returnType)) function->returnType = std::move(returnType);
  if (m_Tokens.peek().kind != TokenKind::Identifier) {
    fail("expected a function name");
    skipStatement(Word::Endfunction);
    m_Tokens.acceptWord(Word::Endfunction);
    return nullptr;
  }
  function->name.assign(m_Tokens.take().text);
  if (m_Tokens.acceptSymbol("(")) {
    // previous carries a type from one argument to the next: in "(input int a, b)" b also gets
    // int. A direction written without a type resets it, so "input x" gets no type. inputs and
    // inputTypes stay parallel.
    std::shared_ptr<const TypeSpec> previous;
    while (!failed() && !m_Tokens.atEnd() && !m_Tokens.acceptSymbol(")")) {
      Word word = m_Tokens.peekWord();
      bool direction =
          word == Word::Input || word == Word::Output || word == Word::Inout || word == Word::Ref;
      if (direction) m_Tokens.take();
      auto type = std::make_shared<TypeSpec>();
      if (parseDataType(*type))
        previous = std::move(type);
      else if (direction)
        previous.reset();
      if (m_Tokens.peek().kind != TokenKind::Identifier) {
        fail("expected an argument name");
        break;
      }
      function->inputs.emplace_back(m_Tokens.take().text);
      function->inputTypes.push_back(previous);
      std::vector<Dimension> unpacked;
      parseDimensions(unpacked);
      // Unpacked dimensions and default values are read only to move past them; neither is kept.
      if (m_Tokens.acceptSymbol("=")) parseExpression();
      if (!m_Tokens.acceptSymbol(",") && !m_Tokens.peek().isSymbol(")")) {
        fail("expected ',' or ')' in the argument list");
        break;
      }
    }
  }
  if (!failed()) expectSymbol(";");
  while (!failed() && !m_Tokens.atEnd() && m_Tokens.peekWord() != Word::Endfunction) {
    Word word = m_Tokens.peekWord();
    // Old-style "input int a, b;" declarations after the header add inputs the same way, all with
    // the same written type.
    if (word == Word::Input) {
      m_Tokens.take();
      auto type = std::make_shared<TypeSpec>();
      std::shared_ptr<const TypeSpec> written;
      if (parseDataType(*type)) written = std::move(type);
      do {
        if (m_Tokens.peek().kind != TokenKind::Identifier) break;
        function->inputs.emplace_back(m_Tokens.take().text);
        function->inputTypes.push_back(written);
      } while (m_Tokens.acceptSymbol(","));
      expectSymbol(";");
      continue;
    }
    if (word == Word::Parameter || word == Word::Localparam) {
      m_Tokens.take();
      // A typed parameter goes through parseDeclaration; an untyped "parameter N = 4" takes the
      // name as the next token directly.
      if (!parseDeclaration(function->body)) {
        do {
          Stmt stmt;
          stmt.kind = Stmt::Kind::Declare;
          stmt.target.assign(m_Tokens.take().text);
          if (m_Tokens.acceptSymbol("=")) stmt.value = parseExpression();
          function->body.push_back(std::move(stmt));
        } while (!failed() && m_Tokens.acceptSymbol(","));
      }
      expectSymbol(";");
      continue;
    }
    if (!parseStatement(*function, function->body)) {
      function->supported = false;
      clearError();
      skipStatement(Word::Endfunction);
    }
  }
  // Without endfunction the function read so far is dropped and nullptr returned.
  if (!m_Tokens.acceptWord(Word::Endfunction)) {
    fail("missing endfunction for function '" + function->name + "'");
    return nullptr;
  }
  skipLabel();
  return function;
}
}  // namespace scan::verilog
