// Include files are looked up the way designers expect from other tools: next to the file
// that includes them first, then in the run's directories.
#include "scan/verilog/verilog_sources.h"

#include <algorithm>
#include <filesystem>

namespace scan::verilog {

SourceStore::SourceStore(std::string_view includePath, std::vector<std::string> designDirectories) {
  m_SearchPath.push_back(".");
  while (!includePath.empty()) {
    size_t colon = includePath.find(':');
    std::string_view dir = includePath.substr(0, colon);
    if (!dir.empty()) m_SearchPath.emplace_back(dir);
    if (colon == std::string_view::npos) break;
    includePath.remove_prefix(colon + 1);
  }
  for (std::string& dir : designDirectories) m_SearchPath.push_back(std::move(dir));
}

std::string SourceStore::directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SourceStore::keyOf(const std::string& path) {
  std::error_code failure;
  std::filesystem::path canonical = std::filesystem::canonical(path, failure);
  return failure ? path : canonical.string();
}

const SourceBuffer* SourceStore::find(const std::string& path) const {
  auto known = m_ByPath.find(keyOf(path));
  return known != m_ByPath.end() ? known->second : nullptr;
}

const SourceBuffer* SourceStore::openFile(const std::string& path, std::string& error) {
  // One buffer per real file, however it is named, so include cycles are seen.
  std::string key = keyOf(path);
  auto known = m_ByPath.find(key);
  if (known != m_ByPath.end()) return known->second;
  std::unique_ptr<SourceBuffer> buffer = SourceBuffer::open(path, error);
  if (!buffer) return nullptr;
  const SourceBuffer* result = adopt(std::move(buffer));
  m_ByPath.emplace(key, result);
  return result;
}

const SourceBuffer* SourceStore::adopt(std::unique_ptr<SourceBuffer> buffer) {
  m_Buffers.push_back(std::move(buffer));
  return m_Buffers.back().get();
}

const SourceBuffer* SourceStore::adoptAsFile(std::unique_ptr<SourceBuffer> buffer) {
  const SourceBuffer* result = adopt(std::move(buffer));
  m_ByPath.emplace(result->path(), result);
  m_Includes.clear();  // a lookup that found nothing may find this one now
  return result;
}

std::vector<std::string> SourceStore::includeFolders(const SourceBuffer* includer) const {
  std::vector<std::string> dirs;
  if (includer) dirs.push_back(directoryOf(includer->path()));
  for (const std::string& dir : m_SearchPath)
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  return dirs;
}

const SourceBuffer* SourceStore::findInclude(std::string_view name, const SourceBuffer* includer,
                                             std::string& error) {
  error.clear();
  if (name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
  const bool absolute = name.front() == '/';
  // Only a relative name depends on where the includer is; '\0' cannot be in either part.
  std::string lookup = (absolute || !includer ? std::string() : directoryOf(includer->path()));
  lookup += '\0';
  lookup += name;
  if (auto known = m_Includes.find(lookup); known != m_Includes.end()) return known->second;

  std::vector<std::string> candidates;
  if (absolute) {
    candidates.emplace_back(name);
  } else {
    for (const std::string& dir : includeFolders(includer))
      candidates.push_back(dir == "." ? std::string(name) : dir + "/" + std::string(name));
  }
  for (const std::string& path : candidates) {
    const SourceBuffer* found = nullptr;
    if (auto known = m_ByPath.find(path); known != m_ByPath.end()) {
      found = known->second;  // opened under this very name, or in-memory text
    } else {
      // A folder without the name costs one file system call.
      std::error_code failure;
      if (!std::filesystem::exists(std::filesystem::status(path, failure))) continue;
      // The first file that exists is the one meant: say why it cannot be read rather than
      // going on to a namesake further down the path.
      found = openFile(path, error);
      if (!found) return nullptr;
    }
    m_Includes.emplace(std::move(lookup), found);
    return found;
  }
  m_Includes.emplace(std::move(lookup), nullptr);
  return nullptr;
}

}  // namespace scan::verilog
