// What a port's layout (see ScanLayout) adds up to: its total bits, the elements it is counted
// in and the shape of one element, and the layout of one field of a record port.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/port_record.h"
#include "pinforge/scan_layout.h"

/// Bit counts: bounds span up to 2^32 bits per dimension, and dimensions multiply.
using BitCount = unsigned __int128;

/// The indices `range` holds: 0 for a null range (`-1 downto 0`) and for one that is not known.
BitCount rangeLength(const ScanLayout::Range& range);

/// The bits of a value of `layout`; none when a part has no bits anyone can count, or the total
/// does not fit in 128 bits.
std::optional<BitCount> layoutBits(const ScanLayout& layout);

/// True for an array or a record: a type whose bits no single range of the port describes.
bool isComposite(const ScanLayout& layout);

/// A layout seen as elements: the index ranges of the arrays it is made of, one inside the
/// next, first dimension first, and what they hold.
struct LayoutElement {
  std::vector<ScanLayout::Range> dims;
  /// The first part that is no array; `layout` itself when it is none.
  const ScanLayout* element = nullptr;
};
LayoutElement layoutElement(const ScanLayout& layout);

/// The number of elements `element.dims` index; none when a dimension is not known or the
/// count does not fit in 128 bits.
std::optional<BitCount> elementCount(const LayoutElement& element);

/// The part of the record layout `layout` that `path` names, field by field; null when it names
/// none.
const ScanLayout* fieldLayout(const ScanLayout& layout, const std::vector<std::string>& path);

/// The port's layout as its reader told it; for a record without one, the layout its bounds
/// describe: a vector of its declared range, Unknown when its range is, else a bit.
ScanLayout layoutOf(const PortRecord& port);

/// `value` in decimal digits.
std::string decimalText(BitCount value);
