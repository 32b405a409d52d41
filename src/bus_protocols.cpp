// The protocol tables. Logical names are those of the protocols' standard abstraction
// definitions (the AMBA names in upper case, Wishbone's in lower case), so that an IP-XACT port
// map can use them as they are.
#include "bus_protocols.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "pinforge/ascii.h"

namespace {

using enum BusDriver;

// Each row gives the port-name words, the logical name, the driving side and, for AXI, its
// AXI4-Lite use: a Burst row present makes a group AXI4 in typeOf, and a FullOnly or Burst row is
// left out of an AXI4-Lite bus.
constexpr BusSignal kAxi[] = {
    {"awid", "AWID", Master, {}, LiteUse::Burst},
    {"awaddr", "AWADDR", Master},
    {"awlen", "AWLEN", Master, {}, LiteUse::Burst},
    {"awsize", "AWSIZE", Master, {}, LiteUse::Burst},
    {"awburst", "AWBURST", Master, {}, LiteUse::Burst},
    {"awlock", "AWLOCK", Master, {}, LiteUse::FullOnly},
    {"awcache", "AWCACHE", Master, {}, LiteUse::FullOnly},
    {"awprot", "AWPROT", Master},
    {"awqos", "AWQOS", Master, {}, LiteUse::FullOnly},
    {"awregion", "AWREGION", Master, {}, LiteUse::FullOnly},
    {"awuser", "AWUSER", Master, {}, LiteUse::FullOnly},
    {"awvalid", "AWVALID", Master},
    {"awready", "AWREADY", Slave},
    {"wdata", "WDATA", Master},
    {"wstrb", "WSTRB", Master},
    {"wlast", "WLAST", Master, {}, LiteUse::Burst},
    {"wuser", "WUSER", Master, {}, LiteUse::FullOnly},
    {"wvalid", "WVALID", Master},
    {"wready", "WREADY", Slave},
    {"bid", "BID", Slave, {}, LiteUse::Burst},
    {"bresp", "BRESP", Slave},
    {"buser", "BUSER", Slave, {}, LiteUse::FullOnly},
    {"bvalid", "BVALID", Slave},
    {"bready", "BREADY", Master},
    {"arid", "ARID", Master, {}, LiteUse::Burst},
    {"araddr", "ARADDR", Master},
    {"arlen", "ARLEN", Master, {}, LiteUse::Burst},
    {"arsize", "ARSIZE", Master, {}, LiteUse::Burst},
    {"arburst", "ARBURST", Master, {}, LiteUse::Burst},
    {"arlock", "ARLOCK", Master, {}, LiteUse::FullOnly},
    {"arcache", "ARCACHE", Master, {}, LiteUse::FullOnly},
    {"arprot", "ARPROT", Master},
    {"arqos", "ARQOS", Master, {}, LiteUse::FullOnly},
    {"arregion", "ARREGION", Master, {}, LiteUse::FullOnly},
    {"aruser", "ARUSER", Master, {}, LiteUse::FullOnly},
    {"arvalid", "ARVALID", Master},
    {"arready", "ARREADY", Slave},
    {"rid", "RID", Slave, {}, LiteUse::Burst},
    {"rdata", "RDATA", Slave},
    {"rresp", "RRESP", Slave},
    {"rlast", "RLAST", Slave, {}, LiteUse::Burst},
    {"ruser", "RUSER", Slave, {}, LiteUse::FullOnly},
    {"rvalid", "RVALID", Slave},
    {"rready", "RREADY", Master},
};

constexpr BusSignal kAxiStream[] = {
    {"tvalid", "TVALID", Master},   {"tready", "TREADY", Slave}, {"tdata", "TDATA", Master},
    {"tstrb", "TSTRB", Master},     {"tkeep", "TKEEP", Master},  {"tlast", "TLAST", Master},
    {"tid", "TID", Master},         {"tdest", "TDEST", Master},  {"tuser", "TUSER", Master},
    {"twakeup", "TWAKEUP", Master},
};

// A '|' lists alternative words for one signal, so a port word of "psel" or "pselx" both read as
// PSEL.
constexpr BusSignal kApb[] = {
    {"paddr", "PADDR", Master},     {"psel|pselx", "PSEL", Master},
    {"penable", "PENABLE", Master}, {"pwrite", "PWRITE", Master},
    {"pwdata", "PWDATA", Master},   {"pstrb|pwstrb", "PSTRB", Master},
    {"pprot", "PPROT", Master},     {"prdata", "PRDATA", Slave},
    {"pready", "PREADY", Slave},    {"pslverr", "PSLVERR", Slave},
};

// HREADY is an input on either side; a slave's output named hready is read as HREADYOUT, and the
// separate hreadyout row covers ports that already use that word.
constexpr BusSignal kAhbLite[] = {
    {"haddr", "HADDR", Master},         {"htrans", "HTRANS", Master},
    {"hwrite", "HWRITE", Master},       {"hsize", "HSIZE", Master},
    {"hburst", "HBURST", Master},       {"hprot", "HPROT", Master},
    {"hmastlock", "HMASTLOCK", Master}, {"hwdata", "HWDATA", Master},
    {"hsel|hselx", "HSEL", Master},     {"hrdata", "HRDATA", Slave},
    {"hresp", "HRESP", Slave},          {"hready", "HREADY", Neither, "HREADYOUT"},
    {"hreadyout", "HREADYOUT", Slave},
};

// Rows marked common use words that ordinary ports also carry; a group matching only such rows
// gets no note when it is not taken.
constexpr BusSignal kWishbone[] = {
    {"adr|addr", "adr", Master, {}, LiteUse::Shared, true},
    {"dat|data", "dat_ms", Either, "dat_sm", LiteUse::Shared, true},
    {"we", "we", Master, {}, LiteUse::Shared, true},
    {"sel", "sel", Master, {}, LiteUse::Shared, true},
    {"stb", "stb", Master},
    {"cyc", "cyc", Master},
    {"lock", "lock", Master, {}, LiteUse::Shared, true},
    {"ack", "ack", Slave},
    {"err", "err", Slave, {}, LiteUse::Shared, true},
    {"rty", "rty", Slave},
    {"stall", "stall", Slave},
};

// These words belong to full AHB; busWordUses files them under AHB-Lite with no signal, which
// marks such a group as not AHB-Lite.
constexpr std::string_view kFullAhb[] = {"hbusreq", "hgrant", "hlock", "hmaster", "hsplit"};

// The recognition order of the families; busWordUses also fills its map in this order.
constexpr std::array kFamilies = {BusFamily::AxiMemoryMapped, BusFamily::AxiStream, BusFamily::Apb,
                                  BusFamily::AhbLite, BusFamily::Wishbone};

// A linear search; the lists it is given hold no more than one group's logical names.
bool has(std::span<const std::string_view> logicals, std::string_view logical) {
  return std::find(logicals.begin(), logicals.end(), logical) != logicals.end();
}

/// Appends to `missing` each of `required` that `logicals` lacks.
void addMissing(std::vector<std::string_view>& missing, std::span<const std::string_view> logicals,
                std::span<const std::string_view> required) {
  for (std::string_view logical : required)
    if (!has(logicals, logical)) missing.push_back(logical);
}

// AXI's read and write sides each either are absent or carry the handshakes of all their
// channels; one of them must be there. Addresses and data may be left out: a slave that
// answers every access with an error needs neither.
std::vector<std::string_view> missingAxi(std::span<const std::string_view> logicals) {
  static constexpr std::string_view kWrite[] = {"AWVALID", "AWREADY", "WVALID",
                                                "WREADY",  "BVALID",  "BREADY"};
  static constexpr std::string_view kRead[] = {"ARVALID", "ARREADY", "RVALID", "RREADY"};
  bool write = false;
  bool read = false;
  for (std::string_view logical : logicals) {
    // "AR" covers the read address channel and 'R' the read data channel; every other AXI name
    // (AW, W, B) counts as the write side.
    const bool readSide = logical.starts_with("AR") || logical.starts_with('R');
    (readSide ? read : write) = true;
  }
  std::vector<std::string_view> missing;
  // Only a side that has some signal must be complete, so a read-only slave with ARVALID, ARREADY,
  // RVALID and RREADY lacks nothing. Empty `logicals` sets neither side and lacks nothing.
  if (write) addMissing(missing, logicals, kWrite);
  if (read) addMissing(missing, logicals, kRead);
  return missing;
}

}  // namespace

std::span<const BusFamily> busFamilies() { return kFamilies; }

std::span<const BusSignal> busSignals(BusFamily family) {
  switch (family) {
    case BusFamily::AxiMemoryMapped:
      return kAxi;
    case BusFamily::AxiStream:
      return kAxiStream;
    case BusFamily::Apb:
      return kApb;
    case BusFamily::AhbLite:
      return kAhbLite;
    case BusFamily::Wishbone:
      break;
  }
  // The Wishbone case breaks out so that every path returns; any value outside the listed
  // enumerators also gets the Wishbone table.
  return kWishbone;
}

std::span<const BusWordUse> busWordUses(std::string_view word) {
  // Built once, on the first call; the keys are views into the constexpr tables, and the map never
  // changes afterwards, so the spans returned stay valid for the rest of the program.
  static const std::unordered_map<std::string_view, std::vector<BusWordUse>> uses = [] {
    std::unordered_map<std::string_view, std::vector<BusWordUse>> map;
    for (BusFamily family : kFamilies) {
      for (const BusSignal& signal : busSignals(family)) {
        std::string_view words = signal.words;
        // Splits `words` at each '|': for "psel|pselx" the first pass takes "psel", drops five
        // characters, and the second pass, with no bar left, takes "pselx" and stops.
        for (size_t bar = words.find('|');; bar = words.find('|')) {
          // A word gets one entry for each row that lists it, so a word used by several families
          // carries one reading per family.
          map[words.substr(0, bar)].push_back({family, &signal});
          if (bar == std::string_view::npos) break;
          words.remove_prefix(bar + 1);
        }
      }
    }
    // The null signal tells judge that the group uses a full-AHB signal.
    for (std::string_view foreign : kFullAhb) map[foreign].push_back({BusFamily::AhbLite, nullptr});
    return map;
  }();
  const auto found = uses.find(word);
  // A word no table uses yields an empty span, which keeps the port out of every group.
  if (found == uses.end()) return {};
  return found->second;
}

std::string_view familyName(BusFamily family) {
  switch (family) {
    case BusFamily::AxiMemoryMapped:
      return "AXI4 or AXI4-Lite";
    case BusFamily::AxiStream:
      return "AXI4-Stream";
    case BusFamily::Apb:
      return "APB";
    case BusFamily::AhbLite:
      return "AHB-Lite";
    case BusFamily::Wishbone:
      break;
  }
  return "Wishbone";
}

// AXI4 and AXI4-Lite share a family, since one table serves both; typeOf tells them apart again.
BusFamily familyOf(BusType type) {
  switch (type) {
    case BusType::Axi4:
    case BusType::Axi4Lite:
      return BusFamily::AxiMemoryMapped;
    case BusType::Axi4Stream:
      return BusFamily::AxiStream;
    case BusType::Apb:
      return BusFamily::Apb;
    case BusType::AhbLite:
      return BusFamily::AhbLite;
    case BusType::Wishbone:
      break;
  }
  return BusFamily::Wishbone;
}

BusType typeOf(BusFamily family, std::span<const std::string_view> logicals) {
  switch (family) {
    case BusFamily::AxiMemoryMapped:
      // One Burst signal is enough: a group with AWVALID, AWREADY and AWLEN is AXI4, and one
      // carrying only Shared and FullOnly signals is AXI4-Lite.
      for (const BusSignal& signal : kAxi)
        if (signal.lite == LiteUse::Burst && has(logicals, signal.logical)) return BusType::Axi4;
      return BusType::Axi4Lite;
    case BusFamily::AxiStream:
      return BusType::Axi4Stream;
    case BusFamily::Apb:
      return BusType::Apb;
    case BusFamily::AhbLite:
      return BusType::AhbLite;
    case BusFamily::Wishbone:
      break;
  }
  return BusType::Wishbone;
}

// The AXI branch returns missingAxi's list directly, so this vector serves only the other
// families.
std::vector<std::string_view> missingSignals(BusFamily family,
                                             std::span<const std::string_view> logicals) {
  std::vector<std::string_view> missing;
  switch (family) {
    case BusFamily::AxiMemoryMapped:
      return missingAxi(logicals);
    case BusFamily::AxiStream:
      // A stream needs only TVALID; TREADY, TDATA and the rest are optional.
      addMissing(missing, logicals, std::array<std::string_view, 1>{"TVALID"});
      break;
    case BusFamily::Apb:
      addMissing(missing, logicals,
                 std::array<std::string_view, 4>{"PSEL", "PENABLE", "PADDR", "PWRITE"});
      break;
    case BusFamily::AhbLite:
      addMissing(missing, logicals, std::array<std::string_view, 3>{"HADDR", "HTRANS", "HWRITE"});
      // Either HREADY or a slave's HREADYOUT satisfies the ready requirement; when both are
      // absent, the missing name is reported as HREADY.
      if (!has(logicals, "HREADY") && !has(logicals, "HREADYOUT")) missing.push_back("HREADY");
      break;
    case BusFamily::Wishbone:
      addMissing(missing, logicals, std::array<std::string_view, 3>{"cyc", "stb", "ack"});
      // A Wishbone group needs an address or data in one direction; when all three are absent,
      // only adr is reported missing.
      if (!has(logicals, "adr") && !has(logicals, "dat_ms") && !has(logicals, "dat_sm"))
        missing.push_back("adr");
      break;
  }
  return missing;
}

std::string_view ownClockWord(BusFamily family) {
  switch (family) {
    case BusFamily::Apb:
      return "pclk";
    case BusFamily::AhbLite:
      return "hclk";
    case BusFamily::Wishbone:
      return "clk";
    case BusFamily::AxiMemoryMapped:
    case BusFamily::AxiStream:
      break;
  }
  // Both AXI families, and any value outside the listed enumerators, use aclk; ownResetWord below
  // follows the same pattern with aresetn.
  return "aclk";
}

std::string_view ownResetWord(BusFamily family) {
  switch (family) {
    case BusFamily::Apb:
      return "presetn";
    case BusFamily::AhbLite:
      return "hresetn";
    case BusFamily::Wishbone:
      return "rst";
    case BusFamily::AxiMemoryMapped:
    case BusFamily::AxiStream:
      break;
  }
  return "aresetn";
}

// Compares `word`, ignoring letter case, against the word busTypeWord gives for each protocol, so
// it accepts exactly those words.
std::optional<BusType> busTypeNamed(std::string_view word) {
  for (BusType type : {BusType::Axi4, BusType::Axi4Lite, BusType::Axi4Stream, BusType::Apb,
                       BusType::AhbLite, BusType::Wishbone})
    if (equalsIgnoringCase(word, busTypeWord(type))) return type;
  return std::nullopt;
}
