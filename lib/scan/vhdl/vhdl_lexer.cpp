// A table-driven VHDL lexer. The index pass runs it over whole netlists: it passes over the
// text between statements a block of bytes at a time, and lexes only around what it must see.
#include "scan/vhdl/vhdl_lexer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pinforge/ascii.h"
#include "pinforge/vhdl_reserved.h"
#include "scan/common/byte_blocks.h"

namespace scan::vhdl {
namespace {

enum CharClass : uint8_t { Other, Blank, Letter, Digit, Delim };

constexpr std::array<uint8_t, 256> makeClasses() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f')
      t[c] = Blank;
    else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80)
      t[c] = Letter;
    else if (c >= '0' && c <= '9')
      t[c] = Digit;
  }
  for (char c : std::string_view("&()*+,-./:;<=>|[]?@'")) t[static_cast<unsigned char>(c)] = Delim;
  return t;
}

constexpr std::array<uint8_t, 256> kClass = makeClasses();

// The bytes of names and numbers: letters, digits and `_`. The skips ask this of most bytes
// they look back over, so it is one lookup.
constexpr std::array<bool, 256> makeWordBytes() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = kClass[c] == Letter || kClass[c] == Digit || c == '_';
  return t;
}

constexpr std::array<bool, 256> kWordByte = makeWordBytes();

inline uint8_t classOf(char c) { return kClass[static_cast<unsigned char>(c)]; }
inline bool isWordChar(char c) { return kWordByte[static_cast<unsigned char>(c)]; }

/// The end of a `--` comment starting at `p`: the first line feed, carriage return, vertical
/// tab or form feed, since each of them ends a line in VHDL (a lone carriage return too, as in
/// files saved with old Mac line ends); `end` when none follows.
const char* commentEnd(const char* p, const char* end) {
  return blocks::findWithin(p, end, '\n', '\r');  // \n \v \f \r are adjacent
}

// A base specifier of a bit-string literal: b o x d, optionally prefixed by u or s.
bool isBaseSpecifier(const char* p, size_t n) {
  if (n == 0 || n > 2) return false;
  char last = asciiLower(p[n - 1]);
  bool base = last == 'b' || last == 'o' || last == 'x' || last == 'd';
  if (n == 1) return base;
  char sign = asciiLower(p[0]);
  return base && last != 'd' && (sign == 'u' || sign == 's');
}

// The start of the token that holds the word byte before `to`, where `from` starts a token:
// the start of the run of word bytes, or of the number whose fraction or exponent that run is
// (1.5, 1e-5). A number has at most two such joins; past them, as in 1.2+3.4e+5, the answer
// is `from`, whose lexing passes the same tokens.
const char* wordTokenStart(const char* from, const char* to) {
  const char* r = to;
  for (int joins = 0;; ++joins) {
    while (r > from && isWordChar(r[-1])) --r;
    if (r - from < 2 || classOf(*r) != Digit || !isWordChar(r[-2]) ||
        (r[-1] != '.' && r[-1] != '+' && r[-1] != '-'))
      return r;
    if (joins == 2) return from;
    --r;
  }
}

#ifdef PINFORGE_BYTE_BLOCKS
// Whether the plain-text skip must stop at `at`, which its block test marked, when the skip
// began at `from`. The test marks a few bytes that may be plain as well: white space other
// than blanks, `[`, `]`, `|`, and `_` or `e n d` inside a word.
bool stopsPlainText(const char* from, const char* at) {
  // Tested in the order of how often each mark is met in a netlist.
  const char c = *at;
  if (c == '_') return at == from || !isWordChar(at[-1]);  // a stray character starts a token
  if ((c >= '\t' && c <= '\r') || c == '[' || c == ']' || c == '|') return false;
  if (c != 'e' && c != 'E') return true;
  // The letters of `end`: the word itself, unless part of a longer one.
  if (isWordChar(at[3])) return false;
  if (at == from || !isWordChar(at[-1])) return true;
  const char* run = at;
  while (run > from && isWordChar(run[-1])) --run;
  return classOf(*run) == Digit;  // a number may end right before the letters (12end)
}

// Marks the bytes of the block at `at` where plain text may end: NUL, control and white-space
// bytes but the blank, ! " # $ % ' ; `, the bytes from [ to _ and from { to DEL, the starts
// of comments and the letters of `end` in any case. `at[0..17]` must be readable.
unsigned plainTextMarks(const char* at) {
  using namespace blocks;
  const Block v = load(at);
  const Block next = load(at + 1);
  const Block after = load(at + 2);
  const Block lower = folded(v);
  // Folding also maps [ \ ] ^ _ onto { | } ~ DEL.
  Block marks = except(atMost(v, '%'), is(v, ' ')) | is(v, '\'') | is(v, ';') | is(v, '`');
  marks = marks | within(lower, '{', 0x7F);
  marks = marks | (is(v, '-') & is(next, '-')) | (is(v, '/') & is(next, '*'));
  marks = marks | (is(lower, 'e') & is(folded(next), 'n') & is(folded(after), 'd'));
  return bits(marks);
}
#endif

}  // namespace

Lexer::Lexer(std::string_view text, size_t start)
    : m_Begin(text.data()),
      m_Cursor(text.data() + std::min(start, text.size())),
      m_End(text.data() + text.size()) {}

Token Lexer::make(TokenKind kind, const char* start) {
  Token t{kind, std::string_view(start, static_cast<size_t>(m_Cursor - start)),
          static_cast<size_t>(start - m_Begin), nullptr};
  m_Tick = Tick::No;
  m_StatementStart = false;
  if (kind == TokenKind::Identifier) {
    m_Tick = Tick::AfterWord;
    m_LastWord = t.text;
  } else if (kind == TokenKind::Extended) {
    m_Tick = Tick::AfterBracket;
  } else if (kind == TokenKind::Symbol && t.text.size() == 1) {
    if (t.text[0] == ')' || t.text[0] == ']') m_Tick = Tick::AfterBracket;
    m_StatementStart = t.text[0] == ';';
  }
  return t;
}

// After a name or a closing bracket a quote is a tick (x'range, f(a)'length); after a
// reserved word other than `all` it opens a character literal (when '0').
bool Lexer::tickFollows() const {
  if (m_Tick == Tick::AfterBracket) return true;
  if (m_Tick == Tick::No) return false;
  return isKeyword(m_LastWord, "all") || !isVhdlReservedWord(m_LastWord);
}

void Lexer::seek(size_t offset, bool statementStart) {
  m_Cursor = m_Begin + std::min(offset, static_cast<size_t>(m_End - m_Begin));
  m_Tick = Tick::No;
  m_StatementStart = statementStart;
  m_PlainStop = nullptr;
}

// Where lexing resumes when the plain text from `from` (where a token starts) ends at `stop`:
// at `stop`, with the state the last token before it leaves for a tick, or at the start of
// that token when lexing it may take in the bytes at `stop` (a name before a quote, the word
// bytes of `end` after a number) or depends on where it starts (a number).
const char* Lexer::resumeAt(const char* from, const char* stop) {
  if (stop > from && classOf(stop[-1]) == Delim) {  // the most common case: `);`, `) --`
    m_Tick = stop[-1] == ')' || stop[-1] == ']' ? Tick::AfterBracket : Tick::No;
    return stop;
  }
  const char* q = stop;
  while (q > from && classOf(q[-1]) == Blank) --q;
  if (q == from) return stop;
  const char last = q[-1];
  if (!isWordChar(last)) {
    m_Tick = last == ')' || last == ']' ? Tick::AfterBracket : Tick::No;
    return stop;
  }
  const char* word = q - 1;
  while (word > from && isWordChar(word[-1])) --word;
  if (classOf(*word) != Letter || (q == stop && (*stop == '"' || isWordChar(*stop))))
    return wordTokenStart(from, q);
  m_Tick = Tick::AfterWord;
  m_LastWord = std::string_view(word, static_cast<size_t>(q - word));
  return stop;
}

// Passes over the text from `from`, where a token starts and no statement does: names,
// numbers, blanks and delimiters, up to the first `;`, `end`, comment, quote, tick or stray
// byte, which only the lexing below reads right. Returns where lexing resumes (see resumeAt).
// The place is kept in m_PlainStop: when lexing resumes before it, the next call finds it
// there without a search.
const char* Lexer::skipPlainText(const char* from) {
#ifdef PINFORGE_BYTE_BLOCKS
  if (m_PlainStop != nullptr && from <= m_PlainStop) return resumeAt(from, m_PlainStop);
  constexpr ptrdiff_t kReadable = blocks::kSize + 2;
  blocks::Tail tail;
  for (const char* p = from;; p += blocks::kSize) {
    const char* at = m_End - p < kReadable ? tail.fill(p, m_End) : p;
    for (unsigned marks = plainTextMarks(at); marks != 0; marks &= marks - 1) {
      const char* mark = p + blocks::lowest(marks);
      if (!stopsPlainText(from, mark)) continue;
      m_PlainStop = mark;
      return resumeAt(from, mark);
    }
  }
#else
  return from;
#endif
}

void Lexer::nextAtStatementStart(Token& token, bool (*wanted)(std::string_view word)) {
  for (;;) {
    const char* p = m_StatementStart ? m_Cursor : skipPlainText(m_Cursor);
    while (classOf(*p) == Blank) ++p;
    m_Cursor = p;
    char c = *p;
    uint8_t k = classOf(c);
    if (k == Letter) {
      const char* start = p;
      ++p;
      while (isWordChar(*p)) ++p;
      size_t n = static_cast<size_t>(p - start);
      m_Cursor = p;
      if (*p == '"' && isBaseSpecifier(start, n)) {
        token = lexQuoted(start, TokenKind::BitString);
        if (token.kind == TokenKind::Invalid) return;
        continue;
      }
      bool statementStart = m_StatementStart;
      m_StatementStart = false;
      m_Tick = Tick::AfterWord;
      m_LastWord = std::string_view(start, n);
      if ((statementStart && (wanted == nullptr || wanted(m_LastWord))) ||
          (n == 3 && isKeyword(m_LastWord, "end"))) {
        token =
            Token{TokenKind::Identifier, m_LastWord, static_cast<size_t>(start - m_Begin), nullptr};
        return;
      }
      continue;
    }
    if (k == Digit) {
      token = lexNumber(p);
      if (token.kind == TokenKind::Invalid) return;
      continue;
    }
    if (c == ';') {
      ++m_Cursor;
      m_StatementStart = true;
      m_Tick = Tick::No;
      continue;
    }
    if (c == '-' && p[1] == '-') {
      m_Cursor = commentEnd(p, m_End);
      continue;
    }
    if (c == '/' && p[1] == '*') {
      if (!skipBlockComment()) {
        m_Cursor = m_End;
        token = invalid(p, "unterminated block comment");
        return;
      }
      continue;
    }
    // Strings, extended identifiers, stray bytes and the end: the token starts right here.
    if (c == '"' || c == '\\' || k == Other) {
      bool statementStart = m_StatementStart;
      next(token);
      if (token.kind == TokenKind::End || token.kind == TokenKind::Invalid) return;
      if (token.kind == TokenKind::Extended && statementStart) return;
      continue;
    }
    // A delimiter: only a quote needs care, for the tick ambiguity.
    if (c == '\'' && !tickFollows() && p + 2 < m_End && p[2] == '\'' && p[1] != '\0') {
      m_Cursor += 3;
    } else {
      ++m_Cursor;
    }
    m_StatementStart = false;
    m_Tick = c == ')' || c == ']' ? Tick::AfterBracket : Tick::No;
  }
}

Token Lexer::invalid(const char* start, const char* why) {
  if (m_Cursor == start) ++m_Cursor;
  Token t = make(TokenKind::Invalid, start);
  t.error = why;
  return t;
}

bool Lexer::skipBlockComment() {
  const char* p = m_Cursor + 2;
  while (p + 1 < m_End) {
    const void* star = std::memchr(p, '*', static_cast<size_t>(m_End - p));
    if (star == nullptr) break;
    p = static_cast<const char*>(star);
    if (p[1] == '/') {
      m_Cursor = p + 2;
      return true;
    }
    ++p;
  }
  return false;
}

void Lexer::next(Token& token) {
  for (;;) {
    while (classOf(*m_Cursor) == Blank) ++m_Cursor;
    if (m_Cursor[0] == '-' && m_Cursor[1] == '-') {
      m_Cursor = commentEnd(m_Cursor, m_End);
      continue;
    }
    if (m_Cursor[0] == '/' && m_Cursor[1] == '*') {
      const char* start = m_Cursor;
      if (!skipBlockComment()) {
        m_Cursor = m_End;
        token = invalid(start, "unterminated block comment");
        return;
      }
      continue;
    }
    break;
  }
  const char* start = m_Cursor;
  if (m_Cursor >= m_End) {
    token = Token{TokenKind::End, {}, static_cast<size_t>(m_End - m_Begin), nullptr};
    return;
  }
  char c = *m_Cursor;
  switch (classOf(c)) {
    case Letter: {
      ++m_Cursor;
      while (isWordChar(*m_Cursor)) ++m_Cursor;
      if (*m_Cursor == '"' && isBaseSpecifier(start, static_cast<size_t>(m_Cursor - start)))
        token = lexQuoted(start, TokenKind::BitString);
      else
        token = make(TokenKind::Identifier, start);
      return;
    }
    case Digit:
      token = lexNumber(start);
      return;
    case Delim:
      break;
    default:
      if (c == '"') {
        token = lexQuoted(start, TokenKind::String);
        return;
      }
      if (c == '\\') {
        token = lexExtended(start);
        return;
      }
      token = invalid(start, "stray character");
      return;
  }
  if (c == '\'') {
    if (!tickFollows() && m_Cursor + 2 < m_End && m_Cursor[2] == '\'' && m_Cursor[1] != '\0') {
      m_Cursor += 3;
      token = make(TokenKind::Character, start);
      return;
    }
    ++m_Cursor;
    token = make(TokenKind::Symbol, start);
    return;
  }
  char n = m_Cursor[1];
  size_t length = 1;
  switch (c) {
    case '=':
      length = n == '>' ? 2 : 1;
      break;
    case '*':
      length = n == '*' ? 2 : 1;
      break;
    case ':':
      length = n == '=' ? 2 : 1;
      break;
    case '/':
      length = n == '=' ? 2 : 1;
      break;
    case '>':
      length = n == '=' ? 2 : 1;
      break;
    case '<':
      length = n == '=' || n == '>' ? 2 : 1;
      break;
    case '?':
      if (n == '/' && m_Cursor[2] == '=')
        length = 3;
      else if ((n == '<' || n == '>') && m_Cursor[2] == '=')
        length = 3;
      else if (n == '?' || n == '=' || n == '<' || n == '>')
        length = 2;
      break;
    default:
      break;
  }
  m_Cursor += length;
  token = make(TokenKind::Symbol, start);
}

Token Lexer::lexNumber(const char* start) {
  auto digits = [this](bool extended) {
    while (isWordChar(*m_Cursor) && (extended || classOf(*m_Cursor) != Letter)) ++m_Cursor;
  };
  digits(false);
  if (*m_Cursor == '#') {
    ++m_Cursor;
    while (isWordChar(*m_Cursor) || *m_Cursor == '.') ++m_Cursor;
    if (*m_Cursor != '#') return invalid(start, "unterminated based literal");
    ++m_Cursor;
  } else {
    const char* letters = m_Cursor;
    while (classOf(*m_Cursor) == Letter && m_Cursor - letters < 3) ++m_Cursor;
    if (*m_Cursor == '"' && isBaseSpecifier(letters, static_cast<size_t>(m_Cursor - letters)))
      return lexQuoted(start, TokenKind::BitString);
    m_Cursor = letters;
    if (*m_Cursor == '.' && classOf(m_Cursor[1]) == Digit) {
      ++m_Cursor;
      digits(false);
    }
  }
  if ((*m_Cursor == 'e' || *m_Cursor == 'E') &&
      (classOf(m_Cursor[1]) == Digit ||
       ((m_Cursor[1] == '+' || m_Cursor[1] == '-') && classOf(m_Cursor[2]) == Digit))) {
    m_Cursor += 2;
    digits(false);
  }
  return make(TokenKind::Number, start);
}

// A NUL byte inside quotes is no graphic character; the token still ends at its closing
// quote so that lexing resumes in step with the text.
Token Lexer::lexQuoted(const char* start, TokenKind kind) {
  ++m_Cursor;  // opening quote
  bool nul = false;
  for (;;) {
    char c = *m_Cursor;
    if (c == '"') {
      if (m_Cursor[1] == '"') {
        m_Cursor += 2;
        continue;
      }
      ++m_Cursor;
      return nul ? invalid(start, "NUL byte in a string literal") : make(kind, start);
    }
    if (c == '\n' || m_Cursor >= m_End) return invalid(start, "unterminated string literal");
    nul = nul || c == '\0';
    ++m_Cursor;
  }
}

Token Lexer::lexExtended(const char* start) {
  ++m_Cursor;
  bool nul = false;
  for (;;) {
    char c = *m_Cursor;
    if (c == '\\') {
      if (m_Cursor[1] == '\\') {
        m_Cursor += 2;
        continue;
      }
      ++m_Cursor;
      return nul ? invalid(start, "NUL byte in an extended identifier")
                 : make(TokenKind::Extended, start);
    }
    if (c == '\n' || m_Cursor >= m_End) return invalid(start, "unterminated extended identifier");
    nul = nul || c == '\0';
    ++m_Cursor;
  }
}

}  // namespace scan::vhdl
