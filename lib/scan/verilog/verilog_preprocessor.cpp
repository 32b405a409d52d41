// Directives are rare next to ordinary tokens, so the common path of next() is one lexer call
// and two tests; everything else lives in the directive handlers.
#include "scan/verilog/verilog_preprocessor.h"

#include <algorithm>
#include <array>

#include "scan/common/diagnostics.h"
#include "scan/common/reader_limits.h"
#include "scan/common/source_buffer.h"
#include "scan/verilog/verilog_preprocessor_support.h"
#include "scan/verilog/verilog_sources.h"

namespace scan::verilog {
namespace {

// Directives with no effect on ports: the rest of their line is ignored.
constexpr std::array<std::string_view, 31> kLineDirectives = {
    "timescale",
    "default_nettype",
    "resetall",
    "celldefine",
    "endcelldefine",
    "unconnected_drive",
    "nounconnected_drive",
    "line",
    "begin_keywords",
    "end_keywords",
    "default_decay_time",
    "default_trireg_strength",
    "delay_mode_distributed",
    "delay_mode_path",
    "delay_mode_unit",
    "delay_mode_zero",
    "accelerate",
    "noaccelerate",
    "protect",
    "endprotect",
    "expand_vectornets",
    "noexpand_vectornets",
    "suppress_faults",
    "nosuppress_faults",
    "enable_portfaults",
    "disable_portfaults",
    "remove_gatenames",
    "noremove_gatenames",
    "remove_netnames",
    "noremove_netnames",
    "uselib",
};

// These five names are routed to conditional() before directive() checks m_Skipping, so a skipped
// region still tracks its nested `ifdef/`endif pairs and finds its own `else or `endif.
bool isConditional(std::string_view name) {
  return name == "ifdef" || name == "ifndef" || name == "elsif" || name == "else" ||
         name == "endif";
}

// "`name" followed by `tail`, built step by step (GCC 12 misreads the chained form).
std::string directiveText(std::string_view name, std::string_view tail) {
  // For name "undef" and tail " without a matching `ifdef", the result is "`undef without a
  // matching `ifdef".
  std::string text = "`";
  text.append(name);
  text.append(tail);
  return text;
}

}  // namespace

// A null diagnostics pointer falls back to the member m_Quiet, so every later report can go
// through m_Diagnostics without a null check.
Preprocessor::Preprocessor(Diagnostics* diagnostics, MacroTable& macros, SourceStore& sources)
    : m_Diagnostics(diagnostics ? diagnostics : &m_Quiet), m_Macros(macros), m_Sources(sources) {}

Preprocessor::~Preprocessor() = default;

// Resets all per-run state and pushes one file frame. That frame's conditional base equals
// openConditionals, so the placeholder conditionals are neither reported unterminated by popFrame
// nor closed by an `endif in this file.
void Preprocessor::start(const SourceBuffer& file, size_t offset, size_t openConditionals) {
  m_Frames.clear();
  m_Conditionals.assign(openConditionals, Conditional{});
  m_Skipping = false;
  m_Hidden.clear();
  // m_Started adds each file's size to m_SourceBytes once, however often it is started or
  // included.
  if (m_Started.insert(&file).second) m_SourceBytes += file.text().size();
  const char* begin = file.begin();
  Frame frame{Lexer(begin, file.end(), &file, Lexer::npos, m_Diagnostics), &file, openConditionals,
              nullptr, nullptr};
  // The offset is clamped to the file size, so an offset past the end starts reading at the end.
  frame.lexer.setPosition(begin + std::min(offset, file.text().size()));
  m_Frames.push_back(std::move(frame));
}

// The index switches modes around every block; only the lexer that reads next needs to know
// (see next), so a switch costs nothing however deep the expansions are.
void Preprocessor::setCoarse(bool coarse) { m_Coarse = coarse; }

void Preprocessor::error(const Token& at, std::string_view text) {
  if (at.source) m_Diagnostics->error(*at.source, at.offset, text);
}

// Directives and End tokens are consumed here and never returned, and ordinary tokens are dropped
// while skipping. The coarse mode is pushed into the innermost lexer on each call, which is why
// setCoarse only stores a flag.
bool Preprocessor::next(Token& token) {
  while (!m_Frames.empty()) {
    Lexer& innermost = m_Frames.back().lexer;
    innermost.setCoarse(m_Coarse);
    innermost.next(token);
    if (token.kind == TokenKind::Directive) {
      directive(token);
    } else if (token.kind == TokenKind::End) {
      popFrame();
    } else if (!m_Skipping) {
      return true;
    }
  }
  token = Token{};
  return false;
}

void Preprocessor::updateSkipping() {
  // Only the innermost conditional matters, because each conditional folds parentActive into its
  // own active flag.
  m_Skipping = !m_Conditionals.empty() && !m_Conditionals.back().active;
}

// For a file frame, every conditional opened in that file above its base is reported and dropped,
// so an unterminated `ifdef cannot leak into the including file. Text frames keep theirs. Finished
// text and macros are parked until releaseAll rather than freed with the frame.
void Preprocessor::popFrame() {
  Frame& frame = m_Frames.back();
  if (frame.file) {
    while (m_Conditionals.size() > frame.conditionalBase) {
      const Conditional& open = m_Conditionals.back();
      if (open.source)
        m_Diagnostics->error(*open.source, open.offset,
                             "unterminated `" + std::string(open.directive) +
                                 ": no `endif before the end of the file");
      m_Conditionals.pop_back();
    }
    updateSkipping();
  }
  if (frame.text) m_FinishedText.push_back(std::move(frame.text));
  if (frame.macro) m_FinishedMacros.push_back(std::move(frame.macro));
  m_Frames.pop_back();
}

void Preprocessor::releaseAll() {
  m_FinishedText.clear();
  m_FinishedMacros.clear();
}

// Spaces, tabs and carriage returns are skipped, but not newlines, so the scan stays on the
// directive's line.
void Preprocessor::skipInlineBlanks() {
  const char* p = lexer().position();
  while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
  lexer().setPosition(p);
}

// An escaped identifier runs from the backslash to the next blank, so "  \a+b c" gives "\a+b". An
// ordinary identifier runs through identifier characters. Anything else gives an empty view, with
// the position left after the blanks.
std::string_view Preprocessor::readName() {
  const char* p = lexer().position();
  const char* end = lexer().end();
  while (p < end && isBlank(*p)) ++p;
  const char* start = p;
  if (p < end && *p == '\\') {
    while (p < end && !isBlank(*p)) ++p;
  } else if (isIdentifierStart(*p)) {
    while (isIdentifierChar(*p)) ++p;
  }
  lexer().setPosition(p);
  return {start, static_cast<size_t>(p - start)};
}

std::string_view Preprocessor::restOfLine() {
  const char* p = lexer().position();
  const char* end = lexer().end();
  const char* start = p;
  while (p < end && *p != '\n' && *p != '\r') ++p;
  // The position moves past one break character only, so for "\r\n" the '\n' is left for the
  // lexer.
  lexer().setPosition(p < end ? p + 1 : end);
  return {start, static_cast<size_t>(p - start)};
}

void Preprocessor::directive(const Token& token) {
  std::string_view name = token.text;
  // Conditionals are handled even while skipping. Every other directive is ignored in a skipped
  // region.
  if (isConditional(name)) {
    conditional(token);
    return;
  }
  if (m_Skipping) return;
  if (name == "define") {
    defineMacro(token);
  } else if (name == "undef") {
    std::string_view target = readName();
    if (target.empty()) error(token, "expected a macro name after `undef");
    m_Macros.undefine(target);
  } else if (name == "undefineall") {
    m_Macros.undefineAll();
  } else if (name == "include") {
    include(token);
  } else if (name == "pragma") {
    std::string_view line = restOfLine();
    if (line.find("protect") != std::string_view::npos &&
        line.find("begin_protected") != std::string_view::npos)
      skipProtected(token, "end_protected");
  } else if (name == "protected") {
    skipProtected(token, "`endprotected");
  } else if (name == "endprotected") {
    restOfLine();
  } else if (name == "__FILE__") {
    std::string path = token.source ? token.source->path() : std::string();
    std::string quoted = "\"";
    // Quotes and backslashes are escaped, so the path a\b becomes the literal "a\\b".
    for (char c : path) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    pushText(token, quoted + "\"", nullptr);
  } else if (name == "__LINE__") {
    // The line comes from the token's source. A token with no source gives 0.
    size_t line = token.source ? token.source->locate(token.offset).line : 0;
    pushText(token, std::to_string(line), nullptr);
  } else if (std::find(kLineDirectives.begin(), kLineDirectives.end(), name) !=
             kLineDirectives.end()) {
    restOfLine();
  } else {
    // Any name not recognised above is treated as a macro use.
    expand(token);
  }
}

void Preprocessor::conditional(const Token& token) {
  bool wasSkipping = m_Skipping;
  conditionalBranch(token);
  // Declared types and defaults are written as the text of the branches taken.
  const Frame& frame = m_Frames.back();
  // Hidden ranges are recorded only for directives read straight from the file frame's text, not
  // for directives produced by macro expansion.
  if (!frame.file || token.source != frame.file) return;
  size_t end = static_cast<size_t>(frame.lexer.position() - frame.file->begin());
  // Skipping starts here: remember where the hidden span begins.
  if (!wasSkipping && m_Skipping) {
    m_HiddenFrom = token.offset;
  } else if (!m_Skipping) {
    // When nothing was skipped, only the directive's own text is hidden. Otherwise the span runs
    // from where skipping began to the end of this directive. For example, an untaken `ifdef at
    // 100 and its `endif ending at 146 hide [100, 146).
    size_t begin = wasSkipping ? m_HiddenFrom : token.offset;
    if (begin <= end) m_Hidden.push_back({frame.file, begin, end});
  }
}

void Preprocessor::conditionalBranch(const Token& token) {
  std::string_view name = token.text;
  size_t base = 0;
  // The base is the innermost file frame's, so an `else or `endif cannot close a conditional
  // opened in an enclosing file.
  for (const Frame& frame : m_Frames)
    if (frame.file) base = frame.conditionalBase;
  if (name == "ifdef" || name == "ifndef") {
    std::string_view macro = readName();
    if (macro.empty()) error(token, "expected a macro name after `" + std::string(name));
    Conditional open;
    // A conditional opened inside a skipped region can never become active, whatever its macro.
    open.parentActive = !m_Skipping;
    bool defined = m_Macros.find(macro) != nullptr;
    open.active = open.parentActive && (name == "ifdef" ? defined : !defined);
    open.taken = open.active;
    open.source = token.source;
    open.offset = token.offset;
    // Literals, not the token's text: a conditional opened inside macro text outlives that
    // text, and its name is still needed to report it unterminated at the end of the file.
    open.directive = name == "ifdef" ? std::string_view("ifdef") : std::string_view("ifndef");
    m_Conditionals.push_back(open);
  } else if (m_Conditionals.size() <= base) {
    // A stray `elsif still consumes its name, so the name is not returned as an ordinary token.
    if (name == "elsif") readName();
    error(token, directiveText(name, " without a matching `ifdef"));
    return;
  } else if (name == "endif") {
    m_Conditionals.pop_back();
  } else {
    Conditional& open = m_Conditionals.back();
    // A branch after `else is reported but still evaluated.
    if (open.sawElse) error(token, directiveText(name, " after `else"));
    if (name == "elsif") {
      std::string_view macro = readName();
      if (macro.empty()) error(token, "expected a macro name after `elsif");
      bool defined = m_Macros.find(macro) != nullptr;
      // taken accumulates over the branches, so once one branch is active every later `elsif and
      // `else stays inactive. With `ifdef A (defined) `elsif B `else, only the first branch is
      // read.
      open.active = open.parentActive && !open.taken && defined;
    } else {
      open.active = open.parentActive && !open.taken;
      open.sawElse = true;
    }
    open.taken = open.taken || open.active;
  }
  updateSkipping();
}

std::string Preprocessor::readBody() {
  const char* p = lexer().position();
  const char* end = lexer().end();
  std::string body;
  // Backslash-newline continues the body and becomes '\n', with "\\\r\n" counted as one break. A
  // line comment is dropped, and a block comment, which may span lines, becomes one space. Strings
  // are copied as written, so "//" inside a string is not taken for a comment.
  while (p < end && *p != '\n' && *p != '\r') {
    char c = *p;
    if (c == '\\' && (p[1] == '\n' || p[1] == '\r')) {
      p += p[1] == '\r' && p[2] == '\n' ? 3 : 2;
      body += '\n';
    } else if (c == '/' && p[1] == '/') {
      while (p < end && *p != '\n' && *p != '\r') ++p;
    } else if (c == '/' && p[1] == '*') {
      std::string_view rest(p, static_cast<size_t>(end - p));
      size_t close = rest.find("*/", 2);
      p = close == std::string_view::npos ? end : p + close + 2;
      body += ' ';
    } else if (c == '"') {
      const char* start = p++;
      while (p < end && *p != '"' && *p != '\n') p += *p == '\\' && p + 1 < end ? 2 : 1;
      if (p < end && *p == '"') ++p;
      body.append(start, static_cast<size_t>(p - start));
    } else {
      body += c;
      ++p;
    }
  }
  // Reading stops at the first unescaped break and steps past it.
  lexer().setPosition(p < end ? p + 1 : end);
  body.assign(trim(body));
  return body;
}

void Preprocessor::defineMacro(const Token& token) {
  skipInlineBlanks();
  std::string_view name = readName();
  // An escaped identifier is rejected as a macro name, and the rest of the line is discarded.
  if (name.empty() || name.front() == '\\') {
    error(token, "expected a macro name after `define");
    restOfLine();
    return;
  }
  auto macro = std::make_shared<Macro>();
  macro->name.assign(name);
  const char* p = lexer().position();
  const char* end = lexer().end();
  // The '(' must follow the name with no blank: `define F (x) is object-like with body "(x)".
  if (*p == '(') {
    macro->functionLike = true;
    ++p;
    for (;;) {
      while (p < end && isBlank(*p)) ++p;
      // An empty list is accepted only as "()". "(a,)" reaches the malformed-list error.
      if (*p == ')' && macro->formals.empty()) {
        ++p;
        break;
      }
      const char* start = p;
      while (isIdentifierChar(*p)) ++p;
      if (p == start) {
        error(token, "malformed argument list of macro `" + macro->name);
        lexer().setPosition(p);
        restOfLine();
        return;
      }
      macro->formals.emplace_back(start, static_cast<size_t>(p - start));
      while (p < end && isBlank(*p)) ++p;
      std::optional<std::string> value;
      if (*p == '=') {
        const char* valueStart = ++p;
        int depth = 0;
        // depth keeps commas inside brackets within the default. `define M(a = f(1,2), b) gives a
        // the default "f(1,2)" and b none.
        while (p < end && *p != '\n' && (depth > 0 || (*p != ',' && *p != ')'))) {
          if (*p == '(' || *p == '[' || *p == '{') ++depth;
          if (*p == ')' || *p == ']' || *p == '}') --depth;
          ++p;
        }
        value = std::string(trim({valueStart, static_cast<size_t>(p - valueStart)}));
      }
      // defaults stays parallel to formals, holding nullopt where no '=' was written.
      macro->defaults.push_back(std::move(value));
      if (*p == ',') {
        ++p;
        continue;
      }
      if (*p == ')') {
        ++p;
        break;
      }
      error(token, "malformed argument list of macro `" + macro->name);
      lexer().setPosition(p);
      restOfLine();
      return;
    }
    lexer().setPosition(p);
  }
  macro->body = readBody();
  // Records, once at definition, whether the body holds any of the escapes ``, `" or `\`".
  macro->needsRewrite = macro->body.find("``") != std::string::npos ||
                        macro->body.find("`\"") != std::string::npos ||
                        macro->body.find("`\\`\"") != std::string::npos;
  m_Macros.define(std::move(macro));
}

void Preprocessor::include(const Token& token) {
  skipInlineBlanks();
  const char* p = lexer().position();
  const char* end = lexer().end();
  // Both "name" and <name> are accepted. The name stops at the closing character or at a newline,
  // and the rest of the line is discarded.
  char close = *p == '"' ? '"' : *p == '<' ? '>' : '\0';
  if (close == '\0') {
    error(token, "expected \"file name\" after `include");
    restOfLine();
    return;
  }
  const char* start = ++p;
  while (p < end && *p != close && *p != '\n') ++p;
  std::string name(start, static_cast<size_t>(p - start));
  lexer().setPosition(p < end && *p == close ? p + 1 : p);
  restOfLine();
  std::string reason;
  const SourceBuffer* file = m_Sources.findInclude(name, lexer().file(), reason);
  // No file with an empty reason means the file was not found. A non-empty reason means it was
  // found but could not be read.
  if (!file && reason.empty()) {
    std::string folders;
    for (const std::string& folder : m_Sources.includeFolders(lexer().file()))
      folders += (folders.empty() ? "" : ", ") + folder;
    error(token, "cannot find include file \"" + name + "\" in " + folders +
                     "; add the folder that holds it with -I DIR");
    return;
  }
  if (!file) {
    error(token, "cannot read include file \"" + name + "\": " + reason);
    return;
  }
  size_t depth = 0;
  // Any open frame already reading this file is a cycle. depth counts only file frames, while
  // kMaxFrames also counts macro and text frames.
  for (const Frame& frame : m_Frames) {
    if (frame.file == file) {
      error(token, "include cycle: \"" + name + "\" is already being read");
      return;
    }
    if (frame.file) ++depth;
  }
  if (depth >= limits::kVerilogIncludeNesting || m_Frames.size() >= kMaxFrames) {
    error(token, "includes nested too deeply at \"" + name + "\"");
    return;
  }
  if (m_Started.insert(file).second) m_SourceBytes += file->text().size();
  // The new frame's base is the current conditional count, so the included file cannot close
  // conditionals opened before the include.
  m_Frames.push_back(Frame{Lexer(file->begin(), file->end(), file, Lexer::npos, m_Diagnostics),
                           file, m_Conditionals.size(), nullptr, nullptr});
}

void Preprocessor::skipProtected(const Token& token, std::string_view endMarker) {
  const char* p = lexer().position();
  std::string_view rest(p, static_cast<size_t>(lexer().end() - p));
  // The marker is searched in the raw text, not in tokens. If it is missing, everything up to the
  // end of the buffer is skipped.
  size_t found = rest.find(endMarker);
  if (found == std::string_view::npos) {
    error(token, "unterminated protected envelope");
    lexer().setPosition(lexer().end());
    return;
  }
  lexer().setPosition(p + found + endMarker.size());
  restOfLine();
}

void Preprocessor::pushText(const Token& at, std::string text, std::shared_ptr<const Macro> macro) {
  // The text lives on the heap behind a unique_ptr. Moving the frame or growing m_Frames therefore
  // leaves the lexer's pointers into it valid.
  auto owned = std::make_unique<std::string>(std::move(text));
  const char* begin = owned->data();
  const char* end = begin + owned->size();
  // The lexer gets the use's source and offset, not a file of its own.
  m_Frames.push_back(Frame{Lexer(begin, end, at.source, at.offset, m_Diagnostics), nullptr, 0,
                           std::move(macro), std::move(owned)});
}

}  // namespace scan::verilog
