// The kinds of declaration the readers tell and the program's records keep: what a port's
// type is and what a generic declares. A header of their own, so that the design data and the
// template engine know them without linking a reader.
#pragma once

/// What a port's declared type is, as far as a generated declaration cares. The readers tell
/// it; the program's port record keeps it.
enum class PortTypeKind : int { Bit, BitVector, Integer, Record, Array, Enum, Interface, Other };

/// What a generic declares: a constant, a type, a package or a subprogram. The readers tell
/// it; the program's generic record keeps it.
enum class GenericKind : int { Constant, Type, Package, Subprogram };
