// Whole-project runs: `-module` with a pattern ("*", "uart_*") writes one output per matching
// unit of the design files, each to the `-o` name with "%module%" and "%library%" replaced by
// the unit's name and library. The files are read once; every output name is checked before
// anything is written; each unit then goes through the same stages as a single run, and a
// unit that fails is reported and skipped without stopping the others.
#include "project_run.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "design_flow.h"
#include "engine/glob_match.h"
#include "file_overlap.h"
#include "message_lines.h"
#include "pinforge/ascii.h"
#include "run_context.h"
#include "run_switches.h"
#include "template_search.h"
#include "unit_file_names.h"

namespace {

// The units a project run documents: entities, and modules, interfaces and programs.
bool isDocumented(const ScanUnitInfo& unit) {
  return unit.kind == "entity" || unit.kind == "module" || unit.kind == "interface" ||
         unit.kind == "program";
}

/// One unit the run documents and the file it goes to.
struct PlannedUnit {
  const ScanUnitInfo* unit;
  std::string output;
};

/// "<library>.<unit>", how the messages of a project run name a unit.
std::string qualifiedName(const ScanUnitInfo& unit) { return unit.library + '.' + unit.name; }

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

/// The folders an output needs that do not exist yet, made on construction; unless kept, the
/// destructor removes those of them that are still empty, so a failed unit leaves no folder.
class MadeFolders {
 public:
  explicit MadeFolders(const std::string& output) {
    std::error_code error;
    for (std::filesystem::path folder = std::filesystem::path(output).parent_path();
         !folder.empty() && !std::filesystem::exists(folder, error) && !error;
         folder = folder.parent_path()) {
      m_Made.push_back(folder);
      if (folder == folder.parent_path()) break;
    }
    if (!m_Made.empty()) std::filesystem::create_directories(m_Made.front(), error);
  }
  ~MadeFolders() {
    std::error_code error;
    // Deepest first; a folder something else was put in meanwhile stays.
    if (!m_Kept)
      for (const std::filesystem::path& folder : m_Made) std::filesystem::remove(folder, error);
  }
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  void keep() { m_Kept = true; }

 private:
  std::vector<std::filesystem::path> m_Made;
  bool m_Kept = false;
};

/// One unit's run on the shared context: its output opened (its folder made), the stages of a
/// single run, the output settled. A unit that fails leaves nothing new: its output is
/// dropped and a previous file of that name stays as it was. True when the unit got its
/// output without an error.
bool documentUnit(RunContext& context, const PlannedUnit& planned) {
  const ScanUnitInfo& unit = *planned.unit;
  const UnitErrorCount counting(context);
  context.setModuleName(unit.name);
  context.setDesignData(nullptr);
  MadeFolders folders(planned.output);
  std::string why;
  if (!context.openTemplateFile(context.templateFileName().c_str(), why)) {
    context.reportMessage(
        fileFailureText("open", "template file", context.templateFileName().view(), why),
        RunContext::Severity::Error);
    return false;
  }
  if (!context.openOutput(planned.output.c_str(), why)) {
    context.reportMessage(
        "Unable to write the output of " + unit.name + " to " + planned.output + ": " + why,
        RunContext::Severity::Error);
    return false;
  }
  const bool selected = context.extractor().selectDesignUnit(
      unit.library.c_str(), unit.name.c_str(), ScanExtractor::SearchNamedLibraryOnly);
  if (selected) context.setLanguage(context.extractor().unitLanguage());
  const bool ran = selected && runFoundUnit(context);
  context.closeTraceFile();
  bool done = ran && !context.hasErrors() && context.closeOutput();
  if (done) {
    done = context.commitOutput();
  } else {
    context.discardOutput();
    context.removeWrittenOutput();
  }
  if (done) folders.keep();
  writeLine(stdout,
            "pinforge: " + unit.name + (done ? " -> " + planned.output : " failed, see above"));
  return done;
}

/// The units of the parsed design that `pattern` selects, each once, in the order they were
/// read, with their output names.
std::vector<PlannedUnit> planUnits(const std::vector<ScanUnitInfo>& units, std::string_view pattern,
                                   std::string_view output) {
  std::vector<PlannedUnit> planned;
  std::set<std::pair<std::string, std::string>> seen;
  for (const ScanUnitInfo& unit : units) {
    const bool vhdl = unit.language == "vhdl";
    if (!isDocumented(unit) || !globMatches(unit.name, pattern, vhdl)) continue;
    // A unit declared twice in a library is documented once, as a single run would find it;
    // so is a Verilog module declared in two libraries, whose first declaration the reader
    // uses, as Verilog has one name space for modules.
    std::string key = unit.name;
    if (vhdl && !key.starts_with('\\')) key = asciiLowered(key);
    if (!seen.emplace(vhdl ? unit.library : std::string(), key).second) continue;
    planned.push_back({&unit, outputNameFor(output, unit.name, unit.library, vhdl)});
  }
  return planned;
}

/// The text that says two units would write one file, with what to do about it.
std::string clashText(const PlannedUnit& first, const PlannedUnit& second) {
  std::string text =
      "Units " + qualifiedName(*first.unit) + " and " + qualifiedName(*second.unit) + " would ";
  if (first.output == second.output) {
    text += "both be written to " + first.output;
  } else {
    text += "be written to " + first.output + " and " + second.output + ", which are one file";
    if (equalsIgnoringCase(first.output, second.output)) text += " where letter case is ignored";
  }
  if (first.unit->library != second.unit->library)
    return text + "; put %library% in -o to keep the libraries apart.";
  return text + "; document one of them in a run of its own.";
}

/// Reports every output that is one of the run's own files or the output of another unit
/// (by name, ignoring letter case as some file systems do, or as the same file by any name).
/// True when there is none, so that everything may be written.
bool checkOutputs(RunContext& context, const std::vector<PlannedUnit>& planned,
                  const std::vector<NamedFile>& inputs) {
  FileIdentities files;
  for (const NamedFile& input : inputs) files.addInput(input);
  std::map<std::string, size_t> byName;
  bool distinct = true;
  auto report = [&](const std::string& text) {
    context.reportMessage(text, RunContext::Severity::Error);
    distinct = false;
  };
  for (size_t index = 0; index < planned.size(); ++index) {
    const PlannedUnit& unit = planned[index];
    const auto [named, fresh] = byName.emplace(asciiLowered(unit.output), index);
    if (!fresh) {
      report(clashText(planned[named->second], unit));
      continue;
    }
    const NamedFile output{"output file", unit.output, index};
    const std::optional<NamedFile> earlier = files.addOutput(output);
    if (!earlier) continue;
    if (earlier->role == output.role)
      report(clashText(planned[earlier->owner], unit));
    else
      report(sameFileText(output, *earlier) + "; the output of " + qualifiedName(*unit.unit) +
             " would destroy it.");
  }
  return distinct;
}

}  // namespace

bool isUnitPattern(const char* module) {
  return module != nullptr &&
         std::string_view(module).find_first_of("*?") != std::string_view::npos;
}

int runProject(RunContext& context, const UT_CMDARGS& parser, std::FILE* messageStream,
               const std::vector<NamedFile>& inputs) {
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
  if (!namesEachUnit(output)) {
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
  parseDesignFiles(context);
  for (const std::string& file : context.extractor().unreadableFiles())
    context.reportMessage("Unable to read design file " + file + "; see the messages above.",
                          RunContext::Severity::Error);
  // An error met while reading a file may hide a unit that the pattern would have matched,
  // so it fails the run even when every unit found was written.
  bool failed =
      !context.extractor().unreadableFiles().empty() || context.extractor().errorCount() != 0;

  std::vector<ScanUnitInfo> units = context.extractor().listUnits();
  std::erase_if(units, [&](const ScanUnitInfo& unit) { return context.isThirdParty(unit.file); });
  const std::vector<PlannedUnit> planned = planUnits(units, pattern, output);
  size_t failures = 0;
  if (planned.empty()) {
    context.reportMessage(std::string("No design unit matches -module ") + pattern + ".",
                          RunContext::Severity::Error);
  } else if (!checkOutputs(context, planned, inputs)) {
    failures = planned.size();
  } else {
    for (const PlannedUnit& unit : planned)
      if (!documentUnit(context, unit)) ++failures;
  }
  const size_t count = planned.size();
  // The status line names the languages of the units documented; before any, the run's.
  bool documentedVhdl = false;
  bool documentedVerilog = false;
  for (const PlannedUnit& unit : planned)
    (unit.unit->language == "vhdl" ? documentedVhdl : documentedVerilog) = true;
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
