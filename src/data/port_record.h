// One port of the design unit: name, bounds (-1/-1 for a single bit), direction letter
// ('I', 'O', 'B' or 'N'), the name @MAPSIGNAL gave it, and what the design declares about it
// (type text, kind, and whether its range could be evaluated at all).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pinforge/design_kinds.h"
#include "pinforge/scan_layout.h"

/// What the doc comments say about one port or generic.
struct DocText {
  std::string description;
  /// The heading of the group of declarations it stands in; empty when none.
  std::string section;
  /// True for the first declaration under its heading, in declaration order.
  bool startsSection = false;
};

/// The port's mode as declared, where the direction letter cannot tell it (buffer, linkage and
/// ref are all written 'O'). FromLetter: the letter says it all.
enum class PortMode { FromLetter, Buffer, Linkage, Ref };

struct PortRecord {
  PortRecord(std::string_view name, int64_t left, int64_t right, char dir)
      : m_Name(name), m_Left(left), m_Right(right), m_Dir(dir) {}

  /// Replaces any earlier mapped name with a copy of `name`.
  void setMappedName(std::string_view name) { m_MappedName.emplace(name); }
  /// A port is a bus exactly when its left bound is not -1.
  bool isBus() const { return m_Left != -1; }

  /// Marks the range as one that exists but could not be evaluated; `problem` is the text of
  /// the error a template that uses the range gets. The bounds then mean nothing.
  void setRangeUnknown(std::string_view problem) { m_RangeProblem.emplace(problem); }
  bool isRangeUnknown() const { return m_RangeProblem.has_value(); }
  /// The problem text; empty unless isRangeUnknown().
  std::string_view rangeProblem() const {
    return m_RangeProblem ? std::string_view(*m_RangeProblem) : std::string_view();
  }

  std::string m_Name;
  int64_t m_Left;
  int64_t m_Right;
  char m_Dir;
  std::optional<std::string> m_MappedName;
  /// The declared type as written, white space normalised; empty when not known.
  std::string m_DeclaredType;
  /// Other when not known; the engine then treats the port by its bounds alone.
  PortTypeKind m_Kind = PortTypeKind::Other;
  PortMode m_Mode = PortMode::FromLetter;
  /// The port's doc comments once StbDataList::loadDocs has read them; null before.
  const DocText* m_Doc = nullptr;

  /// The range as the design declares it, before any rule rewrites the bounds: an integer
  /// subtype keeps its value range, and a null range (`-1 downto 0`) stays one.
  struct DeclaredRange {
    int64_t left = 0;
    int64_t right = 0;
    bool ascending = false;
  };
  std::optional<DeclaredRange> m_DeclaredRange;
  /// The declared range; for a record made without one, the bounds of a bus as the base rule
  /// reads them (equal bounds run upwards).
  std::optional<DeclaredRange> declaredRange() const {
    if (m_DeclaredRange) return m_DeclaredRange;
    if (!isBus() || isRangeUnknown()) return std::nullopt;
    return DeclaredRange{m_Left, m_Right, m_Left <= m_Right};
  }
  /// True for a declared range that holds no element (`N - 1 downto 0` with N = 0).
  bool isNullRange() const {
    if (!m_DeclaredRange || isRangeUnknown()) return false;
    const DeclaredRange& r = *m_DeclaredRange;
    return r.ascending ? r.left > r.right : r.left < r.right;
  }

  /// SystemVerilog unpacked dimensions as written after the name ("[N]", "[0:3] [2]"); empty
  /// when the port has none.
  std::string m_Unpacked;
  /// A SystemVerilog port of kind Array that is a packed array: one vector of its range.
  bool m_PackedArray = false;
  /// Elements over all unpacked dimensions: 1 without any, 0 when one could not be evaluated.
  uint64_t m_UnpackedCount = 1;
  /// An interface port: the interface as a testbench instantiates it, with the parameters the
  /// run sets ("bus_if", "bus_if #(.W(16))"); empty when the port names no interface.
  std::string m_InterfaceInstance;
  /// The default expression as the design writes it, white space normalised ("'1'", "1'b1");
  /// empty when the declaration gives none.
  std::string m_Default;
  /// How the port's bits are laid out, unpacked dimensions included, as the reader evaluated
  /// its type (see ScanLayout); null when its bounds say it all (see layoutOf).
  std::shared_ptr<const ScanLayout> m_Layout;

  /// A VHDL record port's fields as the ports of its flat wrapper, nested records followed
  /// down: named <port>_<field>, with the port's direction; empty for every other port.
  std::vector<PortRecord> m_Fields;
  /// For a field: the field as the unit's port map names it ("req.user.len"); empty otherwise.
  std::string m_Formal;
  /// For a field: the context clause its type needs, made for the unit's library.
  std::string m_FieldContext;
  /// For one bit of an array or record handed out by bus expansion: the indices and field
  /// names that select it in its port, outermost first ({"0", "7"} for mem[0][7], {"data",
  /// "3"} for req.data(3)); empty otherwise.
  std::vector<std::string> m_BitPath;
  /// Why the port has no flat form (an array of records, a field of an enumeration type, ...),
  /// naming the field; empty when it has one or needs none.
  std::string m_FlattenProblem;

  /// The values are signed, as the reader tells (ScanPort::isSigned): a Verilog type written
  /// `signed` or an integer atom, a VHDL subtype of `signed` or `sfixed`, or an integer type
  /// whose range reaches below 0.
  bool m_Signed = false;
  /// For a port of a VHDL generic type given a subtype with -g: that subtype's text, which
  /// the printers write for its type; empty otherwise.
  std::string m_GivenSubtype;
  /// SystemVerilog: the packed dimensions as evaluated, outer first, when the bounds above
  /// flatten several (ScanPort::packedDims); empty otherwise.
  std::vector<std::pair<int64_t, int64_t>> m_PackedDims;
  /// SystemVerilog: the unpacked dimensions as evaluated, outer first; empty when there are
  /// none or one could not be evaluated.
  std::vector<std::pair<int64_t, int64_t>> m_UnpackedBounds;

  /// For a member of a bus interface: the interface's name and the protocol's signal the port
  /// carries there ("AWADDR"); both empty for every other port.
  std::string m_BusIf;
  std::string m_Logical;

 private:
  std::optional<std::string> m_RangeProblem;
};

/// One token of an @ITERATE@ body, copied as the reader returned it.
struct TokEntry {
  explicit TokEntry(std::string_view text) : m_Text(text) {}
  std::string m_Text;
};
