// The extractor keeps the registered files per library and hands them to the reader of the
// run's language; lookups walk the libraries in search order.
#include <algorithm>

#include "pinforge/ascii.h"
#include "pinforge/scan.h"
#include "scan/common/diagnostics.h"
#include "scan/common/doc_comments.h"
#include "scan/common/source_buffer.h"
#include "scan/language_reader.h"

ScanExtractor::ScanExtractor() : m_Diagnostics(std::make_unique<scan::Diagnostics>(stderr)) {}

ScanExtractor::~ScanExtractor() = default;

void ScanExtractor::addDesignFile(const char* library, const char* file, Language) {
  std::string name = library ? library : "work";
  if (std::find(m_Libraries.begin(), m_Libraries.end(), name) == m_Libraries.end())
    m_Libraries.push_back(name);
  m_Files.push_back({name, file ? file : ""});
}

int ScanExtractor::Parse(Language language) {
  // Files are read in command-line order across libraries: Verilog macros persist from
  // file to file in that order.
  m_Language = language;
  m_Reader = language == Verilog ? scan::makeVerilogReader(*m_Diagnostics, m_Settings)
                                 : scan::makeVhdlReader(*m_Diagnostics, m_Settings);
  std::vector<scan::DesignFileEntry> files;
  files.reserve(m_Files.size());
  for (const RegisteredFile& file : m_Files) files.push_back({file.library, file.path});
  m_Reader->indexFiles(files);
  return static_cast<int>(m_Diagnostics->errorCount());
}

const std::vector<std::string>& ScanExtractor::unreadableFiles() const {
  return m_Diagnostics->unreadableFiles();
}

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
  if (!m_Reader || unit == nullptr) return false;
  std::string wanted = library ? library : "work";
  std::vector<std::string> order{wanted};
  if (search == SearchAllLibraries)
    for (const std::string& lib : m_Libraries)
      if (lib != wanted) order.push_back(lib);
  for (const std::string& lib : order) {
    if (m_Reader->selectUnit(lib, unit)) {
      m_UnitFound = true;
      m_SelectedLibrary = lib;
      return true;
    }
  }
  return false;
}

ScanPortList* ScanExtractor::getPorts() {
  if (!m_Ports) {
    scan::UnitDescription unit;
    if (m_UnitFound) m_UnitErrors = !m_Reader->readUnit(unit);
    m_Generics = std::move(unit.generics);
    m_HeaderLocalparams = std::move(unit.headerLocalparams);
    m_Context = std::move(unit.context);
    m_UnitSource = unit.source;
    m_UnitOffset = unit.unitOffset;
    m_Ports = std::make_unique<ScanPortList>(std::move(unit.ports));
  }
  return m_Ports.get();
}

const ScanDocs& ScanExtractor::getDocComments() {
  if (m_Docs) return *m_Docs;
  m_Docs = std::make_unique<ScanDocs>();
  const ScanPortList* ports = getPorts();
  std::vector<int> genericLines;
  std::vector<int> portLines;
  for (const ScanGeneric& generic : m_Generics) genericLines.push_back(generic.sourceLine);
  for (const ScanPort* port = ports->firstPort(); port; port = ports->nextPort(port))
    portLines.push_back(port->sourceLine());
  m_Docs->generics.resize(genericLines.size());
  m_Docs->ports.resize(portLines.size());
  if (!m_UnitSource) return *m_Docs;
  const scan::UnitDocs found = scan::findDocComments(
      m_UnitSource->text(),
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
  return m_Reader ? m_Reader->listUnits() : std::vector<ScanUnitInfo>{};
}

std::string_view ScanExtractor::fileText(const std::string& path) const {
  return m_Reader ? m_Reader->fileText(path) : std::string_view();
}

bool ScanExtractor::sameName(std::string_view a, std::string_view b, Language language) {
  const bool extended = (!a.empty() && a.front() == '\\') || (!b.empty() && b.front() == '\\');
  return language == Vhdl && !extended ? equalsIgnoringCase(a, b) : a == b;
}

std::vector<std::string> ScanExtractor::unknownOverrides() const {
  std::vector<std::string> unknown;
  for (const auto& [name, value] : m_Settings.genericOverrides) {
    bool found = false;
    for (const ScanGeneric& generic : m_Generics)
      found = found || sameName(name, generic.name, m_Language) ||
              (m_Language == Verilog && isMemberOverride(name, generic.name));
    if (!found) unknown.push_back(name);
  }
  return unknown;
}
