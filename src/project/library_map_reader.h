// The VHDL language server's library map, vhdl_ls.toml: each library's files, named by
// patterns relative to the map, and whether the library is third-party.
#pragma once

#include <string>
#include <vector>

#include "project/project_source.h"
#include "project/project_text.h"

/// Reads the library map `path` into `project`: every file of `[libraries]`
/// `<name>.files = [...]` under library `<name>`, in the map's order; ${VAR} and $VAR in the
/// patterns come from the environment. A file named twice is registered once, under the
/// first library that names it. False after an error: a map that cannot be read or is no
/// valid TOML, a `files` that is no list of texts, an unset variable, a plain name (no
/// pattern) that is no file. A pattern that matches nothing is a warning.
bool readLibraryMap(const std::string& path, ProjectSource& project,
                    std::vector<ProjectMessage>& messages,
                    const EnvironmentLookup& environment = processEnvironment);

/// The map a `-toml` without a file reads, as the language server finds its own:
/// vhdl_ls.toml in the current folder, else .vhdl_ls.toml in the user's home ($HOME, or
/// %USERPROFILE% on Windows). Empty when neither exists.
std::string findLibraryMap(const EnvironmentLookup& environment = processEnvironment);
