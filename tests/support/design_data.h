// Design data made by hand, as a reader would hand it over, for the tests that feed the engine
// or the Tcl driver without reading a design file: a port and a unit described in one brace
// list each, and the StbDataList the program would build from them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/typed_lists.h"

namespace pinforge_test {

/// A port as a reader hands it over; what the declaration says beyond bounds is optional.
struct Port {
  std::string name;
  int64_t left;
  int64_t right;
  char dir;
  std::string type = {};
  PortTypeKind kind = PortTypeKind::Other;
  PortMode mode = PortMode::FromLetter;
  std::optional<std::string> rangeProblem = {};  // set: the range could not be evaluated
  std::string unpacked = {};
  std::string interfaceInstance = {};
  std::string defaultText = {};
  uint64_t unpackedCount = 1;
  std::optional<ScanLayout> layout = {};
};

struct Design {
  std::vector<Port> ports;
  std::vector<GenericRecord> generics = {};
  std::string context = {};
  DesignLanguage language = DesignLanguage::Vhdl;
  std::vector<GenericRecord> localparams = {};
  std::string module = "top";
  /// Each member's port record is given its bus and logical name.
  std::vector<BusInterface> buses = {};
};

/// `design` as the program hands it to a template (project "prj", output out.vhd).
inline std::unique_ptr<StbDataList> build(const Design& design) {
  auto data = std::make_unique<StbDataList>("prj", design.module.c_str(), "out.vhd", "vhd",
                                            "pinforge", "", "title", "date");
  data->m_Language = design.language;
  data->m_Generics = design.generics;
  data->m_Context = design.context;
  data->m_Localparams = design.localparams;
  for (const Port& p : design.ports) {
    PortRecord record(p.name, p.left, p.right, p.dir);
    record.m_DeclaredType = p.type;
    record.m_Kind = p.kind;
    record.m_Mode = p.mode;
    record.m_Unpacked = p.unpacked;
    record.m_UnpackedCount = p.unpackedCount;
    record.m_InterfaceInstance = p.interfaceInstance;
    record.m_Default = p.defaultText;
    if (p.layout) record.m_Layout = std::make_shared<const ScanLayout>(*p.layout);
    if (p.rangeProblem) record.setRangeUnknown(*p.rangeProblem);
    for (const BusInterface& bus : design.buses)
      for (const BusMember& member : bus.members)
        if (member.port == p.name) {
          record.m_BusIf = bus.name;
          record.m_Logical = member.logical;
        }
    data->append(std::move(record));
  }
  data->m_BusInterfaces = design.buses;
  return data;
}

}  // namespace pinforge_test
