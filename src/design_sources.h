// The design files of a run from every place the command line names them, in command-line
// order: -lib lists, filelists (-f, -F), library maps (-toml), EDAM files (-edam) and
// standard input ("-"), each file in the language -lang forces or its name or description says.
#pragma once

class RunContext;
class UT_CMDARGS;

/// Registers every design file the command line names and keeps what the descriptions add
/// (include folders, macros, default generics, library look-ups, the top unit) in the
/// context's project. A -lang forces its language on the files named after it, and the first
/// -lang also on those named before it; without one, a file's extension decides (".vhd",
/// ".vhdl": VHDL; ".v", ".vh", ".sv", ".svh": Verilog), else its source (VHDL on the command
/// line and in library maps, Verilog in filelists, the file type in EDAM). The messages of the
/// description readers go to standard error, and each description with errors, a second "-"
/// or standard input that cannot be read is reported as an error. False after such an error.
bool registerDesignSources(RunContext& context, const UT_CMDARGS& parser);
