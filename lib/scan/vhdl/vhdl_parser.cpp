// Token lookahead, error reporting and skipping for the VHDL parser; the grammar is in
// vhdl_parser_decls (declarations), vhdl_parser_expr (expressions) and vhdl_parser_body.
#include "scan/vhdl/vhdl_parser.h"

#include <algorithm>
#include <cstdlib>

#include "pinforge/ascii.h"
#include "pinforge/vhdl_reserved.h"
#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"
#include "scan/vhdl/vhdl_literal.h"

namespace scan::vhdl {

// An identifier that starts with a backslash is kept as written. Any other identifier is
// lowercased.
std::string normalizeName(std::string_view name) {
  if (!name.empty() && name[0] == '\\') return std::string(name);
  return asciiLowered(name);
}

std::string quoted(std::string_view text) {
  constexpr size_t kLongest = 60;
  std::string out;
  out.reserve(std::min(text.size(), kLongest) + 5);
  out += '\'';
  // Text longer than 60 characters keeps its first 57 and gains "...", so at most 60 characters
  // stand between the quotes. The reserve of 5 covers the two quotes and the three dots.
  out.append(text.substr(0, text.size() > kLongest ? kLongest - 3 : kLongest));
  if (text.size() > kLongest) out += "...";
  out += '\'';
  return out;
}

Parser::Parser(const SourceBuffer& source, size_t offset, ExprArena& arena)
    : m_Source(source), m_Lexer(source.text(), offset), m_Arena(arena) {}

const Token& Parser::peek(size_t ahead) {
  // Fills the lookahead buffer up to `ahead`. `m_Ahead` holds three tokens, so `ahead` must stay
  // below 3.
  while (m_Buffered <= ahead) {
    Token& t = m_Ahead[m_Buffered++];
    m_Lexer.next(t);
    if (t.kind == TokenKind::Invalid) {
      // The index pass already reported the lexical errors of indexed files; saying it
      // again here would print every such error twice.
      m_Error.keepReported();
      // The invalid token is replaced by End at the same offset, so parsing stops there as at the
      // end of the text.
      t = Token{TokenKind::End, {}, t.offset, nullptr};
    }
  }
  return m_Ahead[ahead];
}

Token Parser::take() {
  Token t = peek();
  // End is never consumed, so repeated calls at the end keep returning End. `m_LastEnd` is the
  // byte just past the last token taken.
  if (t.kind == TokenKind::End) return t;
  m_LastEnd = t.offset + t.text.size();
  for (size_t i = 1; i < m_Buffered; ++i) m_Ahead[i - 1] = m_Ahead[i];
  --m_Buffered;
  return t;
}

bool Parser::peekWord(Keyword word, size_t ahead) { return peek(ahead).isKeyword(word); }

bool Parser::acceptWord(Keyword word) {
  if (!peekWord(word)) return false;
  take();
  return true;
}

bool Parser::acceptSymbol(char symbol) {
  if (!peek().is(symbol)) return false;
  take();
  return true;
}

bool Parser::acceptSymbol(std::string_view symbol) {
  if (!peek().isSymbol(symbol)) return false;
  take();
  return true;
}

// Always returns false, so a caller can `return fail(...)`. While `m_WarnOnly` is set, the fault
// is kept as a warning.
bool Parser::fail(size_t offset, std::string_view text) {
  m_Error.keep(&m_Source, offset, std::string(text),
               m_WarnOnly ? Severity::Warning : Severity::Error);
  return false;
}

bool Parser::failHere(std::string_view text) {
  const Token& t = peek();
  std::string message(text);
  // What was found is named unless the token is longer than 40 characters; then nothing is added.
  if (t.kind == TokenKind::End)
    message += ", found the end of the file";
  else if (t.text.size() <= 40)
    message += ", found '" + std::string(t.text) + "'";
  return fail(t.offset, message);
}

bool Parser::expectSymbol(char symbol) {
  // After an earlier failure this returns false at once, without peeking or adding a message.
  if (failed()) return false;
  if (acceptSymbol(symbol)) return true;
  return failHere(std::string("expected '") + symbol + "'");
}

bool Parser::expectWord(Keyword word) {
  if (failed()) return false;
  if (acceptWord(word)) return true;
  return failHere("expected '" + std::string(word.text()) + "'");
}

bool Parser::isName(const Token& t) const {
  return t.kind == TokenKind::Extended ||
         (t.kind == TokenKind::Identifier && !isVhdlReservedWord(t.text));
}

// Tracks parenthesis depth, so a symbol inside parentheses does not stop the skip. For example,
// skipPast(';') over `f(a; b);` stops at the last ';'. It stops silently at the end of the text or
// after a failure.
void Parser::skipPast(char symbol) {
  long depth = 0;
  while (!failed() && peek().kind != TokenKind::End) {
    Token t = take();
    if (depth <= 0 && t.is(symbol)) return;
    if (t.is('('))
      ++depth;
    else if (t.is(')'))
      --depth;
  }
}

bool Parser::skipToEndOf(Keyword word) {
  while (!failed() && peek().kind != TokenKind::End) {
    // An `end` not followed by `word` is consumed anyway, and the loop then takes the token after
    // it.
    if (acceptWord("end") && acceptWord(word)) {
      skipPast(';');
      return true;
    }
    take();
  }
  return failHere("expected 'end " + std::string(word.text()) + "'");
}

// Subprogram bodies are skipped by counting: each body opened by `is` needs one plain `end`;
// `end if`, `end loop` and the like close statements, not bodies.
bool Parser::skipSubprogramBody() {
  // `open` counts the bodies still open, starting with the one being skipped. `pendingSubprogram`
  // marks a function or procedure header not yet ended by ';'.
  long open = 1;
  bool pendingSubprogram = false;
  while (!failed() && peek().kind != TokenKind::End) {
    Token t = take();
    if (t.kind != TokenKind::Identifier) {
      if (t.is(';')) pendingSubprogram = false;
      continue;
    }
    if (t.isKeyword("function") || t.isKeyword("procedure")) {
      pendingSubprogram = true;
    } else if (t.isKeyword("is") && pendingSubprogram) {
      pendingSubprogram = false;
      // `is new` instantiates a subprogram and opens no body.
      if (!peekWord("new")) ++open;
    } else if (t.isKeyword("end")) {
      static constexpr Keyword kStatementEnds[] = {"if",      "case",      "loop",      "record",
                                                   "units",   "protected", "component", "block",
                                                   "process", "generate",  "for"};
      bool statement = false;
      // `end function` and `end procedure` are not in the list, so they count as plain ends. For
      // example, a nested `function g ... is begin ... end function g;` raises `open` to 2 and
      // brings it back to 1.
      for (Keyword word : kStatementEnds) statement = statement || peekWord(word);
      if (statement) {
        take();
        continue;
      }
      // When the outermost body closes, the rest of its `end` clause is skipped up to the ';'.
      if (--open == 0) {
        skipPast(';');
        return true;
      }
    }
  }
  return failHere("expected 'end' of the subprogram body");
}
}  // namespace scan::vhdl
