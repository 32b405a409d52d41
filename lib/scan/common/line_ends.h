// Counting line ends in a stretch of source text, a block of bytes at a time: the readers ask
// for the line of a unit deep in a large netlist, and the file reader counts each piece of a
// file while the piece is still in cache, so that those questions cost no pass over memory.
#pragma once

#include <cstddef>

namespace scan {

/// The line ends in a stretch of text: line feeds, and carriage returns no line feed follows
/// (old Mac line ends). A carriage return and line feed count once, as a line feed.
struct LineEnds {
  size_t feeds = 0;
  size_t bareReturns = 0;

  LineEnds& operator+=(const LineEnds& more) {
    feeds += more.feeds;
    bareReturns += more.bareReturns;
    return *this;
  }
};

/// The line ends in [begin, end) of `data`, reading no byte at or past `end`: a carriage
/// return at `end - 1` counts as bare, since what follows it is not looked at.
LineEnds lineEndsIn(const char* data, size_t begin, size_t end);

}  // namespace scan
