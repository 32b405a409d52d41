// The Tcl path of a run: the driver script for a ".tcl" template, run by the script shell.
#pragma once

class RunContext;

/// Writes the Tcl driver script for a ".tcl" template and runs the script shell on it; false,
/// after reporting why, when the script cannot be written or the shell fails.
bool runTclGenerator(RunContext& context);
