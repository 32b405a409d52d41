// The one wildcard matcher of the program, shared by the template conditions and project runs.
#include "engine/glob_match.h"

#include "pinforge/ascii.h"

namespace {

bool sameChar(char a, char b, bool foldCase) {
  if (!foldCase) return a == b;
  return asciiLower(a) == asciiLower(b);
}

}  // namespace

// Backtracks only to the last "*": a later "*" can take over whatever an earlier one would
// have had to give up, so trying the earlier one again never finds a match the later misses.
bool globMatches(std::string_view name, std::string_view pattern, bool foldCase) {
  size_t n = 0;
  size_t p = 0;
  size_t star = std::string_view::npos;
  size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || sameChar(pattern[p], name[n], foldCase))) {
      ++n;
      ++p;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
