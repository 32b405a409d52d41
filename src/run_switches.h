// The switches every kind of run reads alike: the switch declaration, a switch's argument, and
// the reader settings that -lib, -g, -D, -I and -bus give, joined with the project descriptions'.
#pragma once

class RunContext;
class UT_CMDARGS;

/// The switch declaration handed to the command-line parser and the text shown after "Usage: ".
inline constexpr const char* kUsageText =
    "pinforge {-lib <libname> {<vhdfile>}} \t[-lang vhdl|verilog] \t[-module <module_name>] "
    "[-prj <project>] [-template <template_file>] \t[-o <stbfile>] [-err <errfile>] "
    "[-deleteonerror] [--nodelist] [--a] [--inc] {-g <name>=<value>} {-D <macro>} {-I <incdir>} "
    "[--list] {-I<incdir>} {-D<macro>} {-bus <name>=<protocol>} {-f <filelist>} {-F <filelist>} "
    "{-toml [<file>]} {-edam <file>} [--describe] [-stdin-name <path>]";

/// Argument 0 of the first occurrence of switch `name`, or null when it was not given. Later
/// occurrences of a switch are ignored.
const char* firstArgument(const UT_CMDARGS& parser, const char* name);

/// Checks every -lib name (see libraryNameProblem) and reads every -g, -D and -I into the
/// context's reader settings, reporting each malformed one as an error, and names the unit the
/// run reads there once the module name is known; true when all were well formed.
bool readScanSettings(RunContext& context, const UT_CMDARGS& parser);
