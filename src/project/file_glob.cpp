// Expands file-name patterns by walking the folders they name, one component at a time.
#include "project/file_glob.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

/// The pattern's components; a leading "/" stays with the first one so that the walk starts
/// at the root.
std::vector<std::string> componentsOf(std::string_view pattern) {
  std::vector<std::string> parts;
  size_t at = 0;
  if (!pattern.empty() && pattern.front() == '/') {
    parts.emplace_back("/");
    at = 1;
  }
  while (at <= pattern.size()) {
    const size_t end = std::min(pattern.find('/', at), pattern.size());
    if (end > at) parts.emplace_back(pattern.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

/// The names in `folder`, in order; empty when it cannot be read.
std::vector<fs::directory_entry> entriesOf(const std::string& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code failure;
  fs::directory_iterator walk(folder.empty() ? "." : folder, failure);
  for (; !failure && walk != fs::directory_iterator(); walk.increment(failure))
    entries.push_back(*walk);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  return entries;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

class PatternWalk {
 public:
  explicit PatternWalk(std::vector<std::string> parts) : m_Parts(std::move(parts)) {}

  /// Matches the parts from `index` on below `folder` ("" for the current folder).
  void walk(size_t index, const std::string& folder) {
    if (index == m_Parts.size()) return;
    const std::string& part = m_Parts[index];
    const bool last = index + 1 == m_Parts.size();
    std::error_code status;
    if (part == "**") {
      walk(index + 1, folder);
      for (const fs::directory_entry& entry : entriesOf(folder))
        if (entry.is_directory(status) && !entry.is_symlink(status))
          walk(index, joined(folder, entry.path().filename().string()));
      return;
    }
    if (!isFilePattern(part)) {
      const std::string path = joined(folder, part);
      if (last ? fs::is_regular_file(path, status) : fs::is_directory(path, status))
        last ? add(path) : walk(index + 1, path);
      return;
    }
    for (const fs::directory_entry& entry : entriesOf(folder)) {
      const std::string name = entry.path().filename().string();
      if (!matchesNamePattern(name, part)) continue;
      if (last && entry.is_regular_file(status)) add(joined(folder, name));
      if (!last && entry.is_directory(status)) walk(index + 1, joined(folder, name));
    }
  }
  std::vector<std::string> take() { return std::move(m_Found); }

 private:
  std::vector<std::string> m_Parts;
  std::vector<std::string> m_Found;
  std::set<std::string> m_Seen;

  /// "**/x" reaches a file once for each way through the folders; it is kept once.
  void add(const std::string& path) {
    if (m_Seen.insert(path).second) m_Found.push_back(path);
  }
};

/// The end of the "[...]" set that starts at `at`, or npos when it is not closed.
size_t setEnd(std::string_view pattern, size_t at) {
  size_t end = at + 1;
  if (end < pattern.size() && pattern[end] == '!') ++end;
  if (end < pattern.size() && pattern[end] == ']') ++end;
  return pattern.find(']', end);
}

bool inSet(char c, std::string_view set) {
  const bool negated = !set.empty() && set.front() == '!';
  if (negated) set.remove_prefix(1);
  bool found = false;
  for (size_t i = 0; i < set.size() && !found; ++i) {
    if (i + 2 < set.size() && set[i + 1] == '-') {
      found = set[i] <= c && c <= set[i + 2];
      i += 2;
    } else {
      found = set[i] == c;
    }
  }
  return found != negated;
}

}  // namespace

bool isFilePattern(std::string_view path) {
  return path.find_first_of("*?[") != std::string_view::npos;
}

bool matchesNamePattern(std::string_view name, std::string_view pattern) {
  // The classic two-pointer walk: on a mismatch, the last '*' takes one more character.
  size_t n = 0;
  size_t p = 0;
  size_t starP = std::string_view::npos;
  size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      const size_t end = pattern[p] == '[' ? setEnd(pattern, p) : std::string_view::npos;
      if (end != std::string_view::npos) {
        if (inSet(name[n], pattern.substr(p + 1, end - p - 1))) {
          p = end + 1;
          ++n;
          continue;
        }
      } else if (pattern[p] == '?' || pattern[p] == name[n]) {
        ++p;
        ++n;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP + 1;
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> expandFilePattern(const std::string& pattern) {
  PatternWalk walk(componentsOf(pattern));
  walk.walk(0, "");
  return walk.take();
}
