// Macro uses: the argument list, the body with formals, `` and `" rewritten, and the
// expansion pushed as a frame of its own, under limits on count and size.
#include "scan/verilog/verilog_preprocessor.h"

#include <algorithm>

#include "scan/verilog/verilog_preprocessor_support.h"

namespace scan::verilog {
namespace {

// Per use of a macro outside any macro text: kMaxExpansions and kMaxExpansionBytes. All uses
// one preprocessor reads together (one file, or the parts of it a unit's reading visits):
// kExpansionAllowance plus kExpansionPerSourceByte for each byte of the distinct files read, so
// work stays proportional to the input however many uses it holds; an expansion counts at least
// kMinExpansionCost, so empty macros are not free. Real code stays far below: UVM's macros
// per use, and the largest file of OpenTitan and CV32E40P expands to 150 KB in all. A
// recursive definition reaches them in microseconds instead of flooding the index pass.
// Fuzz builds take smaller budgets: their inputs are a few kilobytes, and a blow-up that fills
// the full ones would cost each run megabytes of lexing while testing the same code.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr size_t kMaxExpansions = 100;
constexpr size_t kMaxExpansionBytes = 1u << 11;
constexpr size_t kExpansionAllowance = 2 * kMaxExpansionBytes;
constexpr size_t kExpansionPerSourceByte = 1;
#else
constexpr size_t kMaxExpansions = 20000;
constexpr size_t kMaxExpansionBytes = 1u << 20;
constexpr size_t kExpansionAllowance = 64 * kMaxExpansionBytes;
constexpr size_t kExpansionPerSourceByte = 16;
#endif
constexpr size_t kMinExpansionCost = 16;

}  // namespace

bool Preprocessor::collectArguments(const Token& at, const Macro& macro,
                                    std::vector<std::string>& args) {
  const char* p = lexer().position();
  const char* end = lexer().end();
  while (p < end && isBlank(*p)) ++p;
  if (*p != '(') {
    error(at, "macro `" + macro.name + " needs an argument list");
    return false;
  }
  ++p;
  int depth = 0;
  const char* start = p;
  for (; p < end; ++p) {
    char c = *p;
    if (c == '"') {
      ++p;
      while (p < end && *p != '"' && *p != '\n') p += *p == '\\' && p + 1 < end ? 2 : 1;
      if (p >= end) break;
    } else if (c == '/' && p[1] == '/') {
      while (p < end && *p != '\n') ++p;
      if (p >= end) break;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if ((c == ',' || c == ')') && depth == 0) {
      args.emplace_back(trim({start, static_cast<size_t>(p - start)}));
      start = p + 1;
      if (c == ')') break;
    }
  }
  if (p >= end) {
    error(at, "unterminated argument list of macro `" + macro.name);
    lexer().setPosition(end);
    return false;
  }
  lexer().setPosition(p + 1);
  if (args.size() == 1 && args[0].empty() && macro.formals.empty()) args.clear();
  if (args.size() > macro.formals.size()) {
    error(at, "too many arguments for macro `" + macro.name);
    return false;
  }
  args.resize(macro.formals.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i].empty() || i >= macro.defaults.size() || !macro.defaults[i]) continue;
    args[i] = *macro.defaults[i];
  }
  return true;
}

std::string Preprocessor::rewrite(const Macro& macro, const std::vector<std::string>& args,
                                  std::vector<std::pair<size_t, size_t>>& placed) {
  const std::string& body = macro.body;
  std::string out;
  out.reserve(body.size());
  bool inString = false;  // an ordinary string: no substitution inside
  for (size_t i = 0; i < body.size();) {
    char c = body[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < body.size()) {
        out += body[i + 1];
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
      ++i;
    } else if (c == '`' && body.compare(i, 2, "``") == 0) {
      i += 2;
    } else if (c == '`' && body.compare(i, 2, "`\"") == 0) {
      out += '"';
      i += 2;
    } else if (c == '`' && body.compare(i, 4, "`\\`\"") == 0) {
      out += "\\\"";
      i += 4;
    } else if (c == '"') {
      inString = true;
      out += c;
      ++i;
    } else if (c == '\\') {
      size_t stop = i + 1;
      while (stop < body.size() && !isBlank(body[stop])) ++stop;
      out.append(body, i, stop - i);
      i = stop;
    } else if (isIdentifierStart(c)) {
      size_t stop = i + 1;
      while (stop < body.size() && isIdentifierChar(body[stop])) ++stop;
      std::string_view word(body.data() + i, stop - i);
      auto formal = std::find(macro.formals.begin(), macro.formals.end(), word);
      bool directiveName = i > 0 && body[i - 1] == '`' && !(i > 1 && body[i - 2] == '`');
      if (formal != macro.formals.end() && !directiveName) {
        size_t from = out.size();
        out += args[static_cast<size_t>(formal - macro.formals.begin())];
        placed.emplace_back(from, out.size());
      } else {
        out += word;
      }
      i = stop;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

void Preprocessor::expand(const Token& token) {
  std::shared_ptr<const Macro> macro = m_Macros.find(token.text);
  if (!macro) {
    error(token, "undefined macro `" + std::string(token.text));
    return;
  }
  if (!lexer().inMacroText()) {
    m_Expansions = 0;
    m_ExpansionBytes = 0;
    m_BudgetReported = false;
    m_OutermostMacro = macro->name;
  }
  if (m_Frames.size() >= kMaxFrames) {
    if (!m_BudgetReported)
      error(token, "macro `" + macro->name + " expands too deeply (recursive definition?)");
    m_BudgetReported = true;
    return;
  }
  bool inBody = false;
  if (usesItself(token, *macro, inBody)) {
    if (!m_BudgetReported)
      error(token, "macro `" + macro->name + " uses itself (recursive definition)");
    m_BudgetReported = true;
    return;
  }
  std::vector<std::string> args;
  if (macro->functionLike && !collectArguments(token, *macro, args)) return;
  if (m_TotalCost > kExpansionAllowance + kExpansionPerSourceByte * m_SourceBytes) {
    if (!m_TotalReported)
      error(token, "macro uses in this file expand to too much text; `" + macro->name +
                       " and the uses after it are left out");
    m_TotalReported = true;
    return;
  }
  m_TotalCost += kMinExpansionCost;
  if (++m_Expansions > kMaxExpansions || m_ExpansionBytes > kMaxExpansionBytes) {
    if (!m_BudgetReported)
      error(token, "expansion of macro `" + m_OutermostMacro + " is too large");
    m_BudgetReported = true;
    return;
  }
  if (!macro->functionLike && !macro->needsRewrite) {
    m_ExpansionBytes += macro->body.size();
    m_TotalCost += macro->body.size();
    const char* begin = macro->body.data();
    Lexer lexer(begin, begin + macro->body.size(), token.source, token.offset, m_Diagnostics);
    m_Frames.push_back(Frame{lexer, nullptr, 0, std::move(macro), nullptr});
    m_Frames.back().openedInBody = inBody;
    return;
  }
  std::vector<std::pair<size_t, size_t>> placed;
  std::string text = rewrite(*macro, args, placed);
  m_ExpansionBytes += text.size();
  m_TotalCost += text.size();
  pushText(token, std::move(text), std::move(macro));
  m_Frames.back().arguments = std::move(placed);
  m_Frames.back().openedInBody = inBody;
}

// A macro reached again through body text alone (its own, or that of the macros its body
// uses), never through an argument, would expand forever: it is caught at its second use
// instead of at the size limit. `inBody` says whether `token` lies in body text of the
// innermost macro.
bool Preprocessor::usesItself(const Token& token, const Macro& macro, bool& inBody) const {
  const Frame& innermost = m_Frames.back();
  if (!innermost.macro) return false;
  size_t at = static_cast<size_t>(token.text.data() - innermost.lexer.begin());
  inBody = std::none_of(innermost.arguments.begin(), innermost.arguments.end(),
                        [at](const std::pair<size_t, size_t>& range) {
                          return at >= range.first && at < range.second;
                        });
  bool chain = inBody;
  for (auto frame = m_Frames.rbegin(); frame != m_Frames.rend() && chain && frame->macro; ++frame) {
    if (frame->macro.get() == &macro) return true;
    chain = frame->openedInBody;
  }
  return false;
}

}  // namespace scan::verilog
