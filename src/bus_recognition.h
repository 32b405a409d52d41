// Recognising bus interfaces in a finished port list: ports are grouped by the prefix their
// names share, each group is scored against every protocol's signal names, its role follows
// from the directions, and a clock and a reset are associated where the names make them
// clear. The user's -bus choices force, name or suppress buses. docs/buses.md gives the rules.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/bus_interface.h"

/// What recognition needs to know of one port.
struct BusPortInfo {
  std::string_view name;
  /// 'I', 'O' or 'B' (the port list's direction letters).
  char dir = 'I';
  /// One bit wide (clocks and resets must be).
  bool scalar = true;
  /// A port of bits (a bit, a vector, a type not known): records, enumerations, integers and
  /// interface ports never carry a protocol's signal.
  bool bits = true;
};

/// One -bus choice: NAME=PROTOCOL[:ROLE], or NAME=none.
struct BusOverride {
  std::string name;
  /// The protocol to force; empty for none, which suppresses the bus.
  std::optional<BusType> type;
  std::optional<BusRole> role;
};

/// The parts of a port name recognition reads.
struct BusPortName {
  /// The shared part before the signal word, as declared, without its trailing separator
  /// ("S_AXI" of "S_AXI_AWADDR", "wb" of "i_wb_cyc"); empty when there is none.
  std::string prefix;
  /// The signal word, lower case ("awaddr", "clk"), direction prefixes and suffixes taken off.
  std::string word;
  /// The name ends in an active-low mark (_n, _b, _ni, _no).
  bool activeLow = false;
};

/// Splits `name` as recognition reads it: a direction prefix (i_, o_, io_) and suffix (_i, _o,
/// _in, _out, _io, and _ni, _no, _n, _b which also mark an active-low signal) come off, and the
/// rest splits at its last '_' into prefix and word.
BusPortName splitBusPortName(std::string_view name);

struct BusFindings {
  /// In the order of their first member port.
  std::vector<BusInterface> buses;
  /// Why a group that carries some of a protocol's signals stayed plain ports, and which clock
  /// or reset could not be told apart; for the debug output.
  std::vector<std::string> notes;
  /// A -bus choice that could not be applied; each fails the run.
  std::vector<std::string> errors;
  /// A -bus NAME=none that found no bus of that name.
  std::vector<std::string> warnings;
};

/// Recognises the bus interfaces among `ports` (in declaration order) and applies `overrides`
/// in the order given; `unit` names the unit in messages.
BusFindings findBusInterfaces(std::span<const BusPortInfo> ports,
                              std::span<const BusOverride> overrides, std::string_view unit);

/// One line about `bus` for the debug output: "bus s_axi: axi4lite slave of 19 ports, clock
/// s_axi_aclk, reset s_axi_aresetn (active low)".
std::string busSummary(const BusInterface& bus);
