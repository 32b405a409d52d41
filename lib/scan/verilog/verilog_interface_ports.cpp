// The flat form of an interface port: its interface is read with the parameter values the run
// gives it (the interface's defaults, the unit's -g values of the same names, then
// -g <port>.<PARAM>), and each member of the port's modport becomes a field with the modport's
// direction and the member's type written with every name resolved.
#include <string>
#include <utility>
#include <vector>

#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"
#include "scan/verilog/verilog_eval.h"
#include "scan/verilog/verilog_interface.h"
#include "scan/verilog/verilog_parameter_text.h"
#include "scan/verilog/verilog_ports.h"
#include "scan/verilog/verilog_reader.h"
#include "scan/verilog/verilog_unit.h"

namespace scan::verilog {
namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

/// Why a modport member has no flat port; empty when it has one.
std::string memberProblem(const InterfaceBody::Member& member, const std::string& modport) {
  const std::string name = "its member " + member.name + " of modport " + modport;
  if (member.expression) return name + " is an expression, which no flat port carries";
  switch (member.direction) {
    case ScanPort::Input:
    case ScanPort::Output:
      return {};
    case ScanPort::Inout:
      return name + " is an inout, which an assignment cannot connect";
    case ScanPort::Ref:
      return name + " is a ref, which an assignment cannot connect";
    default:
      return name + " has no direction";
  }
}

}  // namespace

void VerilogReader::addInterfaceMembers(const UnitModel& model, std::vector<ScanPort>& ports) {
  if (!model.ansi) return;
  for (size_t i = 0; i < model.ports.size() && i < ports.size(); ++i) {
    if (ports[i].direction() != ScanPort::InterfacePort) continue;
    std::string problem;
    std::vector<ScanField> fields = interfaceMembers(model.ports[i], problem);
    if (problem.empty())
      ports[i].setFields(std::move(fields));
    else
      ports[i].setFlattenProblem(std::move(problem));
  }
}

std::vector<ScanField> VerilogReader::interfaceMembers(const PortDeclaration& port,
                                                       std::string& problem) {
  const TypeSpec& type = port.type;
  const std::string& name = type.name;
  if (name.empty() || name == "interface") {
    problem =
        "it is a generic interface port, which names no interface whose members a flat "
        "port could carry";
    return {};
  }
  if (port.unpacked) {
    problem = "it is an array of interfaces";
    return {};
  }
  if (type.modport.empty()) {
    problem = "it names no modport of interface " + name + ", so its members have no direction";
    return {};
  }
  const UnitRecord* record = m_Index->find(name);
  if (!record || record->kind != UnitKind::Interface) {
    problem = "interface " + name + " is in no design file; add the file that declares it";
    return {};
  }
  // The interface's text was checked when it was indexed; its errors are not this unit's.
  Diagnostics quiet(nullptr);
  UnitModel model;
  UnitReader reader(quiet, m_Macros, *m_Sources);
  reader.readUnit(*record, model);
  if (!model.ports.empty()) {
    problem = "its interface " + name + " has ports of its own (" + model.ports.front().name +
              "), which the flat wrapper's instance of it cannot connect";
    return {};
  }
  InterfaceBody body;
  reader.readInterface(*record, model.scope.arena, body);
  const InterfaceBody::Modport* modport = nullptr;
  for (const InterfaceBody::Modport& candidate : body.modports)
    if (candidate.name == type.modport) modport = &candidate;
  if (!modport) {
    problem = "interface " + name + " has no modport " + type.modport;
    return {};
  }

  // -g values of the unit's parameters reach the interface's of the same name, as a testbench's
  // instance of the interface passes them; -g <port>.<PARAM> comes after them and wins.
  std::vector<std::pair<std::string, std::string>> overrides;
  std::vector<std::string> names;
  for (const ParameterDeclaration& parameter : model.parameters) names.push_back(parameter.name);
  for (const bool qualified : {false, true})
    for (const auto& [target, text] : m_Settings.genericOverrides)
      for (const std::string& parameter : names)
        if (target == (qualified ? port.name + "." + parameter : parameter))
          overrides.emplace_back(parameter, text);
  Evaluator evaluator(*this);
  if (!applyOverrides(model, reader, evaluator, overrides)) {
    problem = "a -g value of interface " + name + "'s parameters cannot be read";
    return {};
  }

  std::vector<PortDeclaration> members;
  for (const InterfaceBody::Member& member : modport->members) {
    problem = memberProblem(member, modport->name);
    const PortDeclaration* signal = nullptr;
    for (const PortDeclaration& candidate : body.signals)
      if (candidate.name == member.name) signal = &candidate;
    if (problem.empty() && !signal)
      problem = "modport " + modport->name + " names " + member.name + ", which interface " + name +
                " does not declare";
    if (problem.empty() && signal->unpacked)
      problem =
          "its member " + member.name + " has unpacked dimensions, which no flat port carries";
    if (!problem.empty()) return {};
    members.push_back(*signal);
    members.back().direction = member.direction;
  }
  if (members.empty()) {
    problem = "modport " + modport->name + " of interface " + name + " lists no signal";
    return {};
  }
  model.ports = members;
  model.ansi = true;
  RangeHints hints{names, missingPackages(model)};
  std::vector<ScanPort> leaves = buildPorts(model, evaluator, *m_Index, quiet, hints);
  std::vector<ScanField> fields;
  for (size_t i = 0; i < leaves.size() && i < members.size(); ++i) {
    ScanPort& leaf = leaves[i];
    const std::string& member = members[i].name;
    if (leaf.rangeUnknown()) {
      // The range's problem names the member as a port, and the -g that fixes it as the unit's.
      problem = leaf.rangeProblem();
      replaceAll(problem, "port '" + member + "': ", "");
      for (const std::string& parameter : names)
        replaceAll(problem, "-g " + parameter + "=", "-g " + port.name + "." + parameter + "=");
      problem = "its member " + member + ": " + problem;
      return {};
    }
    const std::optional<std::string> written =
        typeValueText(members[i].type, model.scope, model.scope, evaluator);
    if (!written) {
      problem = "its member " + member + " has the type " + members[i].typeText +
                ", which cannot be written outside interface " + name;
      return {};
    }
    leaf.setDeclaredType(*written);
    fields.push_back(ScanField{{member}, std::move(leaf), ""});
  }
  return fields;
}

}  // namespace scan::verilog
