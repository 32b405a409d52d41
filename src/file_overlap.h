// Whether a file a run would write is one it reads, or one it writes already, whatever name
// each is given: symbolic links and hard links are followed to the file itself, so that no
// spelling of a design file or template can make the run destroy it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

/// A file a run names, with what it is to the run for messages ("template", "design file",
/// "output file", "error file").
struct NamedFile {
  std::string role;
  std::string name;
  /// Which of the caller's things the file belongs to (a unit of a project run); free to use.
  size_t owner = 0;
};

/// The files of one run, by identity.
class FileIdentities {
 public:
  /// Remembers a file the run reads. Only an existing regular file is kept: a missing one is
  /// reported when it is read, and a device such as /dev/null may be read and written alike.
  void addInput(NamedFile file);
  /// Remembers a file the run writes and returns the file added before it that is the same
  /// file, if any. A device, FIFO or folder is neither compared nor kept: writing one
  /// destroys nothing. A file yet to be created is identified by its folder and name; in a
  /// folder yet to be made, by the path it will have once the folders exist.
  std::optional<NamedFile> addOutput(NamedFile file);

 private:
  /// By identity; a project run may write tens of thousands of files.
  std::unordered_map<std::string, NamedFile> m_Known;
};

/// "The <role> <name> is the same file as the <role> <name>", the sentence every refusal to
/// overwrite a run's own file starts with.
std::string sameFileText(const NamedFile& written, const NamedFile& earlier);
