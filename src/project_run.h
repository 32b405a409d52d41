// Whole-project runs: one output per design unit whose name matches the -module pattern.
#pragma once

#include <cstdio>
#include <vector>

#include "file_overlap.h"

class RunContext;
class UT_CMDARGS;

/// True when a -module value is a pattern ("*" or "?" in it) that asks for a project run.
bool isUnitPattern(const char* module);

/// Reads the design files once and writes one output per matching entity, module, interface
/// or program, to the -o name with "%module%" and "%library%" replaced by the unit's name and
/// library (folders made as needed). Before anything is written, every output is checked
/// against `inputs` (the template, the design files, the error file) and against the other
/// outputs; any overlap fails the run with nothing written. Each unit's failure is reported
/// and the others still run; a failed unit leaves no output. Messages go to `messageStream`
/// (standard error or the -err file). The exit status: 1 when a file could not be read, no
/// unit matched, an output overlapped or any unit failed, else 0.
int runProject(RunContext& context, const UT_CMDARGS& parser, std::FILE* messageStream,
               const std::vector<NamedFile>& inputs);
