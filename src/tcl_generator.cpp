// The Tcl path: writes a temporary driver script (the variables of tcl_driver_script.h, then
// the Tcl template's text) and runs the script shell `runscr` on it, found beside this program
// or else on PATH, keeping the tail of what it prints for the error report.
#include "tcl_generator.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "message_lines.h"
#include "owned_stream.h"
#include "run_context.h"
#include "tcl_driver_script.h"

namespace {

constexpr const char* kScriptShell = "runscr";

/// Keeps the end of what the script shell prints, so a failure can show the Tcl error without
/// holding the whole output of a script that prints without end.
class OutputTail : public Host::ChildOutput {
 public:
  static constexpr size_t kKeptBytes = 64 * 1024;

  explicit OutputTail(std::string& tail) : m_Tail(tail) {}

  bool OnOutput(std::string_view text) override {
    m_Tail.append(text.substr(text.size() > kKeptBytes ? text.size() - kKeptBytes : 0));
    m_Seen += text.size();
    if (m_Tail.size() > kKeptBytes) m_Tail.erase(0, m_Tail.size() - kKeptBytes);
    return true;
  }
  /// How many bytes of the output are no longer kept.
  size_t dropped() const { return m_Seen - m_Tail.size(); }

 private:
  std::string& m_Tail;
  size_t m_Seen = 0;
};

bool writeAll(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

/// Copies the whole Tcl template, byte for byte, behind the script's head; false when it
/// cannot be read or the script cannot be written.
bool appendTemplate(const char* name, std::FILE* script) {
  const OwnedStream from(std::fopen(name, "re"));
  if (!from) return false;
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, from.get())) > 0)
    if (std::fwrite(buffer, 1, got, script) != got) return false;
  return std::ferror(from.get()) == 0;
}

/// The script's path in a form no program can read as an option: a relative $TMPDIR such as
/// "-x" would otherwise make "-x/pinforge-....tcl".
std::string unambiguousPath(const std::string& name) {
  if (std::filesystem::path(name).is_absolute()) return name;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(name, error);
  if (!error && absolute.is_absolute()) return absolute.string();
  return "./" + name;
}

/// Says why the script shell could not be started.
void reportMissingShell(RunContext& context) {
  const std::string unrunnable = Host::Process::unrunnableProgram(kScriptShell);
  if (!unrunnable.empty())
    context.reportMessage(
        "ERROR: ProjectMgmt(pinforge) - The script shell " + unrunnable + " is not executable",
        RunContext::Severity::Error);
  else
    context.reportMessage(
        "ERROR: ProjectMgmt(pinforge) - The script shell runscr is neither beside "
        "pinforge nor in a folder on PATH",
        RunContext::Severity::Error);
}

/// Removes the script and stops watching it.
void discardScript(const std::string& name) {
  Host::File::remove(name.c_str());
  Host::Interrupt::forget(name);
}

/// A Tcl template reads every generic's value, and an empty one reads as "no default": a
/// generic whose value has no text of its own stops the run instead (nothing when none).
std::string missingValue(const StbDataList& design) {
  for (const GenericRecord& generic : design.m_Generics)
    if (generic.m_Value.empty() && !generic.m_ValueProblem.empty())
      return "ERROR: ProjectMgmt(pinforge) - The tcl template needs the value of generic " +
             generic.m_Name + ", which " + generic.m_ValueProblem + "\n";
  return {};
}

}  // namespace

bool runTclGenerator(RunContext& context) {
  if (const std::string missing = missingValue(*context.designData()); !missing.empty()) {
    context.reportMessage(missing, RunContext::Severity::Error);
    return false;
  }
  // A signal from here on removes the script and stops the script shell.
  Host::Interrupt::install();
  std::string scriptName;
  OwnedStream script(Host::File::createTemporary(".tcl", scriptName));
  if (!script) {
    const int error = errno;
    context.reportMessage(
        "ERROR: ProjectMgmt(pinforge) - Unable to create the temporary tcl script in " +
            Host::File::temporaryDirectory() + ": " + std::strerror(error),
        RunContext::Severity::Error);
    return false;
  }
  scriptName = unambiguousPath(scriptName);
  Host::Interrupt::removeOnSignal(scriptName);
  if (!writeAll(script.get(), tclDriverScriptHead(context))) {
    const int error = errno;
    script.reset();
    discardScript(scriptName);
    context.reportMessage(
        "ERROR: ProjectMgmt(pinforge) - Unable to write the temporary tcl script " + scriptName +
            ": " + std::strerror(error),
        RunContext::Severity::Error);
    return false;
  }

  const bool copied = appendTemplate(context.templateFileName().c_str(), script.get());
  if (std::fclose(script.release()) != 0 || !copied) {
    discardScript(scriptName);
    context.reportMessage("ERROR: ProjectMgmt(pinforge) - Unable to open/read tcl template file\n",
                          RunContext::Severity::Error);
    return false;
  }

  const std::string shell = Host::Process::findProgram(kScriptShell);
  Host_MsgManData::debugStub(("Command line is: " + shell + ' ' + scriptName + '\n').c_str());
  std::string tail;
  OutputTail receiver(tail);
  // An output that is one of this program's standard streams is only reached when the script
  // shell writes to the same streams; its messages then go to standard error directly.
  const Host::Process::Streams streams = context.outputStandardStream() != 0
                                             ? Host::Process::Streams::Inherited
                                             : Host::Process::Streams::Captured;
  const int status =
      shell.empty() ? -1 : Host::Process::run({shell, scriptName}, &receiver, streams);
  if (status != 0) {
    // The script stays for inspection.
    Host::Interrupt::forget(scriptName);
    if (shell.empty()) reportMissingShell(context);
    if (receiver.dropped() != 0)
      writeLine(stderr, "[... " + std::to_string(receiver.dropped()) +
                            " earlier bytes of the script's output not shown ...]");
    writeText(stderr, tail);
    context.reportMessage("ERROR: ProjectMgmt(pinforge)  Unable to invoke tcl file generator\n",
                          RunContext::Severity::Error);
    return false;
  }

  if (context.debugMode())
    Host::Interrupt::forget(scriptName);
  else
    discardScript(scriptName);
  return !context.hasErrors();
}
