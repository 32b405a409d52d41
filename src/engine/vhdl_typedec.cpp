// @VHDL_TYPEDEC@: the VHDL type of the current port of an iteration pass, the net type for a
// single bit and the bus type with its index range for a bus; a port of any other type keeps
// the type the design declares, since no bit type could stand in for a record or an enum.
#include <string>

#include "engine/forge.h"

namespace {

bool keepsDeclaredType(const PortRecord& port) {
  if (port.m_DeclaredType.empty()) return false;
  switch (port.m_Kind) {
    case PortTypeKind::Bit:
    case PortTypeKind::BitVector:
    case PortTypeKind::Integer:
      return false;
    default:
      return true;
  }
}

}  // namespace

Flow Forge::doVhdlTypeDec(const PortRecord* current) {
  if (current == nullptr) {
    reportError(m_Iteration.m_CurrentGeneric != nullptr
                    ? "@VHDL_TYPEDEC@ may only occur inside an @ITERATE@ over ports."
                    : "@VHDL_TYPEDEC@ may not occur outside of an @ITERATE@.");
    return Flow::Stop;
  }
  const PortRecord& port = *current;
  if (keepsDeclaredType(port)) return continueIf(writeText(port.m_DeclaredType, false));
  if (port.isRangeUnknown()) {
    reportRangeError(port);
    return Flow::Stop;
  }
  if (!port.isBus()) return continueIf(writeText(m_Style.m_VhdlNetType, false));
  // Each piece goes through the writer on its own, so a piece equal to the signal delimiter
  // wraps like any other delimiter write.
  const std::string pieces[] = {
      m_Style.m_VhdlBusType,        "(",
      std::to_string(port.m_Left),  port.m_Left <= port.m_Right ? " to " : " downto ",
      std::to_string(port.m_Right), ")",
  };
  for (const std::string& piece : pieces) {
    if (!writeText(piece, false)) return Flow::Stop;
  }
  return Flow::Continue;
}
