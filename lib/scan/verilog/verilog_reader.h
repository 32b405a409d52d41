// The Verilog/SystemVerilog reader behind the extractor: the index pass over all files as one
// compilation unit, then the selected unit's description on demand: its parameters (with the
// command line's overrides), ports, declared types and package imports.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "scan/language_reader.h"
#include "scan/verilog/verilog_index.h"
#include "scan/verilog/verilog_macros.h"
#include "scan/verilog/verilog_scope.h"
#include "scan/verilog/verilog_sources.h"

namespace scan::verilog {

class Evaluator;
class UnitReader;
struct UnitModel;
struct ParameterDeclaration;
struct PortDeclaration;

class VerilogReader final : public LanguageReader, private ScopeProvider {
 public:
  explicit VerilogReader(Diagnostics& diagnostics, ScanSettings settings = {});
  ~VerilogReader() override;

  void indexFiles(const std::vector<DesignFileEntry>& files) override;
  /// Indexes in-memory text as the next file of the compilation unit (fuzzing, tests).
  void indexText(std::string path, std::string text, const std::string& library);
  /// Serves in-memory text as the file at `path`: indexing that path, or an `include that
  /// finds it, reads this text instead of the file system (fuzzing, tests).
  void addFileText(std::string path, std::string text);
  [[nodiscard]] bool selectUnit(std::string_view library, std::string_view unit) override;
  [[nodiscard]] bool readUnit(UnitDescription& unit) override;
  std::vector<ScanUnitInfo> listUnits() const override;
  std::string_view fileText(const std::string& path) const override;
  std::vector<ScanGeneric> interfaceParameters(std::string_view library,
                                               std::string_view name) override;
  void setUnitLookup(UnitLookup* lookup) override { m_Lookup = lookup; }

 private:
  Scope* package(const std::string& name) override;
  Scope* compilationUnit() override;
  const UnitRecord* findPackage(const std::string& name);
  void prepare(std::vector<std::string> designDirectories);
  void defineMacros();
  /// Gives `model`'s parameters the `-g` texts among `overrides` that name them.
  /// A member's (`Cfg.XLEN`) is set in the parameter's value.
  [[nodiscard]] bool applyOverrides(
      UnitModel& model, UnitReader& reader, Evaluator& evaluator,
      const std::vector<std::pair<std::string, std::string>>& overrides);
  /// Gives each interface port among `ports`, built from `model`, the members of its modport as
  /// fields, or the reason it has none (verilog_interface_ports.cpp).
  void addInterfaceMembers(const UnitModel& model, std::vector<ScanPort>& ports);
  /// The fields of interface port `port`; empty with `problem` set when it has no flat form.
  std::vector<ScanField> interfaceMembers(const PortDeclaration& port, std::string& problem);
  std::vector<ScanGeneric> describeParameters(const std::vector<ParameterDeclaration>& declarations,
                                              UnitModel& model, Evaluator& evaluator);
  std::vector<std::string> missingPackages(const UnitModel& model);
  std::string context(const UnitModel& model, UnitReader& reader);

  Diagnostics& m_Diagnostics;
  ScanSettings m_Settings;
  MacroTable m_Macros;
  std::unique_ptr<SourceStore> m_Sources;
  std::unique_ptr<DesignIndex> m_Index;
  std::vector<std::string> m_Libraries;
  std::unordered_map<std::string, std::unique_ptr<Scope>> m_Packages;
  std::unique_ptr<Scope> m_CompilationUnit;
  const UnitRecord* m_Selected = nullptr;
  UnitLookup* m_Lookup = nullptr;
};

}  // namespace scan::verilog
