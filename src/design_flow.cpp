// A run from the registered design files to the finished output: parse, look the unit up,
// prepare the header values, build the port list, then hand over to the template processor or
// to the Tcl path depending on the template's extension.
#include "design_flow.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bus_stage.h"
#include "engine/forge.h"
#include "message_lines.h"
#include "port_list_builder.h"
#include "run_context.h"
#include "run_hints.h"
#include "tcl_generator.h"

namespace {

/// The output file's last component without a trailing ".v" or ".vhd", so a generated
/// "top.vhd" is titled "top" while "top.vhdl" keeps its name.
std::string titleOf(const Host::StringBase& outputFileName) {
  std::string title = Host::FileName(outputFileName.view()).GetTail().str();
  for (std::string_view suffix : {std::string_view(".v"), std::string_view(".vhd")}) {
    if (title.ends_with(suffix)) {
      title.resize(title.size() - suffix.size());
      break;
    }
  }
  return title;
}

std::string currentDate() {
  char buffer[128];
  const std::tm now = UT_TIME::LocalTime(UT_TIME::Time());
  const size_t length = UT_TIME::StrFTime(buffer, sizeof buffer, "%H:%M:%S %m/%d/%Y", now);
  return std::string(buffer, length);
}

/// True when `source` is the name the readers give the text of a -D, "-D NAME", rather than a
/// design file.
bool isMacroDefinition(const RunContext& context, std::string_view source) {
  const auto& macros = context.scanSettings().macros;
  return source.starts_with("-D ") &&
         std::any_of(macros.begin(), macros.end(),
                     [&](const auto& macro) { return source.substr(3) == macro.first; });
}

/// Reports each design file that could not be read, and each -D the readers refused, as an
/// error; true when there was none.
bool reportUnreadableFiles(RunContext& context) {
  const std::vector<std::string>& unreadable = context.extractor().unreadableFiles();
  for (const std::string& file : unreadable) {
    std::string text;
    if (isMacroDefinition(context, file)) {
      text = file + ": a macro name is a Verilog identifier, for example -D SYNTHESIS.";
    } else {
      text = "Unable to read design file ";
      text += file;
      text += "; see the messages above.";
    }
    context.reportMessage(text, RunContext::Severity::Error);
  }
  return unreadable.empty();
}

/// Reports, as a warning, the -lang the design files seem to need, if any.
void reportLanguageHint(RunContext& context) {
  const std::string hint = languageHint(context.extractor());
  if (!hint.empty()) context.reportMessage(hint, RunContext::Severity::Warning);
}

/// Looks the module up; when it is missing, says so with the closest names and the language
/// hint. True when found.
bool findModule(RunContext& context) {
  if (context.extractor().selectDesignUnit("work", context.moduleName().c_str(),
                                           ScanExtractor::SearchAllLibraries)) {
    context.setLanguage(context.extractor().unitLanguage());
    return true;
  }
  std::string text = "Declaration (Module ";
  text += context.moduleName().view();
  text += ") not found.";
  context.reportMessage(text, RunContext::Severity::Error);
  const std::string hint =
      unitNotFoundHint(context.moduleName().view(), context.extractor().listUnits());
  if (!hint.empty()) context.reportMessage(hint, RunContext::Severity::Warning);
  reportLanguageHint(context);
  return false;
}

/// Reports each -g that names no generic of the found unit as an error, listing the unit's
/// generics; true when every -g names one. Valid after checkUnitHeader.
bool checkGenericOverrides(RunContext& context) {
  for (const std::string& name : context.extractor().unknownOverrides())
    context.reportMessage(
        unknownGenericMessage(context.moduleName().view(), name, context.extractor().getGenerics(),
                              context.isVerilog()),
        RunContext::Severity::Error);
  return !context.hasErrors();
}

/// Opens the trace file. One that cannot be created only means the expansion runs without a
/// trace, with a warning.
void startTrace(RunContext& context) {
  std::string error;
  if (context.openTraceFile(error)) return;
  std::string text = "WARNING: Unable to open trace file ";
  text += kTraceFileName;
  text += ": ";
  text += error;
  text += "; the run goes on without it.";
  context.reportMessage(text, RunContext::Severity::Warning);
}

/// Expands a non-Tcl template with the template processor.
bool runTemplateEngine(RunContext& context) {
  Forge forge(context.outputStream(), context.templateStream(), context.debugStream(),
              context.designData());
  forge.setTemplateName(context.templateFileName().view());
  forge.processTemplate();
  for (const std::string& warning : forge.warnings())
    context.reportMessage("WARNING: " + warning, RunContext::Severity::Warning);
  std::string message;
  if (forge.getResult(message) != 0) {
    std::string text = "FATAL: ";
    text += message;
    text += '\n';
    context.reportMessage(text, RunContext::Severity::Error);
  }
  return !context.hasErrors();
}

/// The flow's stages in order, stopping at the first that fails.
bool runStages(RunContext& context) {
  parseDesignFiles(context);
  return reportUnreadableFiles(context) && findModule(context) && runFoundUnit(context);
}

/// The found unit's header, -g names and design data; true when all are sound.
bool prepareFoundUnit(RunContext& context) {
  if (!checkUnitHeader(context)) {
    reportLanguageHint(context);
    return false;
  }
  if (!checkGenericOverrides(context)) return false;
  if (context.debugMode()) startTrace(context);
  if (!createDesignData(context) || !buildPortList(context)) return false;
  buildUnitData(context);
  if (!attachBusInterfaces(context)) return false;
  return true;
}

}  // namespace

bool describeDesignUnit(RunContext& context) {
  parseDesignFiles(context);
  const bool done = reportUnreadableFiles(context) && findModule(context) &&
                    prepareFoundUnit(context) && !context.hasErrors();
  context.closeTraceFile();
  return done;
}

bool runFoundUnit(RunContext& context) {
  if (!prepareFoundUnit(context)) return false;
  if (Host::FileName(context.templateFileName().view()).GetExtension().Compare(".tcl", 0) != 0)
    return runTemplateEngine(context);
  // The Tcl script writes the output by name, so the output is put in place first; the
  // previous one is kept aside until the run has ended.
  return context.closeOutput() && context.commitOutput(true) && runTclGenerator(context);
}

bool runDesignFlow(RunContext& context) {
  const bool done = runStages(context);
  context.closeTraceFile();
  return done && !context.hasErrors();
}

bool checkUnitHeader(RunContext& context) {
  context.extractor().getPorts();
  if (!context.extractor().unitHasErrors()) return true;
  std::string text = "Errors in the declaration of ";
  text += context.moduleName().view();
  text += "; see the messages above.";
  context.reportMessage(text, RunContext::Severity::Error);
  return false;
}

bool createDesignData(RunContext& context) {
  const std::string title = titleOf(context.outputFileName());
  context.setDate(currentDate());

  context.setDesignData(std::unique_ptr<StbDataList>(new (std::nothrow) StbDataList(
      context.projectName().c_str(), context.moduleName().c_str(), context.outputFileName().c_str(),
      context.outputExt().c_str(), "pinforge", "", title.c_str(), context.date().c_str())));
  if (context.designData() == nullptr)
    context.reportMessage("FATAL: Unable to allocate enough memory for Forge.\n",
                          RunContext::Severity::Error);
  return !context.hasErrors();
}

void writeCompletionLine(const RunContext& context, bool failed) {
  std::string line = "forge(";
  line += context.isVerilog() ? "verilog" : "vhdl";
  line += failed ? ") completed with errors." : ") completed successfully.";
  writeLine(context.messageStream(), line);
}

void parseDesignFiles(RunContext& context) {
  context.extractor().configure(context.scanSettings());
  context.extractor().Parse();
}
