// Platform-independent parts of SourceBuffer: in-memory buffers and offset → line:column.
#include <algorithm>
#include <utility>
#include <vector>

#include "scan/common/byte_blocks.h"
#include "scan/common/source_buffer.h"

namespace scan {

std::unique_ptr<SourceBuffer> SourceBuffer::fromText(std::string path, std::string text) {
  std::unique_ptr<SourceBuffer> buffer(new SourceBuffer);
  buffer->m_Path = std::move(path);
  buffer->m_Owned = std::move(text);  // std::string keeps a NUL after its last byte
  buffer->m_Data = buffer->m_Owned.c_str();
  buffer->m_Size = buffer->m_Owned.size();
  return buffer;
}

namespace {

/// True when the byte at `at` ends a line: a line feed, or a carriage return that no line feed
/// follows (old Mac line ends), as both readers take them.
bool endsLine(const char* data, size_t at) {
  return data[at] == '\n' || (data[at] == '\r' && data[at + 1] != '\n');
}

/// The line ends in [begin, end) of a text that goes on (or ends in a NUL) after `end`: a
/// carriage return before `end` is bare only when no line feed follows at `end`.
LineEnds lineEndsBetween(const char* data, size_t begin, size_t end) {
  LineEnds ends = lineEndsIn(data, begin, end);
  if (end > begin && data[end - 1] == '\r' && data[end] == '\n') --ends.bareReturns;
  return ends;
}

#ifdef PINFORGE_BYTE_BLOCKS
/// The bytes of block `v` that end a line, as endsLine tells them; `next` is the block one
/// byte further on.
blocks::Block lineEnds(blocks::Block v, blocks::Block next) {
  return blocks::is(v, '\n') | blocks::except(blocks::is(v, '\r'), blocks::is(next, '\n'));
}
#endif

}  // namespace

// Messages about a large file build this table, so it is found a block of bytes at a time.
void SourceBuffer::buildLineIndex() const {
  m_LineStarts.push_back(0);
  size_t i = 0;
#ifdef PINFORGE_BYTE_BLOCKS
  for (; m_Size - i >= blocks::kSize; i += blocks::kSize) {
    const blocks::Block v = blocks::load(m_Data + i);
    for (unsigned ends = blocks::bits(lineEnds(v, blocks::load(m_Data + i + 1))); ends != 0;
         ends &= ends - 1)
      m_LineStarts.push_back(i + blocks::lowest(ends) + 1);
  }
#endif
  for (; i < m_Size; ++i)
    if (endsLine(m_Data, i)) m_LineStarts.push_back(i + 1);
}

LineColumn SourceBuffer::locate(size_t offset) const {
  if (m_LineStarts.empty()) buildLineIndex();
  offset = std::min(offset, m_Size);
  auto after = std::upper_bound(m_LineStarts.begin(), m_LineStarts.end(), offset);
  size_t line = static_cast<size_t>(after - m_LineStarts.begin());
  return {line, offset - m_LineStarts[line - 1] + 1};
}

std::string_view SourceBuffer::lineText(size_t offset) const {
  LineColumn where = locate(offset);
  size_t start = m_LineStarts[where.line - 1];
  size_t stop = start;
  while (stop < m_Size && m_Data[stop] != '\n' && m_Data[stop] != '\r') ++stop;
  return {m_Data + start, stop - start};
}

void SourceBuffer::keepPieceLineEnds(std::vector<LineEnds> pieces) {
  // A piece ending in a carriage return counted it as bare; the next piece may begin with
  // its line feed.
  LineEnds before;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const size_t next = (k + 1) * kReadPiece;
    if (next < m_Size && m_Data[next - 1] == '\r' && m_Data[next] == '\n') --pieces[k].bareReturns;
    const LineEnds in = pieces[k];
    pieces[k] = before;
    before += in;
  }
  m_PieceStarts = std::move(pieces);
}

const LineEnds& SourceBuffer::lineEndsBefore(size_t offset) const {
  offset = std::min(offset, m_Size);
  if (!m_PieceStarts.empty()) {
    const size_t piece = std::min(offset / kReadPiece, m_PieceStarts.size() - 1);
    const size_t start = piece * kReadPiece;
    const size_t fromCursor =
        offset >= m_CursorOffset ? offset - m_CursorOffset : m_CursorOffset - offset;
    if (offset - start < fromCursor) {
      m_CursorOffset = start;
      m_CursorEnds = m_PieceStarts[piece];
    }
  }
  if (offset >= m_CursorOffset) {
    m_CursorEnds += lineEndsBetween(m_Data, m_CursorOffset, offset);
  } else {
    const LineEnds back = lineEndsBetween(m_Data, offset, m_CursorOffset);
    m_CursorEnds.feeds -= back.feeds;
    m_CursorEnds.bareReturns -= back.bareReturns;
  }
  m_CursorOffset = offset;
  return m_CursorEnds;
}

size_t SourceBuffer::lineOf(size_t offset) const {
  const LineEnds& ends = lineEndsBefore(offset);
  return 1 + ends.feeds + ends.bareReturns;
}

size_t SourceBuffer::lineFeedsBefore(size_t offset) const { return lineEndsBefore(offset).feeds; }

}  // namespace scan
