// Whether a -lib name can name a library wherever pinforge writes it: a VHDL library clause,
// an entity instance (`entity <library>.<unit>`), IP-XACT and JSON. A Verilog design's library
// reaches VHDL text through the cross-language templates, so the rule is VHDL's for every run.
#pragma once

#include <string>
#include <string_view>

/// Empty when `name` is a VHDL basic identifier that is no reserved word, or an extended
/// identifier (`\my lib\`, a doubled backslash standing for one); else the message that says
/// so: "-lib <name>: ...".
std::string libraryNameProblem(std::string_view name);
