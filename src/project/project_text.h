// What every project-description reader needs: the file's text, its names resolved against a
// folder, ${VAR} and $VAR taken from the environment, and messages placed in the file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_source.h"

/// Looks an environment variable up; empty when it is not set. Tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

/// The process's environment.
std::optional<std::string> processEnvironment(const std::string& name);

/// Reads a whole description file. A FIFO or a device is refused before a byte is read, so a
/// run can neither wait for a writer nor read without end. False with the reason in `why`.
bool readDescriptionFile(const std::string& path, std::string& text, std::string& why);

/// True for "/x", "\x" and "C:x" names, which no folder is put in front of.
bool isAbsolutePath(std::string_view path);
/// The folder part of `path` without its last separator ("" for a bare name, "/" for "/x").
std::string folderOf(std::string_view path);
/// `path` as seen from `folder`: unchanged when absolute or when `folder` is empty or ".".
std::string resolvedPath(std::string_view folder, std::string_view path);

/// A text file with its line starts, for placing messages.
class DescriptionText {
 public:
  DescriptionText(std::string path, std::string text);
  const std::string& path() const { return m_Path; }
  const std::string& text() const { return m_Text; }
  /// A message at byte `offset` of the text.
  ProjectMessage message(bool error, size_t offset, std::string text) const;
  /// A message at 1-based `line` and `column` (a parser's place).
  ProjectMessage messageAt(bool error, size_t line, size_t column, std::string text) const;

 private:
  std::string m_Path;
  std::string m_Text;
  std::vector<size_t> m_LineStarts;
};

/// The description file `path` with its text, or empty after the message "cannot read the
/// <what>: <reason>".
std::optional<DescriptionText> openDescription(const std::string& path, std::string_view what,
                                               std::vector<ProjectMessage>& messages);

/// `text` with every ${NAME} and $NAME (NAME of letters, digits and '_') replaced by the
/// variable's value; a '$' followed by neither stays as it is. An unset variable leaves the
/// result incomplete: its name goes to `undefined` and its '$' offset to `at`, and the result
/// is false.
bool expandVariables(std::string_view text, const EnvironmentLookup& environment,
                     std::string& expanded, std::string& undefined, size_t& at);
