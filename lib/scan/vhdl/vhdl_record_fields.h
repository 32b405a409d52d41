// The flat form of a record port: one leaf per field, nested records followed down, each with
// its type and range evaluated where the record declares it or where the port's subtype
// constrains it (`req_t(data(W - 1 downto 0))`, VHDL-2008 element constraints).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pinforge/scan.h"
#include "scan/vhdl/vhdl_describe.h"
#include "scan/vhdl/vhdl_eval.h"

namespace scan::vhdl {

/// The context clause written before the unit `unit`, one clause per line.
using ContextOf = std::function<std::string(const UnitRecord& unit)>;

/// The leaf fields of `port`, a port of `entity`, when its type is a record through any
/// subtypes; empty otherwise. Each leaf carries the port's direction and `line`. Nothing is
/// reported: a field that cannot be evaluated has an unknown range saying why, for whoever
/// wants the flat form.
std::vector<ScanField> recordFields(Evaluator& evaluator, Describer& describer,
                                    const ContextOf& contextOf, UnitScope& entity, const Decl& port,
                                    int line);

/// Whether `subtype`, written in `unit`, is an array whose elements are records, through any
/// depth of arrays and subtypes.
bool holdsRecords(Evaluator& evaluator, UnitScope& unit, const SubtypeIndication& subtype);

}  // namespace scan::vhdl
