// The run context's own operations: opening and closing the run's files, registering design
// files, reporting messages in the program's one format and the diagnostic dump.
#include "run_context.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "message_lines.h"

namespace {

// Joins label and value into one line; each label is padded to fourteen characters so the values
// of the dump line up in one column, and every line is flushed as soon as it is written.
void dumpLine(std::FILE* stream, std::string_view label, std::string_view value) {
  std::string line(label);
  line += value;
  writeLine(stream, line);
  std::fflush(stream);
}

// A null stream counts as not open, so a file that never opened and one already closed show the
// same state.
std::string_view openState(const std::FILE* stream) {
  return stream != nullptr ? "Open" : "Not Open";
}

}  // namespace

RunContext::RunContext() = default;

RunContext::~RunContext() = default;

std::FILE* RunContext::openErrorFile(const char* name, std::string& error) {
  // The name is kept before the open, so the dump and later reports show it even when opening
  // fails.
  m_ErrorFileName = std::string_view(name);
  if (!m_ErrorFile.open(name, Host::OutputFile::Placement::InPlace, error)) return nullptr;
  return errorStream();
}

bool RunContext::openTemplateFile(const char* name, std::string& error) {
  m_TemplateFileName = std::string_view(name);
  // Dropping any earlier stream first means a failed open leaves templateStream() null rather than
  // a stale template.
  m_TemplateStream.reset();
  // Some systems open a directory for reading; it can never be read as a template.
  std::error_code status;
  // The error_code overload does not throw; when the check itself fails it yields false and fopen
  // below reports the real reason.
  if (std::filesystem::is_directory(name, status)) {
    error = std::strerror(EISDIR);
    return false;
  }
  // "e": the Tcl shell the run may start must not inherit the template.
  m_TemplateStream.reset(std::fopen(name, "re"));
  // errno is read straight after fopen, before another call can change it.
  if (!m_TemplateStream) error = std::strerror(errno);
  return m_TemplateStream != nullptr;
}

void RunContext::directMessages(const char* name) {
  // 0 means a named file or no output at all; "-" is always 1, and any other name is handed to
  // Host::File::standardStreamOf to tell whether it is a standard stream under another name.
  if (name == nullptr)
    m_OutputStream = 0;
  else
    m_OutputStream = std::string_view(name) == "-" ? 1 : Host::File::standardStreamOf(name);
}

bool RunContext::openOutput(const char* name, std::string& error) {
  m_OutputFileName = std::string_view(name);
  // The extension starts after the first dot anywhere in the name, directory part included.
  const std::string_view whole(name);
  const size_t dot = whole.find('.');
  // For "out.d/top.v" the extension is "d/top.v"; for "a.b.c" it is "b.c"; a name with no dot gets
  // an empty extension, replacing the kUndefinedName default.
  m_OutputExt = dot == std::string_view::npos ? std::string_view() : whole.substr(dot + 1);
  // A standard stream is written through the descriptor this process was given, so that a
  // file it is redirected to keeps its append mode and offset.
  if (m_OutputStream == 0) return m_Output.open(name, Host::OutputFile::Placement::Replace, error);
  // The closed-stream check only applies to the standard-stream path; m_OutputStream is 1 or 2
  // here, so the message names the matching stream.
  if (Host::Process::standardStreamWasClosed(m_OutputStream)) {
    error = m_OutputStream == 1 ? "standard output is closed" : "standard error is closed";
    return false;
  }
  return m_Output.openStandardStream(m_OutputStream, error);
}

bool RunContext::openTraceFile(std::string& error) {
  return m_TraceFile.open(kTraceFileName, Host::OutputFile::Placement::InPlaceNoFollow, error);
}

bool RunContext::closeOutput() {
  std::string error;
  if (m_Output.close(error)) return true;
  reportFileFailure("write", "output file", m_OutputFileName.view(), error);
  return false;
}

bool RunContext::commitOutput(bool keepPrevious) {
  std::string error;
  if (m_Output.commit(error, keepPrevious)) return true;
  reportFileFailure("replace", "output file", m_OutputFileName.view(), error);
  return false;
}

bool RunContext::closeErrorFile() {
  std::string error;
  // With no -err file open there is nothing to close, which counts as success.
  if (errorStream() == nullptr || m_ErrorFile.close(error)) return true;
  reportFileFailure("write", "error file", m_ErrorFileName.view(), error);
  return false;
}

void RunContext::closeTraceFile() {
  std::string error;
  // A missing trace file is not a failure; a failed close is only reported, not returned.
  if (debugStream() == nullptr || m_TraceFile.close(error)) return;
  reportFileFailure("write", "trace file", kTraceFileName, error);
}

void RunContext::reportFileFailure(std::string_view action, std::string_view what,
                                   std::string_view name, std::string_view why) {
  // Every file failure goes through reportMessage as an error, so it raises the error count and
  // lands in the error text.
  reportMessage(fileFailureText(action, what, name, why), Severity::Error);
}

bool RunContext::registerDesignFile(const char* name,
                                    std::optional<ScanExtractor::Language> language) {
  // The file is added to the extractor even when it does not exist; the return value tells the
  // caller whether it does.
  m_Extractor.addDesignFile(m_LibraryName.c_str(), name, language.value_or(m_Language));
  m_InputFileName = std::string_view(name);
  return Host::File::isfile(name);
}

void RunContext::registerDesignText(const std::string& name, std::string text,
                                    ScanExtractor::Language language) {
  m_InputFileName = std::string_view(name);
  m_Extractor.addDesignText(m_LibraryName.c_str(), name, std::move(text), language);
}

void RunContext::addProject(ProjectSource project) {
  const auto append = [](auto& into, auto& from) {
    into.insert(into.end(), std::make_move_iterator(from.begin()),
                std::make_move_iterator(from.end()));
  };
  append(m_Project.includeDirectories, project.includeDirectories);
  append(m_Project.macros, project.macros);
  append(m_Project.generics, project.generics);
  append(m_Project.librarySources, project.librarySources);
  append(m_Project.libraryExtensions, project.libraryExtensions);
  append(m_Project.descriptionFiles, project.descriptionFiles);
  // Lists grow in the order descriptions arrive, but the top unit is taken only from the first
  // description that names one; later ones cannot change it.
  if (m_Project.topLevel.empty()) m_Project.topLevel = std::move(project.topLevel);
}

void RunContext::reportMessage(std::string_view text, Severity severity) {
  // For text "x" the line is "pinforge:x\n", with no separator added; any severity other than
  // Error is counted as a warning.
  std::string line = "pinforge:";
  line += text;
  line += '\n';
  if (severity == Severity::Error)
    ++m_ErrorCount;
  else
    ++m_WarningCount;
  // The line is kept in the error text and also written to the message stream.
  m_ErrorText += line;
  writeText(messageStream(), line);
}

void RunContext::dumpContext() const {
  // The dump goes where messages go, so it follows the redirection chosen by directMessages.
  std::FILE* stream = messageStream();
  dumpLine(stream, "FpErr         ", openState(errorStream()));
  dumpLine(stream, "FpStb         ", openState(outputStream()));
  dumpLine(stream, "FpTemplate    ", openState(templateStream()));
  dumpLine(stream, "FpInput       ", openState(m_InputStream.get()));
  dumpLine(stream, "FpDebug       ", openState(debugStream()));
  dumpLine(stream, "Module        ", m_ModuleName.view());
  dumpLine(stream, "Project       ", m_ProjectName.view());
  dumpLine(stream, "Output Ext    ", m_OutputExt.view());
  dumpLine(stream, "Output File   ", m_OutputFileName.view());
  dumpLine(stream, "Library       ", m_LibraryName.view());
  dumpLine(stream, "Input File    ", m_InputFileName.view());
  dumpLine(stream, "Template File ", m_TemplateFileName.view());
  dumpLine(stream, "Error File    ", m_ErrorFileName.view());
  dumpLine(stream, "Date          ", m_Date.view());
}
