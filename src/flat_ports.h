// The flat form of VHDL record ports and SystemVerilog interface ports: the ports a flat wrapper
// declares in place of each, one per record field or modport member, and why a port has no such
// form.
#pragma once

#include <string_view>

#include "data/typed_lists.h"
#include "pinforge/scan.h"

/// Gives `record`, the run's record of `port`, the field records of its flat form (see
/// PortRecord::m_Fields), or the reason it has none. `library` is the unit's, for the fields'
/// context clauses.
void addFlatFields(PortRecord& record, const ScanPort& port, std::string_view library);

/// Refuses the flat form of each record or interface port one of whose flat names another port
/// or field of `data` already has: the wrapper could not declare both. Names are compared with
/// regard to letter case when `caseSensitive` (Verilog), else without (VHDL).
void checkFlatNames(StbDataList& data, bool caseSensitive);
