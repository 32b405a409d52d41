// The words that let a SystemVerilog declaration match the port it stands for: the unpacked
// dimensions written after a port's name, its sign, and the interface a testbench instantiates
// for an interface port.
#include <string>

#include "engine/forge.h"

bool Forge::writePortUnpacked(const PortRecord& port) { return writeText(port.m_Unpacked, false); }

bool Forge::writePortSigned(const PortRecord& port) {
  // A port without a range is written as one bit, which no sign changes, as the printers do.
  if (!writesVerilog() || !port.m_Signed || !port.declaredRange()) return true;
  return writeText("signed ", false);
}

bool Forge::writePortInterface(const PortRecord& port) {
  if (port.m_InterfaceInstance.empty()) {
    // Writing nothing would leave a declaration without a type, reported as success.
    reportError("@PORT_INTERFACE@: port " + port.m_Name +
                " names no interface (a generic interface port, or not an interface port).");
    return false;
  }
  return writeText(port.m_InterfaceInstance, false);
}
