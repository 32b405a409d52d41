// Messages of the port extractor as data: severity, place and text, printed gcc style in one
// place ("file:line:col: error: text", the source line and a caret), with a cap on how many.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scan {

class SourceBuffer;

enum class Severity { Warning, Error };

struct Diagnostic {
  Severity severity = Severity::Error;
  const SourceBuffer* source = nullptr;  ///< null for messages about a whole file
  std::string path;                      ///< used when source is null
  size_t offset = 0;                     ///< byte offset into source
  std::string text;
};

class Diagnostics {
 public:
  /// Messages go to `out` (standard error in a run); at most `cap` are printed.
  explicit Diagnostics(std::FILE* out, size_t cap = 50);

  void report(const Diagnostic& diagnostic);
  void error(const SourceBuffer& source, size_t offset, std::string_view text);
  void warning(const SourceBuffer& source, size_t offset, std::string_view text);
  /// "file: error: text" for a design file that cannot be read at all; the path is also
  /// kept for unreadableFiles().
  void fileError(std::string_view path, std::string_view text);

  /// While set, errors are reported as warnings: they are met in text the run does not need
  /// (the body of a unit other than the one it reads). Unreadable files stay errors.
  void setErrorsAreWarnings(bool demote) { m_Demote = demote; }

  size_t errorCount() const { return m_Errors; }
  size_t warningCount() const { return m_Warnings; }
  /// The paths given to fileError, in order; a run with any of them has failed.
  const std::vector<std::string>& unreadableFiles() const { return m_UnreadableFiles; }

  /// The printed form of one message, without the cap; exposed for tests.
  static std::string format(const Diagnostic& diagnostic);

 private:
  /// False once nothing more is printed: no output stream, or the cap and its notice reached.
  bool printsMore() const { return m_Out != nullptr && m_Printed <= m_Cap; }
  void count(Severity severity);
  void reportText(Severity severity, const SourceBuffer& source, size_t offset,
                  std::string_view text);

  std::FILE* m_Out;
  size_t m_Cap;
  size_t m_Printed = 0;
  size_t m_Errors = 0;
  size_t m_Warnings = 0;
  bool m_Demote = false;
  std::vector<std::string> m_UnreadableFiles;
};

/// The first syntax error of one parse, kept for the parser's caller to report.
///
/// The readers' error policy, the same in both languages:
///  - Lexical errors are reported at once, every one, by the index pass, the one pass that
///    reads every file; later passes that lex the same text again fail on them without a
///    message. A lexical error leaves the tokens after it intact, so none is the echo of
///    another (a syntax error after one may be, and the VHDL index drops those).
///  - A parser keeps its first error and stops; what follows a syntax error is mostly an echo
///    of it. It keeps the error rather than reporting it because only the caller knows what
///    the text is read for: the same parser reads a selected unit's header (an error), a
///    function body the evaluator asks for (a warning: the body is not what the run reads), a
///    `-g` value (the message names the override), or text already checked once (nothing to
///    print again). The caller reports through reportTo, right after the parse, so messages
///    stay in source order.
class ParseError {
 public:
  /// Keeps `text` at `offset` of `source` unless an error is kept already. A null `source`
  /// keeps an error without a place (the end of a macro expansion, say).
  void keep(const SourceBuffer* source, size_t offset, std::string text,
            Severity severity = Severity::Error) {
    if (m_Failed) return;
    m_Failed = true;
    m_Source = source;
    m_Offset = offset;
    m_Text = std::move(text);
    m_Severity = severity;
  }
  /// Marks the parse failed on an error someone else has already reported.
  void keepReported() { keep(nullptr, 0, {}); }

  bool failed() const { return m_Failed; }
  /// Forgets the kept error, so the next one is kept.
  void clear() { m_Failed = false; }

  const SourceBuffer* source() const { return m_Source; }
  size_t offset() const { return m_Offset; }
  const std::string& text() const { return m_Text; }

  /// Reports the kept error, if it has a place and a text, through `diagnostics`. True when
  /// it did.
  bool reportTo(Diagnostics& diagnostics) const;

 private:
  const SourceBuffer* m_Source = nullptr;
  size_t m_Offset = 0;
  std::string m_Text;
  Severity m_Severity = Severity::Error;
  bool m_Failed = false;
};

}  // namespace scan
