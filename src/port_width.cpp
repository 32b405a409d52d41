// Port widths from the declared bounds.
#include "port_width.h"

#include <algorithm>
#include <cstdint>

std::optional<PortBits> portElementBits(const PortRecord& port) {
  if (port.isRangeUnknown() || port.m_Kind == PortTypeKind::Interface) return std::nullopt;
  if (port.isNullRange()) return 0;
  // A vector's declared bounds count its bits even where the base bounds cannot (`[-1:0]`
  // reads as a single bit there); an integer's declared range holds values, not bits.
  const bool vector = port.m_DeclaredRange && port.m_Kind == PortTypeKind::BitVector;
  const int64_t left = vector ? port.m_DeclaredRange->left : port.m_Left;
  const int64_t right = vector ? port.m_DeclaredRange->right : port.m_Right;
  // Bounds span up to 2^64 bits: counted in 128 bits, exactly.
  const auto low = static_cast<uint64_t>(std::min(left, right));
  const auto high = static_cast<uint64_t>(std::max(left, right));
  return vector || port.isBus() ? PortBits{high - low} + 1 : 1;
}

std::optional<PortBits> portTotalBits(const PortRecord& port) {
  if (port.isRangeUnknown() || port.m_UnpackedCount == 0 || port.m_Kind == PortTypeKind::Interface)
    return std::nullopt;
  if (port.m_Layout &&
      (isComposite(*port.m_Layout) || port.m_Layout->kind == ScanLayout::Kind::Unknown))
    return layoutBits(*port.m_Layout);
  const std::optional<PortBits> bits = portElementBits(port);
  if (!bits) return std::nullopt;
  // Up to 2^64 bits times up to 2^64 - 1 elements: still exact in 128 bits.
  return *bits * port.m_UnpackedCount;
}
