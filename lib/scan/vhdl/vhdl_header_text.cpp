// Texts are rebuilt from tokens rather than cut from the source, so comments inside a
// declaration vanish and line breaks become blanks. Invalid tokens are skipped: the index
// pass reported them.
#include "scan/vhdl/vhdl_header_text.h"

#include <vector>

#include "scan/vhdl/vhdl_lexer.h"

namespace scan::vhdl {
namespace {

// The next valid token; invalid ones were reported by the index pass.
Token nextToken(Lexer& lexer) {
  Token t;
  do {
    lexer.next(t);
  } while (t.kind == TokenKind::Invalid);
  return t;
}

// The tokens' texts, one blank between two that the source separates.
std::string join(const std::vector<Token>& tokens) {
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0 && tokens[i].offset > tokens[i - 1].offset + tokens[i - 1].text.size()) out += ' ';
    out += tokens[i].text;
  }
  return out;
}

}  // namespace

std::string contextClauseText(std::string_view text, size_t begin, size_t end) {
  Lexer lexer(text, begin);
  std::vector<std::string> clauses;
  for (;;) {
    Token t;
    lexer.nextAtStatementStart(t);
    if (t.kind == TokenKind::End || t.offset >= end) break;
    if (t.isKeyword("end")) {
      clauses.clear();
      continue;
    }
    if (!t.isKeyword("library") && !t.isKeyword("use") && !t.isKeyword("context")) continue;
    std::vector<Token> tokens{t};
    while (!tokens.back().is(';')) {
      Token u = nextToken(lexer);
      if (u.kind == TokenKind::End || u.offset >= end) break;
      tokens.push_back(u);
    }
    clauses.push_back(join(tokens));
    lexer.seek(lexer.position(), true);
  }
  std::string out;
  for (const std::string& clause : clauses) {
    if (!out.empty()) out += '\n';
    out += clause;
  }
  return out;
}

std::string_view unitNameAt(std::string_view text, size_t offset) {
  Lexer lexer(text, offset);
  nextToken(lexer);
  Token t = nextToken(lexer);
  if (t.isKeyword("body")) t = nextToken(lexer);
  return t.text;
}

std::string normalizedText(std::string_view text, size_t begin, size_t end) {
  if (begin >= end) return "";
  Lexer lexer(text, begin);
  std::vector<Token> tokens;
  for (Token t = nextToken(lexer); t.kind != TokenKind::End && t.offset < end; t = nextToken(lexer))
    tokens.push_back(t);
  return join(tokens);
}

}  // namespace scan::vhdl
