// Whole-project runs: one output per design unit whose name matches the -module pattern.
#pragma once

#include <cstdio>

class RunContext;
class UT_CMDARGS;

/// True when a -module value is a pattern ("*" or "?" in it) that asks for a project run.
bool isUnitPattern(const char* module);

/// Reads the design files once and writes one output per matching entity, module, interface
/// or program, to the -o name with "%module%" replaced by the unit's name (folders made as
/// needed). Each unit's failure is reported and the others still run. Messages go to
/// `messageStream` (standard error or the -err file). The exit status: 1 when a file could
/// not be read, no unit matched or any unit failed, else 0.
int runProject(RunContext& context, const UT_CMDARGS& parser, std::FILE* messageStream);
