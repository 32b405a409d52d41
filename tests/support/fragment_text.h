// Random texts for checking a lexer's fast path against its plain one: fragments where lexing
// decides something (words that are keywords or nearly, numbers, quotes, comments, stray
// bytes) strung together, some long enough for the block skips and some shorter than a block.
// The seed is fixed, so every run checks the same texts.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace pinforge_test {

/// `count` texts of up to about `longest` bytes, each fragment followed by a blank, a line
/// feed or nothing.
inline std::vector<std::string> fragmentTexts(const std::vector<std::string>& fragments,
                                              size_t count, size_t longest) {
  std::mt19937 random(4711);
  std::vector<std::string> texts;
  for (size_t n = 0; n < count; ++n) {
    const size_t size = random() % longest;
    std::string text;
    while (text.size() < size) {
      text += fragments[random() % fragments.size()];
      const unsigned gap = random() % 4;
      if (gap == 0) text += ' ';
      if (gap == 1) text += '\n';
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace pinforge_test
