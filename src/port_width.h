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
