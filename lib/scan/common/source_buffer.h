// A design file's bytes, read once and kept for the whole run. The text is always followed
// by a NUL byte so lexers can look one byte ahead without bounds checks; locations are byte
// offsets, turned into line and column only when a message is printed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/common/line_ends.h"

namespace scan {

struct LineColumn {
  size_t line = 1;    ///< 1-based
  size_t column = 1;  ///< 1-based, counted in bytes
};

class SourceBuffer {
 public:
  /// Reads `path` into memory of its own, so that later changes to the file do not reach the
  /// buffer. Returns null and sets `error` on failure: the system's reason, "is a directory" /
  /// "not a regular file" for anything but a regular file (a FIFO, a device), which is refused
  /// without being opened for reading, or "file changed while it was read" when another
  /// program wrote the file meanwhile.
  static std::unique_ptr<SourceBuffer> open(const std::string& path, std::string& error);
  /// A buffer over text held in memory (preprocessed text, tests, fuzzing).
  static std::unique_ptr<SourceBuffer> fromText(std::string path, std::string text);

  ~SourceBuffer();
  SourceBuffer(const SourceBuffer&) = delete;
  SourceBuffer& operator=(const SourceBuffer&) = delete;

  const std::string& path() const { return m_Path; }
  /// The file's bytes; `text().data()[text().size()]` is always '\0'.
  std::string_view text() const { return {m_Data, m_Size}; }
  const char* begin() const { return m_Data; }
  const char* end() const { return m_Data + m_Size; }

  /// Line and column of a byte offset (offsets past the end clamp to the end). A line ends at
  /// a line feed, a carriage return, or the two together.
  LineColumn locate(size_t offset) const;
  /// The whole line holding `offset`, without its line end.
  std::string_view lineText(size_t offset) const;
  /// The 1-based line of `offset`, as locate() gives it, counted from the offset asked for
  /// last, forward or back: questions in file order, such as the units of a file one after
  /// another, cost one pass over it in all and no line table.
  size_t lineOf(size_t offset) const;
  /// The number of line feeds before `offset` (a lone carriage return not counted), counted
  /// the same way.
  size_t lineFeedsBefore(size_t offset) const;

  /// On POSIX systems open() reads a large file in pieces of this many bytes, on two threads,
  /// and counts the line ends of each piece while it is in cache; lineOf() then starts from
  /// the piece that holds the offset.
  static constexpr size_t kReadPiece = size_t{512} << 10;

 private:
  SourceBuffer() = default;
  /// Keeps the line ends that piece k of the text holds (`pieces[k]`, as lineEndsIn gives
  /// them) as the line ends before each piece.
  void keepPieceLineEnds(std::vector<LineEnds> pieces);
  void buildLineIndex() const;
  /// Moves the line cursor to `offset` (clamped to the end) and returns its counts.
  const LineEnds& lineEndsBefore(size_t offset) const;

  std::string m_Path;
  const char* m_Data = "";
  size_t m_Size = 0;
  void* m_Mapping = nullptr;
  size_t m_MappingSize = 0;
  std::string m_Owned;
  mutable std::vector<size_t> m_LineStarts;  // built on the first locate()
  mutable size_t m_CursorOffset = 0;         // where lineOf() was asked last
  mutable LineEnds m_CursorEnds;             // the line ends before it
  std::vector<LineEnds> m_PieceStarts;       // before each piece of kReadPiece bytes, or empty
};

}  // namespace scan
