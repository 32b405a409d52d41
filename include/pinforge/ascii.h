// ASCII letter case, as the two languages and the program's own words ignore it: VHDL
// identifiers and keywords, the base letters of literals, template settings. Bytes outside A-Z
// are left alone, so extended identifiers and UTF-8 pass through unchanged, whatever the
// locale says.
#pragma once

#include <string>
#include <string_view>

/// `c` with A-Z mapped to a-z.
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

/// `c` with a-z mapped to A-Z.
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

/// True for 0-9.
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

/// True for A-Z and a-z.
constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// True for A-Z, a-z, 0-9 and `_`: the bytes of a plain identifier in either language.
constexpr bool isAsciiWordChar(char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; }

/// `text` with A-Z mapped to a-z.
inline std::string asciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

/// True when `a` and `b` are equal ignoring ASCII letter case.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}
