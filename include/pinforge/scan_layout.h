// The layout of a port's bits as the readers evaluated its type: a value the readers hand over
// and the program's port records keep. A header of its own, so that the design data and the
// engine know it without linking a reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// How the bits of a value of a port's type are laid out, as far as the reader could evaluate
/// the type: what a total width, a list of pins or a value that clears every bit is made of.
/// A tree: an array holds its element, a record its fields.
struct ScanLayout {
  enum class Kind : int {
    Bit,      ///< one bit with the literals '0' and '1' (std_logic, bit, logic)
    Boolean,  ///< one bit with the literals false and true (a VHDL boolean)
    Integer,  ///< an integer of `bits` bits whose values lie in `ranges[0]`
    Vector,   ///< bits indexed by `ranges[0]` (std_logic_vector, unsigned, a packed range)
    Array,    ///< elements indexed by `ranges`, first dimension first; `parts[0]` is one
    Record,   ///< `parts` are the fields in declaration order, each named
    Unknown,  ///< bits nobody can count (an enumeration, a real); `problem` says why
  };
  struct Range {
    int64_t left = 0;
    int64_t right = 0;
    bool ascending = false;
    /// False for a dimension that could not be evaluated; its bounds then mean nothing.
    bool known = true;
  };
  Kind kind = Kind::Unknown;
  std::vector<Range> ranges;
  uint64_t bits = 0;
  std::vector<ScanLayout> parts;
  /// A record field's name as declared; empty for everything else.
  std::string name;
  /// A record's type name as declared ("req_t"); a record field's declared type, white space
  /// normalised ("std_logic_vector(ADDR_W - 1 downto 0)"); empty for everything else.
  std::string type;
  std::string problem;
  /// An enumeration type's literals in position order, as declared ("IDLE", "'a'"); empty for
  /// every other type.
  std::vector<std::string> literals = {};
};
