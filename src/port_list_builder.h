// The design data of the found unit: one port record per port the reader found, and the
// unit's language, generics, header localparams and context.
#pragma once

class RunContext;

/// Appends one port record per extracted port to the design data, with its declared type,
/// kind, mode and, for a range that could not be evaluated, the reader's problem text.
bool buildPortList(RunContext& context);
/// Gives the design data the unit's language, generics and context. A generic's value is its
/// -g text when one was given, else its evaluated value, else its default text.
void buildUnitData(RunContext& context);
