// Puts the occurrences of -lang, -lib, -f, -F, -toml and -edam in command-line order and
// registers their files in it, so that Verilog macros see the files in the order given.
#include "design_sources.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "message_lines.h"
#include "project/edam_reader.h"
#include "project/filelist_reader.h"
#include "project/library_map_reader.h"
#include "run_context.h"

namespace {

using Language = ScanExtractor::Language;

/// The switches that name design files or the language they are read in.
constexpr const char* kSourceSwitches[] = {"-lang", "-lib", "-f", "-F", "-toml", "-edam"};

/// The name standard input goes by when -stdin-name gives none.
constexpr const char* kStandardInputName = "<stdin>";

// One switch as typed: where it stood on the command line, which of the source switches it is, and
// its parsed arguments. The position is the sort key that interleaves the different switch names
// back into the order the user wrote them.
struct Occurrence {
  int position;
  std::string_view name;
  const UT_CMDSWINFO* info;
};

// Asks getsw for each switch name with a rising index until it returns null, so every repeat is
// collected, then sorts all of them by position. For example, "-f a.f -lib work x.vhd -f b.f"
// comes out as -f, -lib, -f, even though both -f occurrences were collected first.
std::vector<Occurrence> inCommandLineOrder(const UT_CMDARGS& parser) {
  std::vector<Occurrence> occurrences;
  for (const char* name : kSourceSwitches)
    for (uint16_t index = 0; const UT_CMDSWINFO* info = parser.getsw(name, index); ++index)
      occurrences.push_back({info->position(), name, info});
  std::sort(occurrences.begin(), occurrences.end(),
            [](const Occurrence& a, const Occurrence& b) { return a.position < b.position; });
  return occurrences;
}

// Holds the state that carries from one occurrence to the next: the forced language, the failure
// latch, whether standard input was already used, and which files the descriptions have named.
// registerAll is meant to run once per instance.
class SourceRegistry {
 public:
  SourceRegistry(RunContext& context, const UT_CMDARGS& parser)
      : m_Context(context), m_Parser(parser) {}

  bool registerAll() {
    const std::vector<Occurrence> occurrences = inCommandLineOrder(m_Parser);
    const auto firstLanguage =
        std::find_if(occurrences.begin(), occurrences.end(),
                     [](const Occurrence& occurrence) { return occurrence.name == "-lang"; });
    // The first -lang is applied before the walk, so files named before any -lang are also read in
    // its language.
    if (firstLanguage != occurrences.end()) m_Forced = languageOf(firstLanguage->info);
    for (const Occurrence& occurrence : occurrences) {
      if (occurrence.name == "-lang") {
        // This branch is reached only when a -lang exists, so firstLanguage points into the same
        // vector and comparing addresses tells the first occurrence from later ones. Each later
        // -lang changes the language from its own position onward.
        if (&occurrence != &*firstLanguage) m_Forced = languageOf(occurrence.info);
      } else if (occurrence.name == "-lib") {
        registerLibrary(*occurrence.info);
      } else {
        readDescription(occurrence.name, occurrence.info->getargtxt(0));
      }
    }
    const std::vector<RegisteredFile>& files = m_Context.extractor().files();
    // The run's language is the first registered file's language. With no files at all, it is the
    // forced language, else VHDL.
    m_Context.setLanguage(!files.empty() ? files.front().language : m_Forced.value_or(Vhdl));
    // A top unit taken from a description becomes the module name only when -module did not set
    // one.
    if (!m_Parser.findsw("-module") && !m_Context.project().topLevel.empty())
      m_Context.setModuleName(m_Context.project().topLevel);
    // A failure does not stop the walk, so every bad source is reported before this returns false.
    return !m_Failed;
  }

 private:
  using RegisteredFile = ScanExtractor::RegisteredFile;
  static constexpr Language Vhdl = ScanExtractor::Vhdl;
  static constexpr Language Verilog = ScanExtractor::Verilog;

  RunContext& m_Context;
  const UT_CMDARGS& m_Parser;
  std::optional<Language> m_Forced;
  bool m_Failed = false;
  bool m_StandardInputRead = false;
  /// The files the descriptions named so far.
  std::set<std::string> m_DescribedFiles;

  // Reports the error and latches m_Failed, which registerAll returns at the end.
  void fail(const std::string& text) {
    m_Context.reportMessage(text, RunContext::Severity::Error);
    m_Failed = true;
  }

  /// The language a -lang value selects; an unknown value is read as VHDL, with a warning.
  Language languageOf(const UT_CMDSWINFO* occurrence) {
    const char* value = occurrence->getargtxt(0);
    const Host::StringBase text(value);
    for (std::string_view name : {"verilog", "systemverilog", "sv"})
      if (text.Compare(name, 1) == 0) return Verilog;
    // Any value other than the Verilog names and "vhdl" still gives VHDL, but with a warning.
    if (text.Compare("vhdl", 1) != 0)
      m_Context.reportMessage(std::string("WARNING: -lang ") + value +
                                  " is not a language pinforge reads (vhdl, verilog, "
                                  "systemverilog, sv); the design files are read as VHDL.",
                              RunContext::Severity::Warning);
    return Vhdl;
  }

  // Argument 0 is the library name and the arguments from 1 on are files. A file's language is the
  // forced one, else the one its name gives, else VHDL.
  void registerLibrary(const UT_CMDSWINFO& occurrence) {
    if (const char* library = occurrence.getargtxt(0)) m_Context.setLibraryName(library);
    for (uint16_t index = 1; const char* name = occurrence.getargtxt(index); ++index) {
      if (std::string_view(name) == "-") {
        registerStandardInput();
        continue;
      }
      m_Context.registerDesignFile(
          name, m_Forced.value_or(ScanExtractor::languageOfName(name).value_or(Vhdl)));
    }
  }

  // A second "-" fails instead of reading again. The name comes from -stdin-name, else "<stdin>",
  // and that name also picks the language when no -lang forces one.
  void registerStandardInput() {
    if (m_StandardInputRead) {
      fail("- names standard input a second time; standard input is read once per run.");
      return;
    }
    m_StandardInputRead = true;
    const UT_CMDSWINFO* named = m_Parser.getsw("-stdin-name", 0);
    const std::string name = named != nullptr ? named->getargtxt(0) : kStandardInputName;
    std::string text;
    std::string why;
    if (!Host::File::readStandardInput(text, why)) {
      fail("Unable to read standard input: " + why);
      return;
    }
    m_Context.registerDesignText(
        name, std::move(text),
        m_Forced.value_or(ScanExtractor::languageOfName(name).value_or(Vhdl)));
  }

  // Chooses the reader by switch. -toml without a path searches the default places, and -F
  // resolves entries from the list's folder while -f resolves them from the current folder. The
  // readers' messages are printed before the error check, so warnings show up even when the read
  // succeeds.
  void readDescription(std::string_view option, const char* argument) {
    ProjectSource read;
    std::vector<ProjectMessage> messages;
    std::string path = argument != nullptr ? argument : "";
    std::string what = "filelist";
    if (option == "-toml") {
      what = "library map";
      if (path.empty()) path = findLibraryMap();
      if (path.empty()) {
        fail(
            "-toml names no file, and there is no vhdl_ls.toml in the current folder and no "
            ".vhdl_ls.toml in the home folder.");
        return;
      }
      readLibraryMap(path, read, messages);
    } else if (option == "-edam") {
      what = "EDAM file";
      readEdam(path, read, messages);
    } else {
      readFilelist(path, option == "-F" ? FilelistBase::ListFolder : FilelistBase::CurrentFolder,
                   read, messages);
    }
    std::string printed;
    for (const ProjectMessage& message : messages) printed += formatProjectMessage(message);
    writeText(stderr, printed);
    if (hasProjectErrors(messages)) {
      fail("Unable to read " + what + " " + path + "; see the messages above.");
      return;
    }
    // The library -lib named last stays the run's library name (the settings dump shows it).
    const std::string library(m_Context.libraryName().view());
    for (ProjectFile& file : read.files) {
      // A file two descriptions name is read once, as the first names it.
      bool regular = false;
      // The set is keyed by Host::File::identity of the path, not by the text of the path. A file
      // already named by an earlier description is skipped.
      if (!m_DescribedFiles.insert(Host::File::identity(file.path.c_str(), regular)).second)
        continue;
      // A -lang in force overrides the language the description gives.
      if (m_Forced) file.language = *m_Forced;
      m_Context.setLibraryName(file.library);
      m_Context.registerDesignFile(file.path.c_str(), file.language);
      if (file.thirdParty) m_Context.markThirdParty(file.path);
    }
    m_Context.setLibraryName(library);
    // The rest of what the description read goes to the context's project.
    m_Context.addProject(std::move(read));
  }
};

}  // namespace

// Uses a temporary registry, so no state carries over between calls.
bool registerDesignSources(RunContext& context, const UT_CMDARGS& parser) {
  return SourceRegistry(context, parser).registerAll();
}
