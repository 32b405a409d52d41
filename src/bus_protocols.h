// The signals of the bus protocols pinforge recognises in port names: for each family (AXI4 and
// AXI4-Lite together, AXI4-Stream, APB, AHB-Lite, Wishbone) the words a port name uses for a
// signal, its logical name, which side drives it, and what a complete bus must carry.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "data/bus_interface.h"

/// Which side of a bus drives a signal.
enum class BusDriver {
  Master,
  Slave,
  /// Either side, told apart by the port's direction: Wishbone's data, whose logical name
  /// then says which way it flows.
  Either,
  /// Neither: an input on both sides (AHB's HREADY); a slave's output of the same name is its
  /// own ready (HREADYOUT).
  Neither,
};

/// How an AXI signal stands to AXI4-Lite.
enum class LiteUse {
  Shared,    ///< AXI4-Lite has it too
  FullOnly,  ///< AXI4-Lite lacks it (cache, QoS, user): a Lite bus leaves such a port out
  Burst,     ///< a burst or ID signal, which only AXI4 has: a group that carries one is AXI4
};

struct BusSignal {
  /// The words a port name carries for it, lower case, separated by '|'.
  std::string_view words;
  /// Its logical name; for Either, the one driven by the master.
  std::string_view logical;
  BusDriver driver;
  /// Either: the logical name driven by the slave; Neither: the logical name of a slave's output.
  std::string_view other = {};
  /// AXI: how the signal stands to AXI4-Lite.
  LiteUse lite = LiteUse::Shared;
  /// Its words are common in ports of no bus (data, addr, we): a group with only such
  /// signals gets no note.
  bool common = false;
};

enum class BusFamily { AxiMemoryMapped, AxiStream, Apb, AhbLite, Wishbone };

/// Every family, in the order recognition tries them.
std::span<const BusFamily> busFamilies();
/// The family's signals.
std::span<const BusSignal> busSignals(BusFamily family);
/// One family's reading of a port-name word.
struct BusWordUse {
  BusFamily family;
  /// The signal the word stands for; null for a word of a related protocol the family is not
  /// (full AHB's bus request and grant), which keeps a group from being a bus of the family.
  const BusSignal* signal;
};
/// Every family's reading of `word` (lower case); empty for a word no protocol uses. One hash
/// lookup, so that netlists of a million ports pay little for recognition.
std::span<const BusWordUse> busWordUses(std::string_view word);
/// The family's name in notes: "AXI4 or AXI4-Lite", "AXI4-Stream", "APB", "AHB-Lite", "Wishbone".
std::string_view familyName(BusFamily family);
/// The family a protocol belongs to.
BusFamily familyOf(BusType type);
/// The protocol of a recognised group: AXI4 when a burst or ID signal is among `logicals`,
/// else AXI4-Lite; every other family has one protocol.
BusType typeOf(BusFamily family, std::span<const std::string_view> logicals);
/// The logical names a complete group of the family lacks, given those it carries; empty when
/// it is complete. A group also needs at least kMinimumMembers members.
std::vector<std::string_view> missingSignals(BusFamily family,
                                             std::span<const std::string_view> logicals);
/// A group of fewer ports is never taken for a bus unless the user names it with -bus.
inline constexpr size_t kMinimumMembers = 3;
/// The clock and reset words the protocol's own specification uses (aclk and aresetn for AXI):
/// they win over the generic words when several ports could clock or reset one bus.
std::string_view ownClockWord(BusFamily family);
std::string_view ownResetWord(BusFamily family);
/// The protocol named by a -bus value word (axi4, axi4lite, axi4stream, apb, ahblite,
/// wishbone; any letter case), or empty.
[[nodiscard]] std::optional<BusType> busTypeNamed(std::string_view word);
