// Printing is the only place that turns offsets into line:column, so lexers stay cheap.
#include "scan/common/diagnostics.h"

#include "pinforge/source_message.h"
#include "scan/common/source_buffer.h"

namespace scan {

Diagnostics::Diagnostics(std::FILE* out, size_t cap) : m_Out(out), m_Cap(cap) {}

std::string Diagnostics::format(const Diagnostic& d) {
  const bool error = d.severity == Severity::Error;
  // A message about a whole file has no source, so it is printed with line and column 0 and no
  // source line.
  if (d.source == nullptr) return formatSourceMessage(error, d.path, 0, 0, {}, d.text);
  const LineColumn where = d.source->locate(d.offset);
  return formatSourceMessage(error, d.source->path(), where.line, where.column,
                             d.source->lineText(d.offset), d.text);
}

void Diagnostics::report(const Diagnostic& diagnostic) {
  count(diagnostic.severity);
  // Counting comes first so errorCount and warningCount include messages never printed. With the
  // default cap of 50, messages 1 to 50 are printed, the 51st prints the notice instead, and
  // m_Printed then reaches 51, which printsMore refuses.
  if (!printsMore()) return;
  if (m_Printed < m_Cap) {
    std::string text = format(diagnostic);
    std::fwrite(text.data(), 1, text.size(), m_Out);
  } else {
    std::fputs("pinforge: too many messages from the design files; the rest are not shown\n",
               m_Out);
  }
  ++m_Printed;
}

void Diagnostics::count(Severity severity) {
  ++(severity == Severity::Error ? m_Errors : m_Warnings);
}

void Diagnostics::error(const SourceBuffer& source, size_t offset, std::string_view text) {
  // While demoted, an error is also counted as a warning.
  reportText(m_Demote ? Severity::Warning : Severity::Error, source, offset, text);
}

void Diagnostics::warning(const SourceBuffer& source, size_t offset, std::string_view text) {
  reportText(Severity::Warning, source, offset, text);
}

void Diagnostics::reportText(Severity severity, const SourceBuffer& source, size_t offset,
                             std::string_view text) {
  // Readers meet thousands of errors where no one reads them (a quiet pass, or past the cap):
  // those are counted without copying their text.
  if (!printsMore()) {
    // Counted here because report, which would count it, is skipped.
    count(severity);
    return;
  }
  report({severity, &source, {}, offset, std::string(text)});
}

void Diagnostics::fileError(std::string_view path, std::string_view text) {
  // The path is kept even when the cap stops the message from being printed.
  m_UnreadableFiles.emplace_back(path);
  report({Severity::Error, nullptr, std::string(path), 0, std::string(text)});
}

bool ParseError::reportTo(Diagnostics& diagnostics) const {
  // An error kept by keepReported has no source and no text, so it is not printed a second time.
  if (!m_Failed || m_Source == nullptr || m_Text.empty()) return false;
  if (m_Severity == Severity::Warning)
    diagnostics.warning(*m_Source, m_Offset, m_Text);
  else
    diagnostics.error(*m_Source, m_Offset, m_Text);
  return true;
}

}  // namespace scan
