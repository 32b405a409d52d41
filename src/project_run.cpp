// Whole-project runs: `-module` with a pattern ("*", "uart_*") writes one output per matching
// unit of the design files, each to the `-o` name with "%module%" replaced by the unit's name.
// The files are read once; each unit then goes through the same stages as a single run, and a
// unit that fails is reported and skipped without stopping the others.
#include "project_run.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "design_flow.h"
#include "front_end.h"
#include "message_lines.h"
#include "pinforge/ascii.h"
#include "run_context.h"
#include "template_search.h"

namespace {

constexpr std::string_view kModuleWord = "%module%";

const char* firstArgument(const UT_CMDARGS& parser, const char* name) {
  const UT_CMDSWINFO* occurrence = parser.getsw(name, 0);
  return occurrence != nullptr ? occurrence->getargtxt(0) : nullptr;
}

// "*" matches any run, "?" one character; VHDL names ignore case.
bool matches(std::string_view name, std::string_view pattern, bool foldCase) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (size_t skip = 0; skip <= name.size(); ++skip)
      if (matches(name.substr(skip), pattern.substr(1), foldCase)) return true;
    return false;
  }
  if (name.empty()) return false;
  const bool same =
      pattern.front() == '?' || (foldCase ? asciiLower(pattern.front()) == asciiLower(name.front())
                                          : pattern.front() == name.front());
  return same && matches(name.substr(1), pattern.substr(1), foldCase);
}

// The units a project run documents: entities, and modules, interfaces and programs.
bool isDocumented(const ScanUnitInfo& unit) {
  return unit.kind == "entity" || unit.kind == "module" || unit.kind == "interface" ||
         unit.kind == "program";
}

// The unit's name as a file name: the delimiters of an escaped or extended name dropped, and
// any byte a file name should not carry written as '_'.
std::string fileNameOf(std::string_view unit) {
  if (!unit.empty() && unit.front() == '\\') unit.remove_prefix(1);
  if (!unit.empty() && unit.back() == '\\') unit.remove_suffix(1);
  std::string name(unit);
  for (char& c : name) {
    const bool plain = isAsciiWordChar(c) || c == '-' || c == '.' || c == '$';
    if (!plain) c = '_';
  }
  return name;
}

// `pattern` with every "%module%" (any letter case) replaced by `unit`.
std::string outputNameFor(std::string_view pattern, std::string_view unit) {
  std::string name;
  for (size_t at = 0; at < pattern.size();) {
    bool word = at + kModuleWord.size() <= pattern.size();
    for (size_t i = 0; word && i < kModuleWord.size(); ++i)
      word = asciiLower(pattern[at + i]) == kModuleWord[i];
    if (word) {
      name += fileNameOf(unit);
      at += kModuleWord.size();
    } else {
      name += pattern[at++];
    }
  }
  return name;
}

/// The stages judge by the run's error count, so each unit counts from none; the run's earlier
/// errors come back when the unit is done.
class UnitErrorCount {
 public:
  explicit UnitErrorCount(RunContext& context)
      : m_Context(context), m_Before(context.errorCount()) {
    context.setErrorCount(0);
  }
  ~UnitErrorCount() { m_Context.setErrorCount(m_Context.errorCount() + m_Before); }
  UnitErrorCount(const UnitErrorCount&) = delete;
  UnitErrorCount& operator=(const UnitErrorCount&) = delete;

 private:
  RunContext& m_Context;
  uint32_t m_Before;
};

/// One unit's run on the shared context: its output opened (its folder made), the stages of a
/// single run, the output settled. True when the unit got its output without an error.
bool documentUnit(RunContext& context, const ScanUnitInfo& unit, std::string_view outputPattern,
                  bool deleteOnError) {
  const UnitErrorCount counting(context);
  context.setModuleName(unit.name);
  context.setDesignData(nullptr);
  const std::string output = outputNameFor(outputPattern, unit.name);
  std::string why;
  std::error_code made;
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, made);
  if (!context.openTemplateFile(context.templateFileName().c_str(), why)) {
    context.reportMessage("Unable to open template file " +
                              std::string(context.templateFileName().view()) + ": " + why,
                          RunContext::Severity::Error);
    return false;
  }
  if (!context.openOutput(output.c_str(), why)) {
    context.reportMessage(
        "Unable to write the output of " + unit.name + " to " + output + ": " + why,
        RunContext::Severity::Error);
    return false;
  }
  const bool selected = context.extractor().selectDesignUnit(
      unit.library.c_str(), unit.name.c_str(), ScanExtractor::SearchNamedLibraryOnly);
  if (selected) context.setLanguage(context.extractor().unitLanguage());
  const bool ran = selected && runFoundUnit(context);
  context.closeTraceFile();
  const bool failed = !ran || context.hasErrors();
  bool settled = context.closeOutput();
  if (failed && deleteOnError) {
    context.discardOutput();
    context.removeWrittenOutput();
  } else {
    settled = context.commitOutput() && settled;
  }
  writeLine(stdout, "pinforge: " + unit.name +
                        (failed || !settled ? " failed, see above" : " -> " + output));
  return !failed && settled;
}

}  // namespace

bool isUnitPattern(const char* module) {
  return module != nullptr &&
         std::string_view(module).find_first_of("*?") != std::string_view::npos;
}

int runProject(RunContext& context, const UT_CMDARGS& parser, std::FILE* messageStream) {
  const char* pattern = firstArgument(parser, "-module");
  const char* project = firstArgument(parser, "-prj");
  const char* templateName = firstArgument(parser, "-template");
  const char* output = firstArgument(parser, "-o");
  std::string missing;
  for (const auto& [name, value] :
       {std::pair{"-prj", project}, std::pair{"-template", templateName}, std::pair{"-o", output}})
    if (value == nullptr) missing += std::string("pinforge: missing ") + name + '\n';
  if (context.inputFileName().Compare(kUndefinedName, 0) == 0)
    missing += "pinforge: missing -lib\n";
  if (!missing.empty()) {
    writeText(messageStream, missing);
    return 1;
  }
  if (outputNameFor(output, "a") == outputNameFor(output, "b")) {
    writeLine(messageStream, std::string("pinforge: -module ") + pattern +
                                 " writes one file per unit, so -o must contain %module% (for "
                                 "example -o 'docs/%module%.html'); it is " +
                                 output);
    return 1;
  }
  context.setProjectName(project);
  std::string why;
  if (!context.openTemplateFile(findTemplate(templateName).value_or(templateName).c_str(), why)) {
    writeLine(messageStream,
              std::string("pinforge: Unable to open template file ") + templateName + ": " + why);
    return 1;
  }
  if (!readScanSettings(context, parser)) return 1;
  context.parseDesignFiles();
  for (const std::string& file : context.extractor().unreadableFiles())
    context.reportMessage("Unable to read design file " + file + "; see the messages above.",
                          RunContext::Severity::Error);
  // An error met while reading a file may hide a unit that the pattern would have matched,
  // so it fails the run even when every unit found was written.
  bool failed =
      !context.extractor().unreadableFiles().empty() || context.extractor().errorCount() != 0;

  std::set<std::pair<std::string, std::string>> done;
  size_t count = 0;
  size_t failures = 0;
  // The status line names the languages of the units documented; before any, the run's.
  bool documentedVhdl = false;
  bool documentedVerilog = false;
  for (const ScanUnitInfo& unit : context.extractor().listUnits()) {
    const bool foldCase = unit.language == "vhdl";
    if (!isDocumented(unit) || !matches(unit.name, pattern, foldCase) ||
        context.isThirdParty(unit.file))
      continue;
    // A unit declared twice in a library is documented once, as a single run would find it.
    std::string key = unit.name;
    if (foldCase && key.front() != '\\')
      for (char& c : key) c = asciiLower(c);
    if (!done.emplace(unit.library, key).second) continue;
    ++count;
    (foldCase ? documentedVhdl : documentedVerilog) = true;
    if (!documentUnit(context, unit, output, parser.findsw("-deleteonerror"))) ++failures;
  }
  if (count == 0)
    context.reportMessage(std::string("No design unit matches -module ") + pattern + ".",
                          RunContext::Severity::Error);
  failed = failed || failures != 0 || count == 0;
  failed = !context.closeErrorFile() || failed;
  std::string line = "forge(";
  if (documentedVhdl && documentedVerilog)
    line += "vhdl, verilog";
  else if (documentedVhdl || documentedVerilog)
    line += documentedVerilog ? "verilog" : "vhdl";
  else
    line += context.isVerilog() ? "verilog" : "vhdl";
  line += ") documented " + std::to_string(count - failures) + " of " + std::to_string(count) +
          (count == 1 ? " unit" : " units");
  line += failed ? "; completed with errors." : "; completed successfully.";
  writeLine(stdout, line);
  return failed ? 1 : 0;
}
