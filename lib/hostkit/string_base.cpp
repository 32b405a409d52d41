// The string helper: formatting, comparison with or without ASCII case, replacement and ASCII
// case conversion. Every operation is length-aware, so texts may hold NUL bytes.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "pinforge/ascii.h"
#include "pinforge/hostkit.h"

namespace {

// Returns unsigned char so that compareBytes subtracts byte values from 0 to 255: 0xE9 minus 'a'
// (97) gives 136, so bytes above 0x7F sort after ASCII.
unsigned char fold(char c, bool ignoreCase) {
  return static_cast<unsigned char>(ignoreCase ? asciiLower(c) : c);
}

// Bytes compare as unsigned values, like strcmp; a proper prefix sorts first.
int compareBytes(std::string_view a, std::string_view b, bool ignoreCase) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const int difference = fold(a[i], ignoreCase) - fold(b[i], ignoreCase);
    if (difference != 0) return difference;
  }
  // With all common bytes equal, the shorter text is a prefix of the other: "ab" against "abc"
  // compares two bytes, then returns -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool matchesAt(std::string_view text, size_t position, std::string_view pattern, bool ignoreCase) {
  return compareBytes(text.substr(position, pattern.size()), pattern, ignoreCase) == 0;
}

}  // namespace

namespace Host {

void StringBase::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf consumes the argument list, so a copy measures the length and the original is kept
  // for the second call.
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  // A negative length means formatting failed; the text is then left empty.
  if (length < 0) {
    m_Text.clear();
  } else {
    // One byte more for the NUL that vsnprintf writes, removed after: 42 with "%d" measures 2,
    // fills "42\0" and leaves "42".
    m_Text.assign(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(m_Text.data(), m_Text.size(), format, arguments);
    m_Text.pop_back();
  }
  va_end(arguments);
}

int StringBase::Compare(std::string_view other, int mode) const {
  return compareBytes(m_Text, other, mode == 1);
}

int StringBase::Replace(std::string_view from, std::string_view to, int mode) {
  // An empty pattern would match at every position without advancing, so it replaces nothing.
  if (from.empty()) return 0;
  const bool ignoreCase = mode == 1;
  std::string result;
  int replacements = 0;
  size_t position = 0;
  while (position < m_Text.size()) {
    // Matches are taken left to right without overlap: "aaa" with "aa" replaced by "b" becomes
    // "ba", one replacement.
    if (position + from.size() <= m_Text.size() && matchesAt(m_Text, position, from, ignoreCase)) {
      result.append(to);
      position += from.size();
      ++replacements;
    } else {
      result.push_back(m_Text[position]);
      ++position;
    }
  }
  if (replacements > 0) m_Text = std::move(result);
  return replacements;
}

void StringBase::MakeUpper() {
  for (char& c : m_Text) c = asciiUpper(c);
}

void StringBase::MakeLower() {
  for (char& c : m_Text) c = asciiLower(c);
}

}  // namespace Host
