// The one object of a run: the port extractor, every option and file name, the files the run
// reads and writes, the design data, the error text and the counts. Its operations open and
// close the run's files, register design files and report messages in the program's one
// format ("pinforge:<text>" on standard output, or on standard error when the output goes to
// standard output).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bus_recognition.h"
#include "data/typed_lists.h"
#include "owned_stream.h"
#include "pinforge/hostkit.h"
#include "pinforge/scan.h"
#include "project/project_source.h"

/// Marks a name that was not given on the command line.
inline constexpr const char* kUndefinedName = "__UNDEFINED__";
/// The trace file debug mode writes in the current folder.
inline constexpr const char* kTraceFileName = "forge.deb";

class RunContext {
 public:
  enum class Severity { Error, Warning };

  RunContext();
  /// Every file still open closes with its owner: the output, error and trace files with
  /// their OutputFile members (an output that was never committed leaves no trace), the
  /// template with its stream.
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  /// Opens the "-err" file for writing (in place, like fopen "w"); the stream, or null with
  /// the reason in `error`.
  std::FILE* openErrorFile(const char* name, std::string& error);
  /// Opens the template for reading; true when it opened, else false with the reason.
  [[nodiscard]] bool openTemplateFile(const char* name, std::string& error);
  /// Decides where the run's messages go for the output `name` (null when there is none):
  /// standard error when the output is this process's standard output ("-" or another name
  /// for it), so the two never mix; standard output otherwise. Call it before any message.
  void directMessages(const char* name);
  /// Where the run's messages and its completion line go (see directMessages).
  std::FILE* messageStream() const { return m_OutputStream == 1 ? stderr : stdout; }
  /// 1 or 2 when the output is this process's standard output or standard error, else 0.
  int outputStandardStream() const { return m_OutputStream; }
  /// Opens the output for writing and derives its extension; true when it opened, else false
  /// with the reason. "-" is standard output. A regular output is written beside the target
  /// and only replaces it when the run commits it (see Host::OutputFile). An output that is
  /// this process's standard output or standard error (see directMessages, which must come
  /// first) is written through that stream, and fails when the process was started with the
  /// stream closed.
  [[nodiscard]] bool openOutput(const char* name, std::string& error);
  /// Opens the trace file "forge.deb" in the current folder without following a symlink.
  [[nodiscard]] bool openTraceFile(std::string& error);
  /// Closes the output stream; false, after reporting "Unable to write output file ...",
  /// when any write to it failed. Every later call reports that failure again.
  [[nodiscard]] bool closeOutput();
  /// Puts the closed output in place; false after reporting "Unable to replace output file
  /// ...". With `keepPrevious` a previous output stays beside it for the rest of the run, so
  /// that -deleteonerror can put it back (the Tcl path writes the output after this).
  [[nodiscard]] bool commitOutput(bool keepPrevious = false);
  /// Closes the "-err" file; false, after reporting it, when a write to it failed.
  [[nodiscard]] bool closeErrorFile();
  /// Closes the trace file and reports a failed write to it as an error.
  void closeTraceFile();
  /// Registers a design file under the current library, read as `language` (the context's
  /// language when none is given); true when the file exists.
  bool registerDesignFile(const char* name,
                          std::optional<ScanExtractor::Language> language = std::nullopt);
  /// Registers text held in memory (standard input) as the design file `name`.
  void registerDesignText(const std::string& name, std::string text,
                          ScanExtractor::Language language);
  /// Adds what a project description names besides its design files (include folders,
  /// macros, default generics, library look-ups, the top unit, its own files).
  void addProject(ProjectSource project);
  /// What the project descriptions added so far; readScanSettings merges it with the command
  /// line's switches.
  const ProjectSource& project() const { return m_Project; }
  /// Marks a design file of a third-party library, whose units a project run leaves out.
  void markThirdParty(std::string path) { m_ThirdPartyFiles.insert(std::move(path)); }
  bool isThirdParty(const std::string& path) const { return m_ThirdPartyFiles.count(path) != 0; }
  /// Prints "pinforge:<text>" on the message stream, appends it to the error text and counts
  /// it.
  void reportMessage(std::string_view text, Severity severity);
  /// The fourteen-line diagnostic dump on the message stream.
  void dumpContext() const;
  bool hasErrors() const { return m_ErrorCount != 0; }

  /// Closes the output and drops what was written to it; a previous output stays as it was.
  void discardOutput() { m_Output.discard(); }
  /// Removes the output this run wrote, if it is still the run's file; the previous output
  /// that commitOutput(true) kept takes its place again.
  void removeWrittenOutput() { m_Output.removeWritten(); }

  ScanExtractor& extractor() { return m_Extractor; }
  const ScanExtractor& extractor() const { return m_Extractor; }
  /// What -g, -D and -I ask of the readers; parseDesignFiles hands it to the extractor.
  const ScanSettings& scanSettings() const { return m_ScanSettings; }
  void setScanSettings(ScanSettings settings) { m_ScanSettings = std::move(settings); }
  /// What -bus asks of bus recognition, in command-line order.
  const std::vector<BusOverride>& busChoices() const { return m_BusChoices; }
  void setBusChoices(std::vector<BusOverride> choices) { m_BusChoices = std::move(choices); }
  ScanExtractor::Language language() const { return m_Language; }
  void setLanguage(ScanExtractor::Language language) { m_Language = language; }
  /// True when the run's language is Verilog or SystemVerilog: the found unit's, or before
  /// one is found, that of the first design file.
  bool isVerilog() const { return m_Language == ScanExtractor::Verilog; }
  /// The design data; null until the design flow creates it once the unit is found. The
  /// expansion only borrows it.
  StbDataList* designData() const { return m_DesignData.get(); }
  void setDesignData(std::unique_ptr<StbDataList> data) { m_DesignData = std::move(data); }
  std::unique_ptr<StbDataList> takeDesignData() { return std::move(m_DesignData); }
  /// True in debug mode (-a): a trace file, one line per port, the script shell's script kept.
  bool debugMode() const { return m_Debug; }
  void setDebugMode(bool on) { m_Debug = on; }

  /// The open streams of the run's files; null before they open and after they close.
  std::FILE* errorStream() const { return m_ErrorFile.stream(); }
  std::FILE* outputStream() const { return m_Output.stream(); }
  std::FILE* templateStream() const { return m_TemplateStream.get(); }
  std::FILE* debugStream() const { return m_TraceFile.stream(); }

  /// The run's names; kUndefinedName for one the command line did not give. The file names
  /// are those the operations above opened or registered last.
  const Host::StringBase& moduleName() const { return m_ModuleName; }
  void setModuleName(std::string_view name) { m_ModuleName = name; }
  const Host::StringBase& projectName() const { return m_ProjectName; }
  void setProjectName(std::string_view name) { m_ProjectName = name; }
  /// The library design files are registered under ("work" until a -lib names another).
  const Host::StringBase& libraryName() const { return m_LibraryName; }
  void setLibraryName(std::string_view name) { m_LibraryName = name; }
  const Host::StringBase& outputExt() const { return m_OutputExt; }
  const Host::StringBase& outputFileName() const { return m_OutputFileName; }
  const Host::StringBase& inputFileName() const { return m_InputFileName; }
  const Host::StringBase& templateFileName() const { return m_TemplateFileName; }
  const Host::StringBase& errorFileName() const { return m_ErrorFileName; }
  /// Empty: no switch sets them.
  const Host::StringBase& projectFileName() const { return m_ProjectFileName; }
  const Host::StringBase& libLocation() const { return m_LibLocation; }
  /// The run's time stamp, set when the design data is created.
  const Host::StringBase& date() const { return m_Date; }
  void setDate(std::string_view date) { m_Date = date; }

  /// Every message reported so far, each as its "pinforge:" line.
  const Host::StringBase& errorText() const { return m_ErrorText; }
  uint32_t warningCount() const { return m_WarningCount; }
  uint32_t errorCount() const { return m_ErrorCount; }
  /// Lets a stage that judges by the error count start from another one (a project run counts
  /// each unit's errors on their own).
  void setErrorCount(uint32_t count) { m_ErrorCount = count; }

 private:
  ScanExtractor m_Extractor;
  ScanSettings m_ScanSettings;
  ProjectSource m_Project;
  std::set<std::string> m_ThirdPartyFiles;
  std::vector<BusOverride> m_BusChoices;
  ScanExtractor::Language m_Language = ScanExtractor::Vhdl;
  std::unique_ptr<StbDataList> m_DesignData;
  bool m_Debug = false;
  Host::OutputFile m_Output;
  Host::OutputFile m_ErrorFile;
  Host::OutputFile m_TraceFile;
  OwnedStream m_TemplateStream;
  /// No operation opens it; the dump shows it.
  OwnedStream m_InputStream;
  Host::StringBase m_ModuleName{kUndefinedName};
  Host::StringBase m_ProjectName{kUndefinedName};
  Host::StringBase m_ProjectFileName;
  Host::StringBase m_OutputExt{kUndefinedName};
  Host::StringBase m_OutputFileName{kUndefinedName};
  Host::StringBase m_LibraryName{"work"};
  Host::StringBase m_InputFileName{kUndefinedName};
  Host::StringBase m_TemplateFileName{kUndefinedName};
  Host::StringBase m_ErrorFileName{kUndefinedName};
  Host::StringBase m_Date;
  Host::StringBase m_LibLocation;
  Host::StringBase m_ErrorText;
  uint32_t m_WarningCount = 0;
  uint32_t m_ErrorCount = 0;
  int m_OutputStream = 0;  ///< see outputStandardStream()

  /// "Unable to <action> <what> <name>: <why>" as an error.
  void reportFileFailure(std::string_view action, std::string_view what, std::string_view name,
                         std::string_view why);
};
