// Glue between the extractor's reader contract and the Verilog pieces: files are indexed in
// registration order (macros carry over), packages and the compilation-unit scope are read
// only when an expression first needs them.
#include "scan/verilog/verilog_reader.h"

#include <algorithm>
#include <cstdlib>

#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"
#include "scan/verilog/verilog_eval.h"
#include "scan/verilog/verilog_parameter_text.h"
#include "scan/verilog/verilog_ports.h"
#include "scan/verilog/verilog_preprocessor.h"
#include "scan/verilog/verilog_unit.h"

namespace scan::verilog {
namespace {

// The member names of `Bus.IdWidth`; empty when one is no plain identifier.
std::vector<std::string> memberPath(std::string_view text) {
  std::vector<std::string> path;
  for (;;) {
    size_t dot = text.find('.');
    std::string_view name = text.substr(0, dot);
    if (name.empty() || !isIdentifierStart(name.front())) return {};
    for (char c : name)
      if (!isIdentifierChar(c)) return {};
    path.emplace_back(name);
    if (dot == std::string_view::npos) return path;
    text.remove_prefix(dot + 1);
  }
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// What is wrong with setting member `path` of `parameter`; empty when nothing is. A type that
// cannot be followed here (a package not read) is left to the evaluation of the ports.
std::string memberProblem(const ParameterDeclaration& declared, const Parameter& parameter,
                          const std::vector<std::string>& path, Scope& scope,
                          Evaluator& evaluator) {
  if (path.empty())
    return "members are named by plain identifiers, as in -g " + declared.name + ".XLEN=64";
  if (declared.isType || !parameter.type || !evaluator.isShaped(*parameter.type, scope))
    return "parameter '" + declared.name + "' is no struct; set it whole with -g " + declared.name +
           "=VALUE";
  Evaluator::Shape shape;
  if (!evaluator.shapeOf(*parameter.type, scope, shape, &parameter.unpacked)) return {};
  std::string place = declared.name;
  for (const std::string& member : path) {
    if (shape.arrays() != 0 || !shape.isStruct()) return "'" + place + "' is no struct";
    const std::vector<std::string>& fields = shape.element->fields;
    auto found = std::find(fields.begin(), fields.end(), member);
    if (found == fields.end())
      return "'" + place + "' has no member '" + member + "'; its members are " + joined(fields);
    Evaluator::Shape inner;
    if (!evaluator.memberShape(shape, static_cast<size_t>(found - fields.begin()), inner))
      return {};
    shape = std::move(inner);
    place += "." + member;
  }
  return {};
}

// The value of a struct parameter whose members were set one by one: no text of the source
// says it, so it is written whole, or not at all, and then the reason is returned.
std::string memberValueText(const Parameter& parameter, const std::string& name, bool evaluated,
                            const Value& value, Scope& scope, Evaluator& evaluator,
                            std::optional<std::string>& text) {
  if (!evaluated) return "cannot be evaluated after its members were set: " + evaluator.reason();
  text = structValueText(parameter, value, scope, evaluator, true);
  if (text) return {};
  return "was set member by member and has more than " + std::to_string(kShortStructLeaves) +
         " members to write out; give it whole with -g " + name + "=VALUE";
}

// `-D NAME` names a macro, optionally with its formal arguments: F or F(a, b).
bool isMacroName(std::string_view name) {
  if (name.empty() || !isIdentifierStart(name.front())) return false;
  size_t i = 1;
  while (i < name.size() && isIdentifierChar(name[i])) ++i;
  if (i == name.size()) return true;
  return name[i] == '(' && name.back() == ')' && name.find('\n') == std::string_view::npos;
}

}  // namespace

VerilogReader::VerilogReader(Diagnostics& diagnostics, ScanSettings settings)
    : m_Diagnostics(diagnostics), m_Settings(std::move(settings)) {}

VerilogReader::~VerilogReader() = default;

void VerilogReader::prepare(std::vector<std::string> designDirectories) {
  if (m_Index) return;
  // Include search after the including file's folder: the current folder, -I, then
  // PINFORGE_INCLUDE, then the design files' folders.
  std::vector<std::string> directories = m_Settings.includeDirectories;
  if (const char* includePath = std::getenv("PINFORGE_INCLUDE")) {
    std::string_view rest = includePath;
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      if (colon != 0) directories.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (std::string& dir : designDirectories) directories.push_back(std::move(dir));
  m_Sources = std::make_unique<SourceStore>("", std::move(directories));
  m_Index = std::make_unique<DesignIndex>(m_Diagnostics, m_Macros, *m_Sources);
  m_Index->setWantedUnit(m_Settings.unit);
  defineMacros();
}

// Each -D is read as the `define line a file would hold, so it is parsed, logged and later
// replayed like any other definition.
void VerilogReader::defineMacros() {
  for (const auto& [name, text] : m_Settings.macros) {
    std::string label = "-D " + name;
    if (!isMacroName(name)) {
      m_Diagnostics.fileError(label, "'" + name + "' is not a macro name");
      continue;
    }
    std::string line = "`define " + name + " ";
    for (char c : text.value_or("1")) line += c == '\n' ? std::string("\\\n") : std::string(1, c);
    line += '\n';
    const SourceBuffer* buffer = m_Sources->adopt(SourceBuffer::fromText(label, std::move(line)));
    Preprocessor pre(&m_Diagnostics, m_Macros, *m_Sources);
    pre.start(*buffer, 0, 0);
    Token token;
    while (pre.next(token)) {
    }
  }
}

void VerilogReader::indexFiles(const std::vector<DesignFileEntry>& files) {
  std::vector<std::string> directories;
  for (const DesignFileEntry& file : files) {
    std::string dir = SourceStore::directoryOf(file.path);
    if (std::find(directories.begin(), directories.end(), dir) == directories.end())
      directories.push_back(dir);
  }
  prepare(std::move(directories));
  for (const DesignFileEntry& file : files) {
    if (std::find(m_Libraries.begin(), m_Libraries.end(), file.library) == m_Libraries.end())
      m_Libraries.push_back(file.library);
    std::string error;
    const SourceBuffer* buffer =
        file.text != nullptr ? m_Sources->adoptAsFile(SourceBuffer::fromText(file.path, *file.text))
                             : m_Sources->openFile(file.path, error);
    if (!buffer) {
      m_Diagnostics.fileError(file.path, "cannot read the file: " + error);
      continue;
    }
    m_Index->indexFile(*buffer, file.library);
  }
}

void VerilogReader::indexText(std::string path, std::string text, const std::string& library) {
  prepare({});
  if (std::find(m_Libraries.begin(), m_Libraries.end(), library) == m_Libraries.end())
    m_Libraries.push_back(library);
  const SourceBuffer* buffer =
      m_Sources->adopt(SourceBuffer::fromText(std::move(path), std::move(text)));
  m_Index->indexFile(*buffer, library);
}

void VerilogReader::addFileText(std::string path, std::string text) {
  prepare({});
  m_Sources->adoptAsFile(SourceBuffer::fromText(std::move(path), std::move(text)));
}

bool VerilogReader::selectUnit(std::string_view library, std::string_view unit) {
  m_Selected = nullptr;
  if (!m_Index) return false;
  const UnitRecord* record = m_Index->find(unit);
  if (!record) return false;
  // A library no file was registered under holds nothing: accept the unit from any library.
  bool known = std::find(m_Libraries.begin(), m_Libraries.end(), library) != m_Libraries.end();
  if (known && record->library != library) return false;
  m_Selected = record;
  return true;
}

std::vector<ScanUnitInfo> VerilogReader::listUnits() const {
  std::vector<ScanUnitInfo> units;
  if (!m_Index) return units;
  for (const UnitRecord& record : m_Index->units()) {
    if (record.name.empty() || !record.start.source) continue;
    const SourceBuffer& source = *record.start.source;
    units.push_back({record.library, unitKindName(record.kind), record.name, source.path(),
                     static_cast<int>(source.locate(record.start.offset).line)});
  }
  return units;
}

std::string_view VerilogReader::fileText(const std::string& path) const {
  const SourceBuffer* buffer = m_Sources ? m_Sources->find(path) : nullptr;
  return buffer ? buffer->text() : std::string_view();
}

bool VerilogReader::readUnit(UnitDescription& unit) {
  if (!m_Selected) return true;
  UnitModel model;
  UnitReader reader(m_Diagnostics, m_Macros, *m_Sources);
  reader.readUnit(*m_Selected, model);
  Evaluator evaluator(*this);
  bool overridden = applyOverrides(model, reader, evaluator, m_Settings.genericOverrides);
  unit.generics = describeParameters(model.parameters, model, evaluator);
  unit.headerLocalparams = describeParameters(model.headerLocalparams, model, evaluator);
  RangeHints hints;
  for (const ParameterDeclaration& parameter : model.parameters)
    hints.generics.push_back(parameter.name);
  hints.missingPackages = missingPackages(model);
  // Ranges that cannot be evaluated are warnings; an error here is a header in error, such
  // as a non-ANSI port without a declaration.
  size_t errorsBefore = m_Diagnostics.errorCount();
  unit.ports = buildPorts(model, evaluator, *m_Index, m_Diagnostics, hints);
  addInterfaceMembers(model, unit.ports);
  unit.context = context(model, reader);
  unit.source = m_Selected->start.source;
  unit.unitOffset = m_Selected->start.offset;
  return overridden && model.headerErrors == 0 && m_Diagnostics.errorCount() == errorsBefore;
}

// Overrides replace the parameter's default before anything is evaluated, so every
// expression that uses it follows; a member's (`-g Cfg.XLEN=64`) is set in the value after it,
// in command-line order. Names that are no parameter are the extractor's to report.
bool VerilogReader::applyOverrides(
    UnitModel& model, UnitReader& reader, Evaluator& evaluator,
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  bool ok = true;
  for (const auto& override : overrides) {
    const std::string& name = override.first;
    const std::string& text = override.second;
    std::vector<std::string> path;
    auto declared = std::find_if(model.parameters.begin(), model.parameters.end(),
                                 [&](const ParameterDeclaration& p) { return p.name == name; });
    if (declared == model.parameters.end()) {
      declared = std::find_if(model.parameters.begin(), model.parameters.end(),
                              [&](const ParameterDeclaration& p) {
                                return ScanExtractor::isMemberOverride(name, p.name);
                              });
      if (declared != model.parameters.end())
        path = memberPath(name.substr(declared->name.size() + 1));
    }
    auto parameter =
        model.scope.parameters.find(declared == model.parameters.end() ? name : declared->name);
    if (declared == model.parameters.end() || parameter == model.scope.parameters.end()) continue;
    const std::string label = "-g " + name;
    Parameter& target = parameter->second;
    if (!path.empty() || name != declared->name) {
      std::string problem = memberProblem(*declared, target, path, model.scope, evaluator);
      if (!problem.empty()) {
        m_Diagnostics.fileError(label, problem);
        ok = false;
        continue;
      }
    }
    const SourceBuffer* buffer = m_Sources->adopt(SourceBuffer::fromText(label, text));
    ExprId value = kNoExpr;
    std::shared_ptr<TypeSpec> type;
    if (!reader.readValue(*buffer, declared->isType, model.scope.arena, value, type)) {
      ok = false;
      continue;
    }
    if (declared->isType) {
      target.typeValue = std::move(type);
    } else if (!path.empty()) {
      target.memberValues.emplace_back(std::move(path), value);
    } else {
      target.value = value;
      target.memberValues.clear();
    }
    target.cached.reset();
  }
  return ok;
}

std::vector<ScanGeneric> VerilogReader::describeParameters(
    const std::vector<ParameterDeclaration>& declarations, UnitModel& model, Evaluator& evaluator) {
  std::vector<ScanGeneric> generics;
  for (const ParameterDeclaration& declared : declarations) {
    ScanGeneric generic;
    generic.name = declared.name;
    generic.kind = declared.isType ? ScanGeneric::Kind::Type : ScanGeneric::Kind::Constant;
    generic.typeText = declared.typeText;
    generic.defaultText = declared.defaultText;
    generic.unpackedDims = declared.unpackedText;
    if (declared.source) {
      generic.sourceLine = static_cast<int>(declared.source->lineOf(declared.offset));
      generic.sourceFile = declared.source->path();
    }
    auto found = model.scope.parameters.find(declared.name);
    if (found != model.scope.parameters.end()) {
      Parameter& parameter = found->second;
      if (declared.isType) {
        if (parameter.typeValue)
          generic.value = typeValueText(*parameter.typeValue, model.scope, model.scope, evaluator);
      } else {
        Expr reference;
        reference.kind = Expr::Kind::Name;
        reference.name = declared.name;
        ExprId id = model.scope.arena.add(std::move(reference));
        Value value;
        bool evaluated = evaluator.evaluate(model.scope, id, value);
        if (!parameter.memberValues.empty()) {
          generic.valueProblem = memberValueText(parameter, declared.name, evaluated, value,
                                                 model.scope, evaluator, generic.value);
        } else {
          if (evaluated)
            generic.value = parameterValueText(parameter, value, model.scope, evaluator);
          if (!generic.value) generic.value = packageNameText(parameter, model.scope, evaluator);
        }
      }
    }
    generics.push_back(std::move(generic));
  }
  return generics;
}

std::vector<ScanGeneric> VerilogReader::interfaceParameters(std::string_view library,
                                                            std::string_view name) {
  if (!m_Index) return {};
  const UnitRecord* record = m_Index->find(name);
  while (!record && m_Lookup && m_Lookup->indexFileFor(name)) record = m_Index->find(name);
  if (!record || record->kind != UnitKind::Interface) return {};
  bool known = std::find(m_Libraries.begin(), m_Libraries.end(), library) != m_Libraries.end();
  if (known && record->library != library) return {};
  // The interface's header was checked when it was indexed; its errors are not this unit's.
  Diagnostics quiet(nullptr);
  UnitModel model;
  UnitReader reader(quiet, m_Macros, *m_Sources);
  reader.readUnit(*record, model);
  Evaluator evaluator(*this);
  return describeParameters(model.parameters, model, evaluator);
}

// Packages the unit imports, directly or through the compilation unit, that no design file
// declares: the likely reason a name cannot be found.
std::vector<std::string> VerilogReader::missingPackages(const UnitModel& model) {
  std::vector<std::string> imported = model.scope.wildcardImports;
  for (const auto& [name, package] : model.scope.namedImports) imported.push_back(package);
  if (Scope* unit = compilationUnit()) {
    imported.insert(imported.end(), unit->wildcardImports.begin(), unit->wildcardImports.end());
    for (const auto& [name, package] : unit->namedImports) imported.push_back(package);
  }
  std::sort(imported.begin(), imported.end());
  imported.erase(std::unique(imported.begin(), imported.end()), imported.end());
  std::vector<std::string> missing;
  for (const std::string& package : imported)
    if (!findPackage(package)) missing.push_back(package);
  return missing;
}

// The file-level imports before the unit, then its own; each once.
std::string VerilogReader::context(const UnitModel& model, UnitReader& reader) {
  std::vector<std::string> lines =
      reader.readImports(m_Index->unitScope(), m_Selected->unitScopeBefore);
  lines.insert(lines.end(), model.imports.begin(), model.imports.end());
  std::string text;
  std::vector<std::string> seen;
  for (const std::string& line : lines) {
    if (std::find(seen.begin(), seen.end(), line) != seen.end()) continue;
    seen.push_back(line);
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

Scope* VerilogReader::package(const std::string& name) {
  auto known = m_Packages.find(name);
  if (known != m_Packages.end()) return known->second.get();
  const UnitRecord* record = m_Index ? findPackage(name) : nullptr;
  if (!record) {
    m_Packages.emplace(name, nullptr);
    return nullptr;
  }
  // Registered before reading, so a package that imports itself finds the partial scope.
  Scope* scope = m_Packages.emplace(name, std::make_unique<Scope>()).first->second.get();
  scope->name = name;
  UnitReader reader(m_Diagnostics, m_Macros, *m_Sources);
  reader.readScope(record->declarations, *scope);
  return scope;
}

// A package no indexed file declares is looked for in the library files first.
const UnitRecord* VerilogReader::findPackage(const std::string& name) {
  const UnitRecord* record = m_Index->findPackage(name);
  while (!record && m_Lookup && m_Lookup->indexFileFor(name)) record = m_Index->findPackage(name);
  return record;
}

Scope* VerilogReader::compilationUnit() {
  if (m_CompilationUnit) return m_CompilationUnit.get();
  m_CompilationUnit = std::make_unique<Scope>();
  m_CompilationUnit->isCompilationUnit = true;
  if (m_Index) {
    UnitReader reader(m_Diagnostics, m_Macros, *m_Sources);
    reader.readScope(m_Index->unitScope(), *m_CompilationUnit);
  }
  return m_CompilationUnit.get();
}

}  // namespace scan::verilog

namespace scan {

std::unique_ptr<LanguageReader> makeVerilogReader(Diagnostics& diagnostics,
                                                  const ScanSettings& settings) {
  return std::make_unique<verilog::VerilogReader>(diagnostics, settings);
}

}  // namespace scan
