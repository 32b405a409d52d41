// The words that name a bus interface's protocol and role wherever they are written: the
// template words, the Tcl lists, the debug lines and the -bus switch.
#include "data/bus_interface.h"

std::string_view busTypeWord(BusType type) {
  switch (type) {
    case BusType::Axi4:
      return "axi4";
    case BusType::Axi4Lite:
      return "axi4lite";
    case BusType::Axi4Stream:
      return "axi4stream";
    case BusType::Apb:
      return "apb";
    case BusType::AhbLite:
      return "ahblite";
    case BusType::Wishbone:
      break;
  }
  return "wishbone";
}

std::string_view busRoleWord(BusRole role) { return role == BusRole::Master ? "master" : "slave"; }
