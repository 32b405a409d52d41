// Reading description files and placing messages in them; the path and variable rules all
// readers share.
#include "project/project_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "owned_stream.h"
#include "pinforge/ascii.h"
#include "pinforge/hostkit.h"
#include "pinforge/source_message.h"

std::string formatProjectMessage(const ProjectMessage& message) {
  return formatSourceMessage(message.error, message.file, message.line, message.column,
                             message.lineText, message.text);
}

// `from` must not exceed `messages.size()`. Only messages at `from` or after are checked.
bool hasProjectErrors(const std::vector<ProjectMessage>& messages, size_t from) {
  return std::any_of(messages.begin() + static_cast<std::ptrdiff_t>(from), messages.end(),
                     [](const ProjectMessage& message) { return message.error; });
}

// An unset variable gives nullopt, while a variable set to "" gives an empty string, and
// `expandVariables` substitutes that empty string.
std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Directories are caught first so they get the EISDIR text. `errno` is cleared so that a value
// left by an earlier call cannot become the reason. ENOENT stands in when the open failed without
// setting `errno`.
bool readDescriptionFile(const std::string& path, std::string& text, std::string& why) {
  std::error_code status;
  if (std::filesystem::is_directory(path, status)) {
    why = std::strerror(EISDIR);
    return false;
  }
  bool notRegular = false;
  errno = 0;
  OwnedStream file(Host::File::openRegular(path.c_str(), notRegular));
  if (!file) {
    why = notRegular ? "not a regular file" : std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  text.clear();
  char buffer[65536];
  // The file is read in 64 KiB chunks until `fread` returns 0. `ferror` then tells a read failure
  // (EIO) apart from the end of the file.
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
    text.append(buffer, got);
  if (std::ferror(file.get()) != 0) {
    why = std::strerror(EIO);
    return false;
  }
  return true;
}

std::optional<DescriptionText> openDescription(const std::string& path, std::string_view what,
                                               std::vector<ProjectMessage>& messages) {
  std::string text;
  std::string why;
  if (readDescriptionFile(path, text, why)) return DescriptionText(path, std::move(text));
  messages.push_back({true, path, 0, 0, {}, "cannot read the " + std::string(what) + ": " + why});
  return std::nullopt;
}

bool isAbsolutePath(std::string_view path) {
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return true;
  // Only an ASCII letter before ':' counts as a drive: "c:x" is absolute, "1:x" is not.
  return path.size() >= 2 && path[1] == ':' && asciiLower(path[0]) >= 'a' &&
         asciiLower(path[0]) <= 'z';
}

// For example, "a/b/c.f" gives "a/b". The `slash == 0` case keeps the root, so "/x" gives "/"
// rather than "".
std::string folderOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) return std::string();
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string resolvedPath(std::string_view folder, std::string_view path) {
  if (isAbsolutePath(path) || folder.empty() || folder == ".") return std::string(path);
  std::string joined(folder);
  // A separator is added only when the folder lacks one: "src" + "a.v" and "src/" + "a.v" both
  // give "src/a.v".
  if (joined.back() != '/' && joined.back() != '\\') joined += '/';
  return joined += path;
}

DescriptionText::DescriptionText(std::string path, std::string text)
    : m_Path(std::move(path)), m_Text(std::move(text)) {
  m_LineStarts.push_back(0);
  for (size_t at = 0; at < m_Text.size(); ++at) {
    // A line ends at "\n", "\r" or "\r\n".
    if (m_Text[at] == '\r' && at + 1 < m_Text.size() && m_Text[at + 1] == '\n') ++at;
    if (m_Text[at] == '\n' || m_Text[at] == '\r') m_LineStarts.push_back(at + 1);
  }
}

ProjectMessage DescriptionText::message(bool error, size_t offset, std::string text) const {
  const auto after = std::upper_bound(m_LineStarts.begin(), m_LineStarts.end(), offset);
  const size_t line = static_cast<size_t>(after - m_LineStarts.begin());
  return messageAt(error, line, offset - m_LineStarts[line - 1] + 1, std::move(text));
}

ProjectMessage DescriptionText::messageAt(bool error, size_t line, size_t column,
                                          std::string text) const {
  ProjectMessage message{error, m_Path, line, column, {}, std::move(text)};
  // A line outside the text, or 0, gets no line text. Otherwise the line text runs up to its first
  // '\r' or '\n'.
  if (line == 0 || line > m_LineStarts.size()) return message;
  const size_t start = m_LineStarts[line - 1];
  size_t end = start;
  while (end < m_Text.size() && m_Text[end] != '\n' && m_Text[end] != '\r') ++end;
  message.lineText = m_Text.substr(start, end - start);
  return message;
}

bool expandVariables(std::string_view text, const EnvironmentLookup& environment,
                     std::string& expanded, std::string& undefined, size_t& at) {
  expanded.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    // A '$' at the very end is copied as it is.
    if (text[i] != '$' || i + 1 == text.size()) {
      expanded += text[i];
      continue;
    }
    const bool braced = text[i + 1] == '{';
    const size_t begin = i + (braced ? 2 : 1);
    size_t end = begin;
    while (end < text.size() && isAsciiWordChar(text[end])) ++end;
    const bool closed = !braced || (end < text.size() && text[end] == '}');
    // "$" before a non-word character, "${}" and "${A" without '}' are copied literally, one
    // character at a time.
    if (end == begin || !closed) {
      expanded += text[i];
      continue;
    }
    const std::string name(text.substr(begin, end - begin));
    const std::optional<std::string> value = environment(name);
    if (!value) {
      undefined = name;
      at = i;
      return false;
    }
    expanded += *value;
    // `i` is left on the last consumed character, and the loop's increment moves past it. For
    // "${A}x" with A=1: begin=2, end=3, so `i` becomes 3 and the result is "1x".
    i = braced ? end : end - 1;
  }
  return true;
}
