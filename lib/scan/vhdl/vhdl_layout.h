// The bits of a VHDL port's type, level by level: arrays with every dimension and their
// element, records with every field, scalars with the bits they take. What widths, pin lists
// and values that clear every bit are made from.
#pragma once

#include "pinforge/scan.h"
#include "scan/vhdl/vhdl_eval.h"

namespace scan::vhdl {

/// The layout of a value of `subtype`, written in `unit`: the port's own constraints, those
/// of the subtypes it names and VHDL-2008 element constraints (`(0 to 3)(7 downto 0)`,
/// `req_t(data(7 downto 0))`) all evaluated with the run's generic values. A part that cannot
/// be evaluated, is unconstrained or has no fixed bits (an enumeration, a real) is Unknown
/// with the reason; nothing is reported.
ScanLayout portLayout(Evaluator& evaluator, UnitScope& unit, const SubtypeIndication& subtype);

}  // namespace scan::vhdl
