// Platform-independent parts of SourceBuffer: in-memory buffers and offset → line:column.
#include <algorithm>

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

#ifdef PINFORGE_BYTE_BLOCKS
/// The bytes of block `v` that end a line, as endsLine tells them; `next` is the block one
/// byte further on.
blocks::Block lineEnds(blocks::Block v, blocks::Block next) {
  return blocks::is(v, '\n') | blocks::except(blocks::is(v, '\r'), blocks::is(next, '\n'));
}
#endif

/// The line ends in [from, to), as endsLine tells them; the byte at `to` must be readable.
/// The ports of a unit at the end of a large file need this over all of it, in one pass.
size_t countLineEnds(const char* from, const char* to) {
  size_t count = 0;
#ifdef PINFORGE_BYTE_BLOCKS
  constexpr size_t kBatch = 255;  // blocks one byte counter can count
  for (size_t left = static_cast<size_t>(to - from) / blocks::kSize; left > 0;) {
    const size_t batch = std::min(left, kBatch);
    const char* const stop = from + batch * blocks::kSize;
    // Line feeds first; the carriage returns, rare outside files saved on Windows, only where
    // a batch holds any.
    blocks::Counts counts;
    blocks::Block returns = blocks::none();
    for (const char* at = from; at < stop; at += blocks::kSize) {
      const blocks::Block v = blocks::load(at);
      counts.add(blocks::is(v, '\n'));
      returns = returns | blocks::is(v, '\r');
    }
    if (blocks::bits(returns) != 0) {
      for (const char* at = from; at < stop; at += blocks::kSize)
        counts.add(blocks::except(blocks::is(blocks::load(at), '\r'),
                                  blocks::is(blocks::load(at + 1), '\n')));
    }
    count += counts.total();
    from = stop;
    left -= batch;
  }
#endif
  for (; from < to; ++from) count += *from == '\n' || (*from == '\r' && from[1] != '\n');
  return count;
}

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

size_t LineCounter::lineOf(const SourceBuffer& source, size_t offset) {
  offset = std::min(offset, source.text().size());
  if (m_Source != &source || offset < m_Offset) {
    m_Source = &source;
    m_Offset = 0;
    m_Line = 1;
  }
  m_Line += countLineEnds(source.begin() + m_Offset, source.begin() + offset);
  m_Offset = offset;
  return m_Line;
}

}  // namespace scan
