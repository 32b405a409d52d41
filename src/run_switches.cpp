// The project descriptions' -g and -D values come before the command line's, so a switch
// given on the command line wins, and their folders follow the -I folders.
#include "run_switches.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bus_choices.h"
#include "library_name.h"
#include "pinforge/hostkit.h"
#include "run_context.h"

namespace {

/// `defaults` in front of `given`, leaving out the names `given` sets itself.
template <typename Pair>
void putDefaultsFirst(std::vector<Pair>& given, const std::vector<Pair>& defaults) {
  std::vector<Pair> kept;
  for (const Pair& entry : defaults)
    if (std::none_of(given.begin(), given.end(),
                     [&](const Pair& own) { return own.first == entry.first; }))
      kept.push_back(entry);
  given.insert(given.begin(), kept.begin(), kept.end());
}

/// What the project descriptions give joins the command line's own: their -g and -D values
/// come first, so the command line's win, and their include folders, then the library
/// folders, come after the -I folders.
void mergeProject(ScanSettings& settings, const ProjectSource& project) {
  const size_t given = settings.genericOverrides.size();
  putDefaultsFirst(settings.genericOverrides, project.generics);
  settings.defaultOverrides = settings.genericOverrides.size() - given;
  putDefaultsFirst(settings.macros, project.macros);
  std::vector<std::string>& includes = settings.includeDirectories;
  includes.insert(includes.end(), project.includeDirectories.begin(),
                  project.includeDirectories.end());
  for (const ScanSettings::LibrarySource& source : project.librarySources)
    if (source.isFolder) includes.push_back(source.path);
  settings.librarySources = project.librarySources;
  settings.libraryExtensions = project.libraryExtensions;
}

}  // namespace

const char* firstArgument(const UT_CMDARGS& parser, const char* name) {
  const UT_CMDSWINFO* occurrence = parser.getsw(name, 0);
  return occurrence != nullptr ? occurrence->getargtxt(0) : nullptr;
}

bool readScanSettings(RunContext& context, const UT_CMDARGS& parser) {
  bool wellFormed = true;
  auto reject = [&](std::string_view text) {
    context.reportMessage(text, RunContext::Severity::Error);
    wellFormed = false;
  };
  for (uint16_t index = 0; const UT_CMDSWINFO* occurrence = parser.getsw("-lib", index); ++index)
    if (const char* library = occurrence->getargtxt(0))
      if (const std::string problem = libraryNameProblem(library); !problem.empty())
        reject(problem);
  ScanSettings settings = context.scanSettings();
  for (uint16_t index = 0; const UT_CMDSWINFO* occurrence = parser.getsw("-g", index); ++index) {
    const std::string_view word = occurrence->getargtxt(0);
    const size_t equals = word.find('=');
    if (equals == 0 || equals == std::string_view::npos || equals + 1 == word.size()) {
      reject("-g " + std::string(word) +
             ": a generic is set as NAME=VALUE, for example -g WIDTH=8.");
      continue;
    }
    settings.genericOverrides.emplace_back(word.substr(0, equals), word.substr(equals + 1));
  }
  for (uint16_t index = 0; const UT_CMDSWINFO* occurrence = parser.getsw("-D", index); ++index) {
    const std::string_view word = occurrence->getargtxt(0);
    const size_t equals = word.find('=');
    if (equals == 0) {
      reject("-D " + std::string(word) +
             ": a macro is defined as NAME or NAME=TEXT, for example -D SYNTHESIS.");
      continue;
    }
    if (equals == std::string_view::npos)
      settings.macros.emplace_back(std::string(word), std::nullopt);
    else
      settings.macros.emplace_back(word.substr(0, equals), std::string(word.substr(equals + 1)));
  }
  for (uint16_t index = 0; const UT_CMDSWINFO* occurrence = parser.getsw("-I", index); ++index)
    settings.includeDirectories.emplace_back(occurrence->getargtxt(0));
  mergeProject(settings, context.project());
  if (context.moduleName().Compare(kUndefinedName, 0) != 0)
    settings.unit = std::string(context.moduleName().view());
  context.setScanSettings(std::move(settings));
  return readBusChoices(context, parser) && wellFormed;
}
