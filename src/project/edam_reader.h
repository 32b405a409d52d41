// EDAM, the resolved description FuseSoC writes for Edalize (YAML or JSON): the design files
// with their types, libraries and include folders, the top unit, and the parameters that
// become default -g and -D values.
#pragma once

#include <string>
#include <vector>

#include "project/project_source.h"
#include "project/project_text.h"

/// Reads the EDAM file `path` into `project`. Files of type vhdlSource... are VHDL and of
/// type verilogSource... or systemVerilogSource... Verilog, under their `logical_name` (else
/// library work); other types (constraints, scripts) are left out. An include file gives its
/// `include_path`, else its own folder, as an include folder. Names are relative to the EDAM
/// file's folder. `toplevel` (its first name) becomes the project's top unit; parameters of
/// `paramtype` vlogparam and generic with a default become default -g values, vlogdefine
/// ones default -D values. False after an error: a file that cannot be read or is no valid
/// YAML or JSON, a member of the wrong shape, a design file that does not exist.
bool readEdam(const std::string& path, ProjectSource& project,
              std::vector<ProjectMessage>& messages);

/// A parameter's default as a -g value in the language `paramtype` names: a string quoted
/// ("abc" as "\"abc\""), a bool as 1/0 for a vlogparam and true/false for a generic, anything
/// else as written.
std::string edamGenericValue(const std::string& datatype, const std::string& paramtype,
                             const std::string& value, bool valueIsTrue);
