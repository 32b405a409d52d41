// The road of one run, from the raw process arguments to the exit status.
#include "front_end.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bus_choices.h"
#include "describe_run.h"
#include "design_flow.h"
#include "design_sources.h"
#include "file_overlap.h"
#include "help_text.h"
#include "library_name.h"
#include "message_lines.h"
#include "project_run.h"
#include "response_file.h"
#include "run_context.h"
#include "run_hints.h"
#include "run_switches.h"
#include "template_search.h"

namespace {

void writeUsage(std::FILE* messageStream) {
  writeLine(messageStream, std::string("Usage: ") + kUsageText);
}

/// What -template reads: the file the template search finds, else the name as given so that
/// opening it fails with the system's reason.
std::string templatePath(const char* name) { return findTemplate(name).value_or(name); }

/// The files the run reads: the template as the search finds it, the design files and the
/// project descriptions that named them.
std::vector<NamedFile> inputFiles(const RunContext& context, const UT_CMDARGS& parser) {
  std::vector<NamedFile> inputs;
  if (const char* name = firstArgument(parser, "-template"))
    inputs.push_back({"template", templatePath(name)});
  for (const ScanExtractor::RegisteredFile& file : context.extractor().files())
    inputs.push_back({"design file", file.path});
  for (const std::string& file : context.project().descriptionFiles)
    inputs.push_back({"project file", file});
  return inputs;
}

/// The first pair of the run's files that are one and the same file with at least one of them
/// written, as "the <role> <name> is the same file as the <role> <name>"; empty when there is
/// none.
std::string overlappingFiles(const RunContext& context, const UT_CMDARGS& parser) {
  FileIdentities files;
  for (NamedFile& input : inputFiles(context, parser)) files.addInput(std::move(input));
  for (const auto& [role, name] : {std::pair{"output file", firstArgument(parser, "-o")},
                                   std::pair{"error file", firstArgument(parser, "-err")}}) {
    if (name == nullptr) continue;
    const NamedFile output{role, name};
    if (const std::optional<NamedFile> earlier = files.addOutput(output))
      return sameFileText(output, *earlier);
  }
  return std::string();
}

/// Stops the run before anything is opened for writing when writing would destroy one of its
/// own inputs or write two streams into one file. True when the files are distinct.
bool checkDistinctFiles(const RunContext& context, const UT_CMDARGS& parser,
                        std::FILE* messageStream) {
  const std::string overlap = overlappingFiles(context, parser);
  if (overlap.empty()) return true;
  writeFatalError(messageStream, overlap + "; nothing was written.");
  return false;
}

/// "FATAL ERROR: Unable to open <what> <name>: <why>" on the message stream.
void writeOpenFailure(std::FILE* messageStream, std::string_view what, const char* name,
                      std::string_view why) {
  writeFatalError(messageStream, fileFailureText("open", what, name, why));
}

/// The line after a -template that is neither a file nor a template name.
void writeAvailableTemplates(std::FILE* messageStream, std::string_view name) {
  std::string line = "pinforge: no template is named ";
  line += name;
  const std::vector<std::string> names = availableTemplates();
  if (names.empty()) line += ", and no template folder holds any (see --help)";
  for (size_t i = 0; i < names.size(); ++i) {
    line += i == 0 ? "; the templates are: " : ", ";
    line += names[i];
  }
  line += '.';
  writeLine(messageStream, line);
}

/// The declaration of switch `name` in the usage text without its enclosing brackets
/// ("-prj <project>", "-lib <libname> {<vhdfile>}"); empty for an undeclared switch.
std::string_view usageOf(std::string_view name) {
  const std::string_view usage = kUsageText;
  for (size_t at = usage.find(name); at != std::string_view::npos; at = usage.find(name, at + 1)) {
    const size_t after = at + name.size();
    if (at == 0 || (usage[at - 1] != '[' && usage[at - 1] != '{') || after >= usage.size() ||
        (usage[after] != ' ' && usage[after] != ']' && usage[after] != '}'))
      continue;
    int depth = 1;
    for (size_t end = at; end < usage.size(); ++end) {
      if (usage[end] == '[' || usage[end] == '{') ++depth;
      if ((usage[end] == ']' || usage[end] == '}') && --depth == 0)
        return usage.substr(at, end - at);
    }
  }
  return std::string_view();
}

/// True when the module, project and input file names were given and the output and template
/// streams are open.
bool checkRequiredInputs(const RunContext& context) {
  return context.moduleName().Compare(kUndefinedName, 0) != 0 &&
         context.projectName().Compare(kUndefinedName, 0) != 0 &&
         context.inputFileName().Compare(kUndefinedName, 0) != 0 &&
         context.outputStream() != nullptr && context.templateStream() != nullptr;
}

/// Records the names and flags and opens the template and output files. A file that cannot be
/// opened is told on the message stream; the run goes on so that every problem is shown, but
/// the design flow will not run. Returns false in that case.
bool readRunOptions(RunContext& context, const UT_CMDARGS& parser, std::FILE* messageStream) {
  bool opened = true;
  if (const char* module = firstArgument(parser, "-module")) context.setModuleName(module);
  context.setDebugMode(parser.findsw("-a"));
  if (const char* project = firstArgument(parser, "-prj")) context.setProjectName(project);
  std::string why;
  if (const char* name = firstArgument(parser, "-template");
      name && !context.openTemplateFile(templatePath(name).c_str(), why)) {
    writeOpenFailure(messageStream, "template file", name, why);
    if (!findTemplate(name)) writeAvailableTemplates(messageStream, name);
    opened = false;
  }
  if (const char* name = firstArgument(parser, "-o"); name && !context.openOutput(name, why)) {
    writeOpenFailure(messageStream, "output file", name, why);
    opened = false;
  }
  return opened;
}

/// Settles the output once the run is over. A failed write is an error. The output is put in
/// place when the design flow ran, so a failed run still shows how far it got, unless
/// -deleteonerror asks a failed run to leave nothing: then it is dropped, and an output
/// already put in place (the Tcl path's) is removed if it is still the file this run wrote.
/// An early failure never touches a previous output. True when nothing went wrong here.
bool settleOutput(RunContext& context, bool flowRan, bool failed, bool deleteOnError) {
  bool settled = context.closeOutput();
  failed = failed || !settled;
  if (flowRan && !(failed && deleteOnError)) {
    settled = context.commitOutput() && settled;
  } else {
    context.discardOutput();
  }
  if (failed && deleteOnError) context.removeWrittenOutput();
  return settled;
}

/// Settles the run's files and prints the completion line; true when the run failed.
bool finishRun(RunContext& context, const UT_CMDARGS& parser, bool flowRan, bool failed) {
  failed = !settleOutput(context, flowRan, failed, parser.findsw("-deleteonerror")) || failed;
  failed = !context.closeErrorFile() || failed;
  writeCompletionLine(context, failed);
  return failed;
}

/// Writes "pinforge: missing <switch and its arguments>" for each required switch the command
/// line lacks, in the order of the usage text. A switch given with a value that cannot be
/// used (a template that does not open) was reported already.
void writeMissingSwitches(const RunContext& context, const UT_CMDARGS& parser,
                          std::FILE* messageStream) {
  std::string text;
  auto missing = [&text](std::string_view name) {
    text += "pinforge: missing ";
    text += usageOf(name);
    text += '\n';
  };
  if (context.inputFileName().Compare(kUndefinedName, 0) == 0) missing("-lib");
  // An EDAM file's top unit stands in for -module.
  if (!parser.findsw("-module") && context.project().topLevel.empty()) missing("-module");
  for (const char* name : {"-prj", "-template", "-o"})
    if (!parser.findsw(name)) missing(name);
  writeText(messageStream, text);
}

/// `--help` or `--version` anywhere on the (expanded) command line answers at once, whatever
/// else is there; -h and its other spellings stay the parser's. The exit status, or empty
/// when neither was given.
std::optional<int> answerInformationRequest(const ArgumentVector& arguments) {
  for (size_t index = 1; index < arguments.count(); ++index) {
    const std::string& word = arguments[index];
    std::string text;
    if (word == "--help")
      text = std::string("Usage: ") + kUsageText + "\n" + helpText();
    else if (word == "--version")
      text = versionText();
    else
      continue;
    writeText(stdout, text);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  return std::nullopt;
}

/// The --list run: the units of the design files on standard output, one line each; 1 when
/// the readers printed an error (a design file missing or unreadable, a syntax error) or a -g,
/// -D or -I is malformed.
int listDesignUnits(RunContext& context, const UT_CMDARGS& parser) {
  if (context.inputFileName().Compare(kUndefinedName, 0) == 0) {
    std::string text = "pinforge: missing ";
    text += usageOf("-lib");
    writeLine(stderr, text);
    writeUsage(stderr);
    return 1;
  }
  if (!readScanSettings(context, parser)) return 1;
  parseDesignFiles(context);
  // With library look-ups, the unit -module names and what it needs are looked up first, so
  // the listing shows the files that supplied them.
  const char* module = firstArgument(parser, "-module");
  if (module == nullptr && context.moduleName().Compare(kUndefinedName, 0) != 0)
    module = context.moduleName().c_str();
  if (!context.project().librarySources.empty() && module != nullptr &&
      context.extractor().selectDesignUnit("work", module, ScanExtractor::SearchAllLibraries))
    context.extractor().getPorts();
  std::string listing;
  for (const ScanUnitInfo& unit : context.extractor().listUnits()) {
    listing += unit.library + ' ' + unit.kind + ' ' + unit.name + ' ' + unit.file + ':';
    listing += std::to_string(unit.line);
    listing += '\n';
  }
  writeText(stdout, listing);
  return context.extractor().errorCount() == 0 ? 0 : 1;
}

}  // namespace

int runFrontEnd(int argc, char** argv) {
  Host::Interrupt::install();
  std::FILE* messageStream = stderr;
  RunContext context;
  if (argc < 2) {
    writeUsage(messageStream);
    return 0;
  }
  ArgumentVector arguments;
  if (expandResponseFile(messageStream, argc, argv, arguments) != Expansion::Ready) {
    writeUsage(messageStream);
    return 1;
  }
  if (const std::optional<int> status = answerInformationRequest(arguments)) return *status;
  std::vector<char*> vector = arguments.pointers();
  const UT_CMDARGS parser(static_cast<int>(arguments.count()), vector.data(), kUsageText, nullptr,
                          0);
  // The parser has already told the user what it found.
  if (parser.iserror()) return 1;
  if (parser.gaveusage()) return 0;

  // --describe writes its document on standard output, so its messages go elsewhere.
  const bool describe = parser.findsw("--describe");
  context.directMessages(describe ? "-" : firstArgument(parser, "-o"));
  const bool sourcesRead = registerDesignSources(context, parser);
  if (parser.findsw("--list")) return sourcesRead ? listDesignUnits(context, parser) : 1;
  if (!sourcesRead) {
    writeCompletionLine(context, true);
    return 1;
  }
  if (!checkDistinctFiles(context, parser, messageStream)) return 1;
  if (const char* name = firstArgument(parser, "-err")) {
    std::string why;
    messageStream = context.openErrorFile(name, why);
    if (messageStream == nullptr) {
      writeFatalError(stdout,
                      "Unable to open log file " + std::string(name) + " in write mode: " + why);
      return 1;
    }
  }
  if (describe) return runDescribe(context, parser, messageStream);
  if (isUnitPattern(firstArgument(parser, "-module"))) {
    std::vector<NamedFile> inputs = inputFiles(context, parser);
    if (const char* name = firstArgument(parser, "-err")) inputs.push_back({"error file", name});
    return runProject(context, parser, messageStream, inputs);
  }
  bool fatal = !readRunOptions(context, parser, messageStream);
  fatal = !readScanSettings(context, parser) || fatal;
  bool flowRan = false;
  if (!checkRequiredInputs(context)) {
    if (context.debugMode()) context.dumpContext();
    writeMissingSwitches(context, parser, messageStream);
    writeUsage(messageStream);
    fatal = true;
  } else if (!fatal) {
    runDesignFlow(context);
    flowRan = true;
  }
  // An error the readers printed fails the run even when the unit could be read.
  const bool readerErrors = flowRan && context.extractor().errorCount() > 0;
  return finishRun(context, parser, flowRan, fatal || context.hasErrors() || readerErrors) ? 1 : 0;
}
