// The stage of a run that finds the unit's bus interfaces: recognition over the finished port
// list with the run's -bus choices, the result stored beside the ports, a -bus that cannot be
// applied reported as an error, and in debug mode one line per bus and per note.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bus_stage.h"

#include "bus_recognition.h"
#include "message_lines.h"
#include "run_context.h"

bool attachBusInterfaces(RunContext& context) {
  StbDataList& data = *context.designData();
  std::vector<BusPortInfo> ports;
  ports.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    const PortRecord& port = data[i];
    const bool bits = port.m_Kind == PortTypeKind::Bit || port.m_Kind == PortTypeKind::BitVector ||
                      port.m_Kind == PortTypeKind::Other;
    ports.push_back({port.m_Name, port.m_Dir, !port.isBus() && !port.isRangeUnknown(),
                     bits && port.m_Unpacked.empty()});
  }
  BusFindings findings =
      findBusInterfaces(ports, context.busChoices(), context.moduleName().view());
  for (const std::string& error : findings.errors)
    context.reportMessage(error, RunContext::Severity::Error);
  for (const std::string& warning : findings.warnings)
    context.reportMessage("WARNING: " + warning, RunContext::Severity::Warning);
  if (context.debugMode()) {
    for (const BusInterface& bus : findings.buses)
      writeLine(context.messageStream(), busSummary(bus));
    for (const std::string& note : findings.notes) writeLine(context.messageStream(), note);
  }
  std::unordered_map<std::string_view, size_t> byName;
  if (!findings.buses.empty())
    for (size_t i = 0; i < data.size(); ++i) byName.emplace(data[i].m_Name, i);
  for (const BusInterface& bus : findings.buses)
    for (const BusMember& member : bus.members) {
      const auto found = byName.find(member.port);
      if (found == byName.end()) continue;
      PortRecord& port = data[found->second];
      port.m_BusIf = bus.name;
      port.m_Logical = member.logical;
    }
  data.m_BusInterfaces = std::move(findings.buses);
  return findings.errors.empty();
}
