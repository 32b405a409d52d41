// A run from the registered design files to the finished output: parse, look the unit up,
// prepare the header values, build the port list, then expand the template or run the Tcl path.
#pragma once

class RunContext;

/// The whole flow, stopping at the first stage that fails, then the trace file's checked
/// close; true when the run's error count is still 0.
bool runDesignFlow(RunContext& context);
/// The stages after the unit was selected in the parsed design (header, -g names, design data,
/// then the template or the Tcl path); the output must be open. True when they all succeeded.
[[nodiscard]] bool runFoundUnit(RunContext& context);
/// The stages of a run up to the complete design data, without a template or output: parse,
/// look the unit up, read its header, check the -g names, build the data. True when they all
/// succeeded.
[[nodiscard]] bool describeDesignUnit(RunContext& context);
/// Reads the found unit's header; an error in it fails the run rather than giving a port list
/// that cannot be trusted. True when the header was read cleanly.
[[nodiscard]] bool checkUnitHeader(RunContext& context);
/// Creates the design data with its header values (project, module, output, title, date);
/// true when the run's error count is still 0.
[[nodiscard]] bool createDesignData(RunContext& context);
/// "forge(<language>) completed successfully." or "... completed with errors." on the
/// context's message stream: the last line of a run.
void writeCompletionLine(const RunContext& context, bool failed);
/// Hands the reader settings to the extractor and has it read the registered design files.
void parseDesignFiles(RunContext& context);
