// Every count is exact or none: products and sums that leave 128 bits give none rather than a
// wrapped width.
#include "data/port_layout.h"

#include <limits>

namespace {

constexpr BitCount kMaxCount = std::numeric_limits<BitCount>::max();

bool multiply(BitCount a, BitCount b, BitCount& out) {
  // a*b exceeds the maximum exactly when b is above max/a; a zero `a` gives zero without the
  // division.
  if (a != 0 && b > kMaxCount / a) return false;
  out = a * b;
  return true;
}

}  // namespace

BitCount rangeLength(const ScanLayout::Range& range) {
  if (!range.known) return 0;
  // Bounds are ordered by direction: `7 downto 0` gives low 0, high 7 and so 8 indices; `-1 downto
  // 0` has low above high and gives 0.
  const int64_t low = range.ascending ? range.left : range.right;
  const int64_t high = range.ascending ? range.right : range.left;
  if (low > high) return 0;
  // The difference of two 64-bit numbers fits in 64 unsigned bits.
  return BitCount{static_cast<uint64_t>(high) - static_cast<uint64_t>(low)} + 1;
}

std::optional<BitCount> layoutBits(const ScanLayout& layout) {
  switch (layout.kind) {
    case ScanLayout::Kind::Bit:
    case ScanLayout::Kind::Boolean:
      return 1;
    case ScanLayout::Kind::Integer:
      return layout.bits;
    case ScanLayout::Kind::Vector:
      if (layout.ranges.empty()) return std::nullopt;
      // Only the first range counts for a vector.
      return rangeLength(layout.ranges.front());
    case ScanLayout::Kind::Array: {
      const LayoutElement element = layoutElement(layout);
      const std::optional<BitCount> count = elementCount(element);
      // layoutElement stops at an array only when that array has no parts, and such an element has
      // no bits that can be counted.
      const std::optional<BitCount> bits = element.element->kind == ScanLayout::Kind::Array
                                               ? std::nullopt
                                               : layoutBits(*element.element);
      BitCount total = 0;
      if (!count || !bits || !multiply(*count, *bits, total)) return std::nullopt;
      return total;
    }
    case ScanLayout::Kind::Record: {
      BitCount total = 0;
      for (const ScanLayout& field : layout.parts) {
        const std::optional<BitCount> bits = layoutBits(field);
        // Each field's bits are added only after checking that they fit in what remains below the
        // maximum.
        if (!bits || *bits > kMaxCount - total) return std::nullopt;
        total += *bits;
      }
      return total;
    }
    case ScanLayout::Kind::Unknown:
      break;
  }
  return std::nullopt;
}

bool isComposite(const ScanLayout& layout) {
  return layout.kind == ScanLayout::Kind::Array || layout.kind == ScanLayout::Kind::Record;
}

LayoutElement layoutElement(const ScanLayout& layout) {
  LayoutElement out;
  out.element = &layout;
  // For an array (0 to 3) of arrays (0 to 1) of bits, dims become 0 to 3 then 0 to 1 and the
  // element is the bit, so elementCount gives 8.
  while (out.element->kind == ScanLayout::Kind::Array && !out.element->parts.empty()) {
    out.dims.insert(out.dims.end(), out.element->ranges.begin(), out.element->ranges.end());
    out.element = &out.element->parts.front();
  }
  return out;
}

std::optional<BitCount> elementCount(const LayoutElement& element) {
  // With no dimensions the count is 1, a single element.
  BitCount count = 1;
  for (const ScanLayout::Range& range : element.dims)
    if (!range.known || !multiply(count, rangeLength(range), count)) return std::nullopt;
  return count;
}

const ScanLayout* fieldLayout(const ScanLayout& layout, const std::vector<std::string>& path) {
  const ScanLayout* part = &layout;
  for (const std::string& name : path) {
    const ScanLayout* found = nullptr;
    // Only record parts have fields; the first field of a matching name wins, and an empty path
    // gives `layout` itself.
    if (part->kind == ScanLayout::Kind::Record)
      for (const ScanLayout& field : part->parts)
        if (found == nullptr && field.name == name) found = &field;
    if (found == nullptr) return nullptr;
    part = found;
  }
  return part;
}

ScanLayout layoutOf(const PortRecord& port) {
  // A layout given by the reader wins over one built from the bounds.
  if (port.m_Layout) return *port.m_Layout;
  ScanLayout layout;
  if (port.isRangeUnknown()) {
    layout.problem = std::string(port.rangeProblem());
  } else if (const std::optional<PortRecord::DeclaredRange> range = port.declaredRange()) {
    layout.kind = ScanLayout::Kind::Vector;
    layout.ranges.push_back({range->left, range->right, range->ascending});
  } else {
    layout.kind = ScanLayout::Kind::Bit;
  }
  return layout;
}

std::string decimalText(BitCount value) {
  std::string digits;
  // The do-while writes "0" for zero; each new digit goes in front, the lowest first.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}
