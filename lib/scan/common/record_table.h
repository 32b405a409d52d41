// A hash table of record numbers for the indexes: the records live in the index's own list,
// and the table keeps only each one's number and hash in one block of memory. A netlist's
// tens of thousands of units then cost one probe each and no allocation per unit, where a
// node-based map spends most of the index pass waiting on memory.
#pragma once

#include <cstddef>
#include <vector>

namespace scan {

class RecordTable {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  /// The number of the record with hash `hash` for which `same(number)` holds, or npos.
  template <class Same>
  size_t find(size_t hash, Same same) const {
    if (m_Slots.empty()) return npos;
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = m_Slots[i];
      if (slot.number == npos) return npos;
      if (slot.hash == hash && same(slot.number)) return slot.number;
    }
  }

  /// Registers record `number` with hash `hash` unless a record for which `same(number)`
  /// holds is registered already; returns the number registered under that key.
  template <class Same>
  size_t insert(size_t hash, size_t number, Same same) {
    if (2 * (m_Count + 1) > m_Slots.size()) grow();
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = m_Slots[i];
      if (slot.number == npos) {
        slot = {hash, number};
        ++m_Count;
        return number;
      }
      if (slot.hash == hash && same(slot.number)) return slot.number;
    }
  }

 private:
  struct Slot {
    size_t hash = 0;
    size_t number = npos;
  };

  // Keeps the table at most half full, so that probes stay short.
  void grow() {
    std::vector<Slot> old(m_Slots.empty() ? 64 : 2 * m_Slots.size());
    old.swap(m_Slots);
    const size_t mask = m_Slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.number == npos) continue;
      size_t i = slot.hash & mask;
      while (m_Slots[i].number != npos) i = (i + 1) & mask;
      m_Slots[i] = slot;
    }
  }

  std::vector<Slot> m_Slots;  // a power of two of them
  size_t m_Count = 0;
};

}  // namespace scan
