// File identities come from the support library; this module only keeps and compares them.
#include "file_overlap.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "pinforge/hostkit.h"

void FileIdentities::addInput(NamedFile file) {
  bool regular = false;
  std::string identity = Host::File::identity(file.name.c_str(), regular);
  if (regular) m_Known.emplace(std::move(identity), std::move(file));
}

std::optional<NamedFile> FileIdentities::addOutput(NamedFile file) {
  bool regular = false;
  std::string identity = Host::File::identity(file.name.c_str(), regular);
  if (identity.empty()) {
    // A folder on the way does not exist yet, so the name cannot be followed; a project run
    // makes such folders, and "new/../top.vhd" then names top.vhd. The part that exists is
    // followed, the rest read as written.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(file.name, error);
    if (!error) identity = Host::File::identity(resolved.string().c_str(), regular);
  }
  if (identity.empty() || (!regular && !identity.starts_with("new "))) return std::nullopt;
  const auto [known, added] = m_Known.emplace(std::move(identity), std::move(file));
  if (added) return std::nullopt;
  return known->second;
}

std::string sameFileText(const NamedFile& written, const NamedFile& earlier) {
  return "The " + written.role + ' ' + written.name + " is the same file as the " + earlier.role +
         ' ' + earlier.name;
}
