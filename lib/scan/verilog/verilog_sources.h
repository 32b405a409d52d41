// The design and include files of a Verilog run, each opened once and kept for the whole run
// (units remember their place in them), plus the include search.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/common/source_buffer.h"

namespace scan {
class Diagnostics;
}

namespace scan::verilog {

class SourceStore {
 public:
  /// Include search, after the including file's directory and the current directory:
  /// `includePath` (a PATH-like list), then `designDirectories` in order.
  SourceStore(std::string_view includePath, std::vector<std::string> designDirectories);

  /// Opens a design file; null (with the system's reason in `error`) when it cannot be read.
  const SourceBuffer* openFile(const std::string& path, std::string& error);
  /// The design or include file opened under `path` (or another name for the same file);
  /// null when it was not, or could not be, read.
  const SourceBuffer* find(const std::string& path) const;
  /// Takes over a buffer made elsewhere (in-memory text).
  const SourceBuffer* adopt(std::unique_ptr<SourceBuffer> buffer);
  /// Takes over in-memory text that opens and `include searches then find under the buffer's
  /// path, as they would the file there (fuzzing, tests: no file system needed).
  const SourceBuffer* adoptAsFile(std::unique_ptr<SourceBuffer> buffer);
  /// Finds `name` for an `include in `includer`. Null when no directory holds it (`error`
  /// empty) or when the first file found cannot be read (`error` says why). What a name
  /// finds from one folder is looked up once: files do not come and go while a run reads.
  const SourceBuffer* findInclude(std::string_view name, const SourceBuffer* includer,
                                  std::string& error);

  /// The folders an `include in `includer` is looked for in, in search order, each once.
  std::vector<std::string> includeFolders(const SourceBuffer* includer) const;

  /// The directory part of a path ("." when it has none).
  static std::string directoryOf(const std::string& path);

 private:
  /// The key of `path` among the opened files: one per real file, however it is named.
  static std::string keyOf(const std::string& path);

  std::vector<std::string> m_SearchPath;
  std::vector<std::unique_ptr<SourceBuffer>> m_Buffers;
  std::unordered_map<std::string, const SourceBuffer*> m_ByPath;
  /// findInclude's answers (null: found nowhere) by includer folder and name; a header
  /// included by every file of a design costs one search, not one per use.
  std::unordered_map<std::string, const SourceBuffer*> m_Includes;
};

}  // namespace scan::verilog
