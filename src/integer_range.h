// VHDL integer ranges on ports: integer, natural and positive declare the values a port takes,
// not its bits, so a port or record field of such a range is carried on the bits its largest
// value needs.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

/// Whether `type` names integer, natural or positive, letter case ignored.
bool isIntegerTypeName(std::string_view type);

/// The bounds a value range `left` to/downto `right` is carried on: the bits its largest
/// value needs, from bit 0 up when `ascending`, else from the high bit down to 0.
std::pair<int64_t, int64_t> integerBitRange(int64_t left, int64_t right, bool ascending);
