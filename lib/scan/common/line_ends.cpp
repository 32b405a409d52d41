// Line ends counted in blocks; most blocks hold no carriage return, and a line feed costs a
// compare and an add.
#include "scan/common/line_ends.h"

#include <bit>

#include "scan/common/byte_blocks.h"

namespace scan {

LineEnds lineEndsIn(const char* data, size_t begin, size_t end) {
  LineEnds ends;
  size_t i = begin;
#ifdef PINFORGE_BYTE_BLOCKS
  using namespace blocks;
  // Four blocks a round, their carriage returns tested at once. Byte counters hold 63 rounds;
  // the block one byte past a round must end before `end`.
  constexpr size_t kRound = 4 * kSize;
  while (end - i > kRound) {
    Counts feeds;
    size_t bare = 0;
    for (int n = 0; n < 63 && end - i > kRound; ++n, i += kRound) {
      const Block v0 = load(data + i);
      const Block v1 = load(data + i + kSize);
      const Block v2 = load(data + i + 2 * kSize);
      const Block v3 = load(data + i + 3 * kSize);
      feeds.add(is(v0, '\n'));
      feeds.add(is(v1, '\n'));
      feeds.add(is(v2, '\n'));
      feeds.add(is(v3, '\n'));
      if (bits(is(v0, '\r') | is(v1, '\r') | is(v2, '\r') | is(v3, '\r')) == 0) continue;
      for (size_t k = i; k < i + kRound; k += kSize) {
        const Block returns = except(is(load(data + k), '\r'), is(load(data + k + 1), '\n'));
        bare += static_cast<size_t>(std::popcount(bits(returns)));
      }
    }
    ends.feeds += feeds.total();
    ends.bareReturns += bare;
  }
#endif
  for (; i < end; ++i) {
    if (data[i] == '\n')
      ++ends.feeds;
    else if (data[i] == '\r' && (i + 1 == end || data[i + 1] != '\n'))
      ++ends.bareReturns;
  }
  return ends;
}

}  // namespace scan
