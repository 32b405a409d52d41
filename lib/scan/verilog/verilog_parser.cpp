// The token stream with lookahead, literal values and the parser's error handling; the
// grammar itself is in verilog_parser_expr, _types and _function.
#include "scan/verilog/verilog_parser.h"

#include <cstdlib>

#include "pinforge/ascii.h"
#include "scan/verilog/verilog_preprocessor.h"

namespace scan::verilog {
namespace {

// Hex digit value in either case, -1 for anything else. parseNumber checks it against the radix,
// so 'a' in a binary literal is rejected.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Underscores, spaces and tabs are dropped first, so "8 'h FF" reads as 8'hFF. A failure still
// leaves `out` a Number and sets `unknown` or `tooWide`, which later passes read.
bool parseNumber(std::string_view text, Expr& out) {
  std::string digits;
  for (char c : text)
    if (c != '_' && c != ' ' && c != '\t') digits += c;
  out.kind = Expr::Kind::Number;
  size_t quote = digits.find('\'');
  if (quote == std::string::npos) {
    // Any character other than digits, '.', 'e', 'E', '+' or '-' (a unit suffix such as "ns")
    // marks the literal unknown.
    bool isReal = digits.find_first_of(".eE") != std::string::npos;
    for (char c : digits)
      if (!(c >= '0' && c <= '9') && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
        return out.unknown = true, false;  // time literal
    if (isReal) {
      out.kind = Expr::Kind::Real;
      out.real = std::strtod(digits.c_str(), nullptr);
      return true;
    }
    uint64_t value = 0;
    for (char c : digits) {
      // Checked before multiplying: below this bound, value*10+9 cannot wrap. Any value over
      // INT64_MAX is rejected just after the loop.
      if (value > (UINT64_MAX - 9) / 10) return out.tooWide = true, false;
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > static_cast<uint64_t>(INT64_MAX)) return out.tooWide = true, false;
    out.integer = static_cast<int64_t>(value);
    return true;
  }
  std::string size = digits.substr(0, quote);
  size_t at = quote + 1;
  out.based = true;
  bool isSigned = false;
  if (at < digits.size() && (digits[at] == 's' || digits[at] == 'S')) {
    isSigned = true;
    ++at;
  }
  if (at >= digits.size()) return out.unknown = true, false;
  char base = asciiLower(digits[at]);
  // Only an unsized literal of one digit ('0, '1, 'x, 'z) is a fill; its width comes from where it
  // is used.
  if (size.empty() && at + 1 == digits.size() &&
      (base == '0' || base == '1' || base == 'x' || base == 'z'))
    out.fill = base;
  if (base == '0' || base == '1') {  // '0 '1: every bit the same
    out.integer = base == '1' ? 1 : 0;
    out.width = 1;
    return at + 1 == digits.size();
  }
  if (base == 'x' || base == 'z') return out.unknown = true, false;
  int radix = base == 'b' ? 2 : base == 'o' ? 8 : base == 'd' ? 10 : base == 'h' ? 16 : 0;
  if (radix == 0 || at + 1 >= digits.size()) return out.unknown = true, false;
  uint64_t value = 0;
  bool overflow = false;
  for (size_t i = at + 1; i < digits.size(); ++i) {
    int d = digitValue(digits[i]);
    if (d < 0 || d >= radix) return out.unknown = true, false;
    // On overflow the loop goes on and the value wraps modulo 2^64, which keeps the low 64 bits
    // correct. That is why a sized literal of at most 64 bits is still accepted below.
    if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(radix))
      overflow = true;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
  }
  out.isSigned = isSigned;
  // A width over 64 is kept in `wideWidth` while `width` is capped at 64. Below 64 bits the value
  // is masked and, when signed with its top bit set, sign-extended: 4'sb1010 gives 10, top bit 3
  // set, so -6.
  if (!size.empty()) {
    long width = std::strtol(size.c_str(), nullptr, 10);
    if (width <= 0) return out.unknown = true, false;
    // Bits above 64 only matter when they are set: 80'h5 is 5, 80'h1_0000_0000_0000_0000 is
    // not a number this reader can hold.
    if (overflow && width > 64) return out.tooWide = true, false;
    if (width > 64) out.wideWidth = width;
    out.width = width > 64 ? 64 : static_cast<int>(width);
    if (out.width < 64) {
      value &= (uint64_t{1} << out.width) - 1;
      if (isSigned && (value >> (out.width - 1)) & 1) value |= ~((uint64_t{1} << out.width) - 1);
    }
  }
  // An unsized literal that overflowed cannot be held, since its width is its digits.
  if (overflow && size.empty()) return out.tooWide = true, false;
  out.integer = static_cast<int64_t>(value);
  return true;
}

// Pulls tokens from the preprocessor until index `n` exists. End is stored once and never passed,
// so peeking past it returns End again.
const Token& TokenStream::peek(size_t n) {
  while (m_Ahead.size() <= n) {
    Token token;
    m_Pre.next(token);
    m_Ahead.push_back(token);
    if (token.kind == TokenKind::End) break;
  }
  return n < m_Ahead.size() ? m_Ahead[n] : m_Ahead.back();
}

std::string TokenStream::written(const Token& first, const Token& after) const {
  return writtenBetween(first, after, m_Pre.hiddenText());
}

// End is never removed or counted, so taking at the end keeps returning End.
Token TokenStream::take() {
  Token token = peek();
  if (token.kind != TokenKind::End) {
    m_Ahead.pop_front();
    ++m_Taken;
  }
  return token;
}

bool TokenStream::acceptSymbol(std::string_view symbol) {
  if (!peek().isSymbol(symbol)) return false;
  take();
  return true;
}

Word TokenStream::peekWord(size_t n) {
  const Token& token = peek(n);
  return token.kind == TokenKind::Identifier ? classify(token.text) : Word::None;
}

bool TokenStream::acceptWord(Word word) {
  if (peekWord() != word) return false;
  take();
  return true;
}

// Only the first error is kept, placed at the next token's source and offset; later calls do
// nothing until clearError.
void Parser::fail(const std::string& text) {
  if (failed()) return;
  const Token& at = m_Tokens.peek();
  m_Error.keep(at.source, at.offset, text);
}

bool Parser::expectSymbol(std::string_view symbol) {
  if (m_Tokens.acceptSymbol(symbol)) return true;
  const Token& next = m_Tokens.peek();
  // The found token is cut to 40 characters for the message.
  fail("expected '" + std::string(symbol) + "' but found " +
       (next.kind == TokenKind::End ? std::string("the end of the file")
                                    : "'" + std::string(next.text.substr(0, 40)) + "'"));
  return false;
}

void Parser::skipStatement(Word stop) { skip(stop, false); }

void Parser::skipItem() { skip(Word::None, m_Tokens.knowsItemStart()); }

// A statement keyword stops the skip before it and stays unread; a `;` is taken and ends it.
void Parser::skipDeclaration() {
  while (!m_Tokens.atEnd()) {
    const Token& token = m_Tokens.peek();
    if (token.kind == TokenKind::Identifier && isStatementWord(classify(token.text))) return;
    if (m_Tokens.take().isSymbol(";")) return;
  }
}

// All three bracket kinds share one depth, and a closer never takes it below zero. A `;` ends the
// skip only at depth 0 and is taken. The stop word and the first token not from the item's start
// both stop the skip before them and stay unread.
void Parser::skip(Word stop, bool withinItemStart) {
  int depth = 0;
  while (!m_Tokens.atEnd()) {
    const Token& token = m_Tokens.peek();
    if (withinItemStart && !m_Tokens.atItemStart(token)) return;
    if (stop != Word::None && m_Tokens.peekWord() == stop) return;
    if (token.isSymbol("(") || token.isSymbol("[") || token.isSymbol("{")) ++depth;
    if ((token.isSymbol(")") || token.isSymbol("]") || token.isSymbol("}")) && depth > 0) --depth;
    bool end = token.isSymbol(";") && depth == 0;
    m_Tokens.take();
    if (end) return;
  }
}

}  // namespace scan::verilog
