// What a project description names, in the command line's own terms: design files with their
// language and library, include folders, macros, default generic values, the places a missing
// unit is looked for, and the default top unit. Filelists, vhdl_ls.toml and EDAM files each
// produce one; the front end registers it as it registers -lib, -I, -D and -g.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pinforge/scan.h"

/// One design file a description names.
struct ProjectFile {
  std::string path;
  std::string library = "work";
  ScanExtractor::Language language = ScanExtractor::Verilog;
  /// A library map's third-party library: its units are read, found and listed, but a run
  /// over a -module pattern does not document them.
  bool thirdParty = false;
};

/// Everything a description names, in the order it names it.
struct ProjectSource {
  std::vector<ProjectFile> files;
  /// +incdir+, EDAM include folders: searched like -I folders, after them.
  std::vector<std::string> includeDirectories;
  /// +define+, EDAM vlogdefine: defined before the command line's -D.
  std::vector<std::pair<std::string, std::optional<std::string>>> macros;
  /// EDAM vlogparam and generic defaults: what -g gives unless the command line sets the name.
  std::vector<std::pair<std::string, std::string>> generics;
  /// -y folders and -v files, in order: where a unit no design file holds is looked for.
  std::vector<ScanSettings::LibrarySource> librarySources;
  /// +libext+ extensions, in order, for the -y look-up.
  std::vector<std::string> libraryExtensions;
  /// EDAM toplevel: the unit a run without -module reads.
  std::string topLevel;
  /// The description files read (a filelist and the lists it names), so that no output
  /// overwrites one.
  std::vector<std::string> descriptionFiles;
};

/// A message about a project description, printed in the readers' format (see
/// formatSourceMessage); `line` is 0 for one about the whole file.
struct ProjectMessage {
  bool error = true;
  std::string file;
  size_t line = 0;
  size_t column = 0;
  std::string lineText;
  std::string text;
};

/// The message as the run prints it.
std::string formatProjectMessage(const ProjectMessage& message);

/// True when `messages` holds an error from index `from` on.
bool hasProjectErrors(const std::vector<ProjectMessage>& messages, size_t from = 0);
