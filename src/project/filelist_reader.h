// Verilog filelists, the command files simulators read with -f and -F: design files, nested
// lists, +incdir+, +define+, -y/+libext+/-v library look-ups and environment variables, read
// into a project source (the rules are described in docs/project.md).
#pragma once

#include <string>
#include <vector>

#include "project/project_source.h"
#include "project/project_text.h"

/// What the relative names inside a filelist are relative to: the current folder (-f) or the
/// list's own folder (-F).
enum class FilelistBase { CurrentFolder, ListFolder };

/// Reads the filelist `path`, and every list it names, into `project` in the order they name
/// things. Each message names the list, line and column. False when an error was met: a list
/// that cannot be read, a list that names itself through others, an unset variable, a design
/// file, -v file or -y folder that does not exist, a switch without its argument, an unclosed
/// quote or comment. Other tools' switches are skipped with a warning.
bool readFilelist(const std::string& path, FilelistBase base, ProjectSource& project,
                  std::vector<ProjectMessage>& messages,
                  const EnvironmentLookup& environment = processEnvironment);
