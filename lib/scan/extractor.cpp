// The extractor keeps the registered files per library and hands them to the reader of the
// run's language; lookups walk the libraries in search order.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>
#include <unordered_map>

#include "pinforge/ascii.h"
#include "pinforge/scan.h"
#include "scan/common/diagnostics.h"
#include "scan/common/doc_comments.h"
#include "scan/common/source_buffer.h"
#include "scan/language_reader.h"

namespace {

/// A name a library folder can hold a file for: a plain identifier, never a path.
bool isPlainName(std::string_view unit) {
  // Accepts only a non-empty run of ASCII word characters and '$', so a name such as "fifo$x"
  // passes while "../a" or "lib/fifo" fails, and joining the name to a folder path below cannot
  // leave that folder.
  return !unit.empty() && std::all_of(unit.begin(), unit.end(),
                                      [](char c) { return isAsciiWordChar(c) || c == '$'; });
}

}  // namespace

/// Looks a missing unit up the way simulators do with -y and -v: each folder in turn for
/// <unit><extension>, each library file read whole once.
class ScanExtractor::LibraryLookup final : public scan::UnitLookup {
 public:
  // Keeps a reference to the extractor, so it must not outlive it; parseFiles makes a new one for
  // every run.
  explicit LibraryLookup(ScanExtractor& owner) : m_Owner(owner) {}

  // Indexes at most one file per call and returns true after it, so selectDesignUnit searches
  // again before asking for another. Sources are tried in settings order, and the first one with a
  // file not yet read wins.
  bool indexFileFor(std::string_view unit) override {
    const ScanSettings& settings = m_Owner.m_Settings;
    static const std::vector<std::string> kDefaultExtensions{".v", ".sv"};
    // The settings' own extension list replaces the defaults instead of adding to them.
    const std::vector<std::string>& extensions =
        settings.libraryExtensions.empty() ? kDefaultExtensions : settings.libraryExtensions;
    for (const ScanSettings::LibrarySource& source : settings.librarySources) {
      // A library file (not a folder) is indexed whole the first time any unit is asked for,
      // whatever the unit. The reader's later selectUnit tells whether it held the unit.
      if (!source.isFolder) {
        if (!m_Read.insert(source.path).second) continue;
        m_Owner.indexLibraryFile(source.path);
        return true;
      }
      // Folders are skipped for a name that is not plain, but library files are still read for it.
      if (!isPlainName(unit)) continue;
      for (const std::string& extension : extensions) {
        std::string path = source.path;
        // A separator is added only when the folder lacks one: folder "lib", unit "fifo" and
        // extension ".v" give "lib/fifo.v". An empty folder path gives "fifo.v", relative to the
        // working directory.
        if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
        path += unit;
        path += extension;
        std::error_code status;
        // The error_code overload turns a missing or unreadable folder into false instead of an
        // exception. A path enters m_Read only once it exists as a regular file, so a file already
        // indexed is skipped on later calls.
        if (!std::filesystem::is_regular_file(path, status) || !m_Read.insert(path).second)
          continue;
        m_Owner.indexLibraryFile(path);
        return true;
      }
    }
    // Every source is read or has no candidate: this ends the retry loop in selectDesignUnit.
    return false;
  }

 private:
  ScanExtractor& m_Owner;
  // Paths compared as spelled, so one file reached through two spellings is read twice.
  std::set<std::string> m_Read;
};

ScanExtractor::ScanExtractor() : m_Diagnostics(std::make_unique<scan::Diagnostics>(stderr)) {}

ScanExtractor::~ScanExtractor() = default;

// A null library means "work". m_Libraries keeps libraries in first-registration order, which is
// the search order of selectDesignUnit and findInterfaceParameters.
void ScanExtractor::addDesignFile(const char* library, const char* file, Language language) {
  std::string name = library ? library : "work";
  if (std::find(m_Libraries.begin(), m_Libraries.end(), name) == m_Libraries.end())
    m_Libraries.push_back(name);
  m_Files.push_back({name, file ? file : "", language});
}

void ScanExtractor::addDesignText(const char* library, const std::string& name, std::string text,
                                  Language language) {
  addDesignFile(library, name.c_str(), language);
  // Pairs the text with the index of the entry just pushed; parseFiles finds it by that index.
  m_Texts.emplace_back(m_Files.size() - 1, std::move(text));
}

int ScanExtractor::Parse(Language language) { return parseFiles(language); }

int ScanExtractor::Parse() { return parseFiles(std::nullopt); }

int ScanExtractor::parseFiles(std::optional<Language> forced) {
  // Each language's files are read in command-line order across libraries: Verilog macros
  // persist from file to file in that order.
  m_Readers[Verilog].reset();
  m_Readers[Vhdl].reset();
  m_ReaderOrder.clear();
  m_Reader = nullptr;
  // Made after the readers are dropped, since every reader holds a pointer to the lookup. Its set
  // of read paths starts empty, so library files are indexed again on a new run.
  m_Lookup = std::make_unique<LibraryLookup>(*this);
  std::vector<scan::DesignFileEntry> files[2];
  for (size_t index = 0; index < m_Files.size(); ++index) {
    const RegisteredFile& file = m_Files[index];
    // A forced language overrides each file's own.
    const Language language = forced.value_or(file.language);
    // Creates the reader on its first file, so m_ReaderOrder lists languages in the order their
    // first files were registered.
    readerOf(language);
    // A linear search over the in-memory texts for each file.
    const auto text = std::find_if(m_Texts.begin(), m_Texts.end(),
                                   [&](const auto& entry) { return entry.first == index; });
    files[language].push_back(
        {file.library, file.path, text != m_Texts.end() ? &text->second : nullptr});
  }
  // With no files, one reader is still made so that front() below is valid and selection has a
  // reader to ask.
  if (m_ReaderOrder.empty()) readerOf(forced.value_or(Vhdl));
  // The language in effect until a unit is selected.
  m_Language = m_ReaderOrder.front();
  // A copy: a library look-up may add a reader meanwhile.
  for (const Language language : std::vector<Language>(m_ReaderOrder))
    m_Readers[language]->indexFiles(files[language]);
  // The diagnostics are not reset here, so the count includes errors reported before this call.
  return static_cast<int>(m_Diagnostics->errorCount());
}

scan::LanguageReader& ScanExtractor::readerOf(Language language) {
  std::unique_ptr<scan::LanguageReader>& reader = m_Readers[language];
  if (!reader) {
    reader = language == Verilog ? scan::makeVerilogReader(*m_Diagnostics, m_Settings)
                                 : scan::makeVhdlReader(*m_Diagnostics, m_Settings);
    reader->setUnitLookup(m_Lookup.get());
    m_ReaderOrder.push_back(language);
  }
  return *reader;
}

// An unrecognized extension (say "cells.lib") is read as Verilog. The file is registered under
// "work" so that listUnits ranks its units, then indexed at once, possibly creating a reader while
// parseFiles is iterating.
void ScanExtractor::indexLibraryFile(const std::string& path) {
  const Language language = languageOfName(path).value_or(Verilog);
  addDesignFile("work", path.c_str(), language);
  readerOf(language).indexFiles({{"work", path}});
}

const std::vector<std::string>& ScanExtractor::unreadableFiles() const {
  return m_Diagnostics->unreadableFiles();
}

// Every per-unit result is cleared first, so a failed selection leaves nothing of the previous
// unit.
bool ScanExtractor::selectDesignUnit(const char* library, const char* unit,
                                     DesignUnitSearch search) {
  m_UnitFound = false;
  m_UnitErrors = false;
  m_Ports.reset();
  m_Generics.clear();
  m_HeaderLocalparams.clear();
  m_Context.clear();
  m_SelectedLibrary.clear();
  m_UnitSource = nullptr;
  m_Docs.reset();
  m_Reader = nullptr;
  // No reader exists before the first Parse.
  if (m_ReaderOrder.empty() || unit == nullptr) return false;
  const std::string wanted = library ? library : "work";
  do {
    std::vector<std::string> order{wanted};
    // The wanted library always comes first; the others follow in registration order only when
    // searching all libraries.
    if (search == SearchAllLibraries)
      for (const std::string& lib : m_Libraries)
        if (lib != wanted) order.push_back(lib);
    for (const std::string& lib : order) {
      for (const Language language : m_ReaderOrder) {
        // Within one library the readers are asked in the order their languages first appeared.
        if (!m_Readers[language]->selectUnit(lib, unit)) continue;
        m_UnitFound = true;
        m_SelectedLibrary = lib;
        m_Reader = m_Readers[language].get();
        // The unit's language decides the comment syntax in getDocComments and the name comparison
        // in unknownOverrides.
        m_Language = language;
        return true;
      }
    }
  } while (m_Lookup->indexFileFor(unit));
  return false;
}

ScanPortList* ScanExtractor::getPorts() {
  // Read once per selection; selectDesignUnit resets m_Ports. Without a found unit, the empty
  // description clears the generics and gives an empty port list.
  if (!m_Ports) {
    scan::UnitDescription unit;
    if (m_UnitFound) m_UnitErrors = !m_Reader->readUnit(unit);
    m_Generics = std::move(unit.generics);
    m_HeaderLocalparams = std::move(unit.headerLocalparams);
    m_Context = std::move(unit.context);
    m_UnitSource = unit.source;
    m_UnitOffset = unit.unitOffset;
    // Set even when readUnit failed, so later calls do not read the header again.
    m_Ports = std::make_unique<ScanPortList>(std::move(unit.ports));
  }
  return m_Ports.get();
}

const ScanDocs& ScanExtractor::getDocComments() {
  if (m_Docs) return *m_Docs;
  m_Docs = std::make_unique<ScanDocs>();
  // Ensures generics and ports are loaded before their lines are collected.
  const ScanPortList* ports = getPorts();
  std::vector<int> genericLines;
  std::vector<int> portLines;
  for (const ScanGeneric& generic : m_Generics) genericLines.push_back(generic.sourceLine);
  for (const ScanPort* port = ports->firstPort(); port; port = ports->nextPort(port))
    portLines.push_back(port->sourceLine());
  // One entry per generic and port, left empty when no source or comment is known.
  m_Docs->generics.resize(genericLines.size());
  m_Docs->ports.resize(portLines.size());
  if (!m_UnitSource) return *m_Docs;
  const scan::UnitDocs found = scan::findDocComments(
      *m_UnitSource,
      m_Language == Verilog ? scan::CommentSyntax::Verilog : scan::CommentSyntax::Vhdl,
      m_UnitOffset, genericLines, portLines);
  m_Docs->unit = found.description;
  for (size_t i = 0; i < found.generics.size(); ++i)
    m_Docs->generics[i] = {found.generics[i].description, found.generics[i].section};
  for (size_t i = 0; i < found.ports.size(); ++i)
    m_Docs->ports[i] = {found.ports[i].description, found.ports[i].section};
  return *m_Docs;
}

std::vector<ScanGeneric> ScanExtractor::interfaceParameters(const std::string& name) {
  return findInterfaceParameters(name);
}

// Only the selected unit's reader is asked. Its library is tried first, then every other library
// in registration order; the first non-empty answer wins.
std::vector<ScanGeneric> ScanExtractor::findInterfaceParameters(const std::string& name) const {
  if (!m_Reader) return {};
  std::vector<std::string> order{m_SelectedLibrary.empty() ? "work" : m_SelectedLibrary};
  for (const std::string& lib : m_Libraries)
    if (lib != order.front()) order.push_back(lib);
  for (const std::string& lib : order) {
    std::vector<ScanGeneric> found = m_Reader->interfaceParameters(lib, name);
    if (!found.empty()) return found;
  }
  return {};
}

size_t ScanExtractor::errorCount() const { return m_Diagnostics->errorCount(); }

std::vector<ScanUnitInfo> ScanExtractor::listUnits() const {
  std::vector<ScanUnitInfo> units;
  for (const Language language : m_ReaderOrder) {
    const size_t first = units.size();
    std::vector<ScanUnitInfo> read = m_Readers[language]->listUnits();
    units.insert(units.end(), std::make_move_iterator(read.begin()),
                 std::make_move_iterator(read.end()));
    for (size_t i = first; i < units.size(); ++i)
      units[i].language = language == Verilog ? "verilog" : "vhdl";
  }
  // With one reader, its own file order stands.
  if (m_ReaderOrder.size() < 2) return units;
  // Both readers: the units in the order of the files that declare them.
  std::unordered_map<std::string_view, size_t> rank;
  // emplace keeps the first index of a path registered twice. The keys view paths in m_Files,
  // which this const method leaves alone.
  for (size_t index = 0; index < m_Files.size(); ++index) rank.emplace(m_Files[index].path, index);
  const auto rankOf = [&](const ScanUnitInfo& unit) {
    const auto found = rank.find(unit.file);
    // Units from files never registered sort after all the others.
    return found != rank.end() ? found->second : m_Files.size();
  };
  // Stable, so units of one file keep their reader's order. Example: a.v, b.vhd, c.v give the
  // units of a, then b, then c, although the Verilog reader lists a and c together.
  std::stable_sort(units.begin(), units.end(), [&](const ScanUnitInfo& a, const ScanUnitInfo& b) {
    return rankOf(a) < rankOf(b);
  });
  return units;
}

// An empty text counts as not found, and the next reader is asked.
std::string_view ScanExtractor::fileText(const std::string& path) const {
  for (const Language language : m_ReaderOrder)
    if (const std::string_view text = m_Readers[language]->fileText(path); !text.empty())
      return text;
  return std::string_view();
}

std::pair<std::string, int> ScanExtractor::unitLocation() const {
  if (m_UnitSource == nullptr) return {std::string(), 0};
  return {m_UnitSource->path(), static_cast<int>(m_UnitSource->locate(m_UnitOffset).line)};
}

// Case-insensitive: "TOP.VHD" is VHDL and ".svh" is Verilog. Any other suffix gives no language.
std::optional<ScanExtractor::Language> ScanExtractor::languageOfName(std::string_view path) {
  const auto endsWith = [lowered = asciiLowered(path)](std::string_view suffix) {
    return lowered.ends_with(suffix);
  };
  if (endsWith(".v") || endsWith(".vh") || endsWith(".sv") || endsWith(".svh")) return Verilog;
  if (endsWith(".vhd") || endsWith(".vhdl")) return Vhdl;
  return std::nullopt;
}

// VHDL basic identifiers compare ignoring case ("Width" equals "WIDTH"). Extended identifiers,
// which start with a backslash, and all Verilog names compare exactly.
bool ScanExtractor::sameName(std::string_view a, std::string_view b, Language language) {
  const bool extended = (!a.empty() && a.front() == '\\') || (!b.empty() && b.front() == '\\');
  return language == Vhdl && !extended ? equalsIgnoringCase(a, b) : a == b;
}

std::vector<std::string> ScanExtractor::unknownOverrides() const {
  std::vector<std::string> unknown;
  const auto& overrides = m_Settings.genericOverrides;
  // The first defaultOverrides entries are never reported.
  for (size_t index = m_Settings.defaultOverrides; index < overrides.size(); ++index) {
    const std::string& name = overrides[index].first;
    bool found = false;
    // Uses the generics of the last getPorts, so the answer is meaningful only after the ports
    // were read.
    for (const ScanGeneric& generic : m_Generics)
      found = found || sameName(name, generic.name, m_Language) ||
              (m_Language == Verilog && isMemberOverride(name, generic.name));
    if (!found && !namesInterfaceParameter(name)) unknown.push_back(name);
  }
  return unknown;
}

// For "bus.WIDTH": "bus" must be an interface port of the read unit, and WIDTH an exact parameter
// name of its interface. Returns false before getPorts has run.
bool ScanExtractor::namesInterfaceParameter(const std::string& name) const {
  const size_t dot = name.find('.');
  if (dot == std::string::npos || !m_Ports) return false;
  const std::string port = name.substr(0, dot);
  for (const ScanPort* at = m_Ports->firstPort(); at != nullptr; at = m_Ports->nextPort(at)) {
    if (at->direction() != ScanPort::InterfacePort || port != at->name()) continue;
    const std::string& type = at->declaredType();
    // The declared type is cut at its first '.', so "axi_if.master" looks up interface "axi_if".
    for (const ScanGeneric& parameter : findInterfaceParameters(type.substr(0, type.find('.'))))
      if (parameter.name == name.substr(dot + 1)) return true;
  }
  return false;
}
