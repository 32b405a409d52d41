// The integer-range rule, one for ports and record fields alike. A largest value of zero or
// below still takes one bit: the port exists and carries something.
#include "integer_range.h"

#include <algorithm>
#include <bit>

#include "pinforge/ascii.h"

bool isIntegerTypeName(std::string_view type) {
  return equalsIgnoringCase(type, "integer") || equalsIgnoringCase(type, "natural") ||
         equalsIgnoringCase(type, "positive");
}

std::pair<int64_t, int64_t> integerBitRange(int64_t left, int64_t right, bool ascending) {
  const int64_t largest = std::max(left, right);
  const int64_t high =
      largest > 0 ? static_cast<int64_t>(std::bit_width(static_cast<uint64_t>(largest))) - 1 : 0;
  return ascending ? std::pair<int64_t, int64_t>{0, high} : std::pair<int64_t, int64_t>{high, 0};
}
