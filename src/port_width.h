// How many bits a port is, counted the one way every output that tells widths counts them:
// exactly, in 128 bits, from the bounds the design declares.
#pragma once

#include <optional>
#include <string>

#include "data/port_layout.h"
#include "data/port_record.h"

using PortBits = BitCount;

/// The bits of one element of the port: 0 for a null range, the declared vector's bounds
/// where there are any, else the base bounds (1 for a single bit). Empty when the range could
/// not be evaluated and for an interface port, which has no bits of its own.
std::optional<PortBits> portElementBits(const PortRecord& port);

/// The port's total bits, its unpacked elements included: 0 for a null range; none when a range
/// or an unpacked dimension could not be evaluated, for a type whose bits nobody can count (an
/// enumeration, a real), or for an interface port, which has no bits of its own. An array or a
/// record counts every bit of every element and field.
std::optional<PortBits> portTotalBits(const PortRecord& port);
