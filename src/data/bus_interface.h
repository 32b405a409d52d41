// The bus interfaces of a design unit: groups of its ports that carry one protocol's signals
// (AXI4, AXI4-Lite, AXI4-Stream, APB, AHB-Lite, Wishbone), each with its role, its clock and
// reset, and the logical name of every member port.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class BusType { Axi4, Axi4Lite, Axi4Stream, Apb, AhbLite, Wishbone };

/// Which side of the protocol the unit takes: a master (initiator) drives the request
/// signals, a slave (target) answers them.
enum class BusRole { Master, Slave };

/// One member port and the signal of the protocol it carries.
struct BusMember {
  /// The signal's name in the protocol's standard abstraction definition ("AWADDR", "TDATA",
  /// "dat_ms").
  std::string logical;
  /// The port's name as declared.
  std::string port;
};

struct BusInterface {
  std::string name;
  BusType type = BusType::Axi4;
  BusRole role = BusRole::Slave;
  /// The port that clocks the bus; empty when the names do not say.
  std::string clock;
  /// The port that resets it, and whether it resets while low; empty when the names do not say.
  std::string reset;
  bool resetActiveLow = false;
  /// In the order of the unit's ports.
  std::vector<BusMember> members;
};

/// The protocol as one word: axi4, axi4lite, axi4stream, apb, ahblite or wishbone.
std::string_view busTypeWord(BusType type);
/// master or slave.
std::string_view busRoleWord(BusRole role);
