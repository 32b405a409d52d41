// Walking the bits of one port through one record. A layout is walked depth first with a
// stack of levels, one per array, record, vector or integer the current bit lies in, so the
// walk needs memory for the depth of the type, not for its bits.
#include "engine/expansion_list.h"

#include <optional>

#include "data/port_layout.h"

namespace {

/// The index at `position` of `range`, counted from its left bound.
int64_t indexAt(const ScanLayout::Range& range, uint64_t position) {
  const auto left = static_cast<uint64_t>(range.left);
  return static_cast<int64_t>(range.ascending ? left + position : left - position);
}

}  // namespace

bool ExpansionList::walksLayout(const PortRecord& port) {
  return port.m_Layout && isComposite(*port.m_Layout) && layoutBits(*port.m_Layout).has_value();
}

ExpansionList::ExpansionList(const PortRecord& port)
    : m_Bit(port),
      m_Left(port.m_Left),
      m_Right(port.m_Right),
      m_Step(port.m_Left < port.m_Right ? 1 : -1) {
  m_Bit.m_Right = m_Left;
  if (walksLayout(port)) m_Layout = &*m_Bit.m_Layout;
}

PortRecord* ExpansionList::first() {
  m_AtFirst = true;
  if (m_Layout != nullptr) {
    m_Levels.clear();
    m_Done = !descend(*m_Layout);
    return m_Done ? nullptr : current();
  }
  m_Bit.m_Left = m_Left;
  m_Bit.m_Right = m_Left;
  return &m_Bit;
}

PortRecord* ExpansionList::next() {
  m_AtFirst = false;
  if (m_Layout != nullptr) {
    m_Done = m_Done || !advance();
    return m_Done ? nullptr : current();
  }
  // Test before stepping so that a bound at the edge of the 64-bit range cannot overflow; the
  // record stays on the right bit, so later calls keep answering null.
  if (m_Bit.m_Left == m_Right) return nullptr;
  m_Bit.m_Left += m_Step;
  m_Bit.m_Right = m_Bit.m_Left;
  return &m_Bit;
}

bool ExpansionList::descend(const ScanLayout& part) {
  // A part without bits is passed over whole, however many elements it has.
  const std::optional<BitCount> bits = layoutBits(part);
  if (!bits || *bits == 0) return false;
  Level level{&part, {}, 0};
  if (part.kind == ScanLayout::Kind::Array) level.counters.assign(part.ranges.size(), 0);
  m_Levels.push_back(level);
  if (part.kind == ScanLayout::Kind::Array) return descend(part.parts.front());
  if (part.kind != ScanLayout::Kind::Record) return true;
  for (size_t at = 0; at < part.parts.size(); ++at) {
    m_Levels.back().at = at;
    if (descend(part.parts[at])) return true;
  }
  return false;
}

bool ExpansionList::advance() {
  while (!m_Levels.empty()) {
    Level& level = m_Levels.back();
    const ScanLayout& part = *level.part;
    switch (part.kind) {
      case ScanLayout::Kind::Integer:
        if (++level.at < part.bits) return true;
        break;
      case ScanLayout::Kind::Vector:
        if (++level.at < rangeLength(part.ranges.front())) return true;
        break;
      case ScanLayout::Kind::Array:
        // The last dimension counts fastest; every element has bits, as the array has.
        for (size_t d = level.counters.size(); d-- > 0;) {
          if (++level.counters[d] < rangeLength(part.ranges[d])) return descend(part.parts.front());
          level.counters[d] = 0;
        }
        break;
      case ScanLayout::Kind::Record:
        for (size_t at = level.at + 1; at < part.parts.size(); ++at) {
          m_Levels.back().at = at;
          if (descend(part.parts[at])) return true;
        }
        break;
      default:
        break;
    }
    m_Levels.pop_back();
  }
  return false;
}

PortRecord* ExpansionList::current() {
  m_Bit.m_BitPath.clear();
  int64_t index = -1;
  for (const Level& level : m_Levels) {
    const ScanLayout& part = *level.part;
    index = -1;
    switch (part.kind) {
      case ScanLayout::Kind::Integer:
        index = static_cast<int64_t>(part.bits - 1 - level.at);
        break;
      case ScanLayout::Kind::Vector:
        index = indexAt(part.ranges.front(), level.at);
        break;
      case ScanLayout::Kind::Array:
        for (size_t d = 0; d < level.counters.size(); ++d)
          m_Bit.m_BitPath.push_back(std::to_string(indexAt(part.ranges[d], level.counters[d])));
        continue;
      case ScanLayout::Kind::Record:
        m_Bit.m_BitPath.push_back(part.parts[level.at].name);
        continue;
      default:
        continue;
    }
    m_Bit.m_BitPath.push_back(std::to_string(index));
  }
  m_Bit.m_Left = index;
  m_Bit.m_Right = index;
  return &m_Bit;
}
