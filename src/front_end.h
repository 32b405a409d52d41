// The command-line front end: reads the switches, opens the run's files, registers the design
// files, checks the required inputs, runs the design flow and decides the exit status.
#pragma once

#include <string_view>

class RunContext;
class UT_CMDARGS;

/// The switch declaration handed to the command-line parser and the text shown after "Usage: ".
inline constexpr const char* kUsageText =
    "pinforge {-lib <libname> {<vhdfile>}} \t[-lang vhdl|verilog] \t[-module <module_name>] "
    "[-prj <project>] [-template <template_file>] \t[-o <stbfile>] [-err <errfile>] "
    "[-deleteonerror] [--nodelist] [--a] [--inc] {-g <name>=<value>} {-D <macro>} {-I <incdir>} "
    "[--list] {-I<incdir>} {-D<macro>} {-bus <name>=<protocol>} {-f <filelist>} {-F <filelist>} "
    "{-toml [<file>]} {-edam <file>} [--describe] [-stdin-name <path>]";

/// One whole run of the program over the process's arguments; returns the exit status (0 on
/// success, 1 when errors occurred). Installs the interrupt handlers and closes the "-err"
/// file, so it is meant to be called once, from main.
int runFrontEnd(int argc, char** argv);

/// "forge(<language>) completed successfully." or "... completed with errors." on the
/// context's message stream: the last line of a run.
void writeCompletionLine(const RunContext& context, bool failed);

/// Argument 0 of the first occurrence of switch `name`, or null when it was not given. Later
/// occurrences of a switch are ignored.
const char* firstArgument(const UT_CMDARGS& parser, const char* name);

/// Checks every -lib name (see libraryNameProblem) and reads every -g, -D and -I into the
/// context's reader settings, reporting each malformed one as an error, and names the unit the
/// run reads there once the module name is known; true when all were well formed.
bool readScanSettings(RunContext& context, const UT_CMDARGS& parser);
