// The port records every reader fills; defined here, below both readers, so the reader
// libraries link without the extractor.
#include "pinforge/scan.h"

ScanPort::ScanPort(std::string name, std::string typeName, int direction, int sourceLine)
    : m_Name(std::move(name)),
      m_TypeName(std::move(typeName)),
      m_Direction(direction),
      m_SourceLine(sourceLine) {}

// Marks the range present, which setLayout checks before it may drop a vector layout.
void ScanPort::setRange(int64_t left, int64_t right, bool ascending) {
  m_HasRange = true;
  m_Left = left;
  m_Right = right;
  m_Ascending = ascending;
}

void ScanPort::setFields(std::vector<ScanField> fields) { m_Fields = std::move(fields); }

// Keeps a layout only when it adds to what the port already records: a plain bit with no range, or
// a vector whose first range equals m_Left, m_Right and m_Ascending, leaves m_Layout null;
// anything else, such as a vector ascending where the port's range descends, is stored shared and
// read-only.
void ScanPort::setLayout(ScanLayout layout) {
  const bool bit = layout.kind == ScanLayout::Kind::Bit && !m_HasRange && m_RangeProblem.empty();
  const ScanLayout::Range* range = layout.ranges.empty() ? nullptr : &layout.ranges.front();
  const bool vector = layout.kind == ScanLayout::Kind::Vector && m_HasRange &&
                      m_RangeProblem.empty() && range->left == m_Left && range->right == m_Right &&
                      range->ascending == m_Ascending;
  m_Layout = bit || vector ? nullptr : std::make_shared<const ScanLayout>(std::move(layout));
}

const ScanPort* ScanPortList::firstPort() const {
  return m_Ports.empty() ? nullptr : m_Ports.data();
}

// Steps through the ports stored one after another, starting from firstPort; a null port or a step
// past the last port gives null, which ends the walk.
const ScanPort* ScanPortList::nextPort(const ScanPort* port) const {
  if (port == nullptr) return nullptr;
  const ScanPort* next = port + 1;
  return next < m_Ports.data() + m_Ports.size() ? next : nullptr;
}
