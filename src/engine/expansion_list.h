// The single bits of one port, worked out one at a time in a single reusable record, so that
// handing out a port bit by bit needs the same small memory whatever its width: a bus from its
// left bound to its right bound, or every bit of every element and field of an array or record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/port_record.h"

/// The bits of one port. Every bit is the one record this list owns: name, direction and mapped
/// name of the port as they were when the list was made, and both bounds set to the bit's index
/// (-1 for a bit without one, a single-bit element or field). A bit of an array or record also
/// carries the indices and field names that select it (see PortRecord::m_BitPath).
class ExpansionList {
 public:
  /// The bits of `port`: those of its layout when it is an array or a record whose bits are all
  /// known, else those of its bounds.
  explicit ExpansionList(const PortRecord& port);
  ExpansionList(const ExpansionList&) = delete;
  ExpansionList& operator=(const ExpansionList&) = delete;

  /// The first bit; null for a port without bits. The record stays valid, holding that bit,
  /// until the next call of first or next, and lives as long as the list.
  PortRecord* first();
  /// The bit after the one handed out last; null once the last has been passed, and from then
  /// on until first is called again.
  PortRecord* next();
  /// True while the bit handed out last is the first.
  bool atFirst() const { return m_AtFirst; }

  /// True when `port` is handed out by its layout: an array or a record with every bit known.
  static bool walksLayout(const PortRecord& port);

 private:
  /// One level of the walk through the layout: where it stands in an array, a record, a
  /// vector or an integer.
  struct Level {
    const ScanLayout* part = nullptr;
    std::vector<uint64_t> counters;  ///< an array's: the position in each dimension
    uint64_t at = 0;                 ///< a record's field, a vector's or integer's bit
  };

  /// Walks down from `part` to its first bit; false when it holds none.
  bool descend(const ScanLayout& part);
  /// Steps to the bit after the current one; false after the last.
  bool advance();
  /// The record of the bit the levels stand on.
  PortRecord* current();

  PortRecord m_Bit;
  const ScanLayout* m_Layout = nullptr;
  std::vector<Level> m_Levels;
  int64_t m_Left;
  int64_t m_Right;
  int64_t m_Step;
  bool m_AtFirst = false;
  bool m_Done = false;
};
