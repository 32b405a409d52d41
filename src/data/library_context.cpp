// Rewrites `work.` in a context clause to the unit's own library.
#include "data/library_context.h"
#include "pinforge/ascii.h"

namespace {

// True only when `line` opens with `word` in any case and a space or tab follows it, so "useful"
// or a bare "use" never matches.
bool startsWithWord(std::string_view line, std::string_view word) {
  if (line.size() <= word.size() || !sameVhdlName(line.substr(0, word.size()), word)) return false;
  const char next = line[word.size()];
  return next == ' ' || next == '\t';
}

/// `line` with each `work.` that begins a selected name replaced by `library.`.
std::string rewriteLine(std::string_view line, std::string_view library) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    // A `work` inside a longer word, such as "mywork.pkg", is not at a boundary and is left as it
    // stands.
    const bool boundary = i == 0 || !isAsciiWordChar(line[i - 1]);
    // More than five characters left means at least one follows `work.`; with library "lib", "use
    // work.pkg.all;" becomes "use lib.pkg.all;", and the dot is copied on the next pass because
    // only four characters are skipped.
    if (boundary && line.size() - i > 5 && sameVhdlName(line.substr(i, 4), "work") &&
        line[i + 4] == '.') {
      out += library;
      i += 4;
      continue;
    }
    out += line[i++];
  }
  return out;
}

}  // namespace

bool sameVhdlName(std::string_view a, std::string_view b) { return equalsIgnoringCase(a, b); }

std::string contextForLibrary(std::string_view context, std::string_view library) {
  if (library.empty() || sameVhdlName(library, "work")) return std::string(context);
  std::string out = "library ";
  out += library;
  out += ';';
  std::string_view rest = context;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a newline is still copied, and a trailing newline adds no empty line.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    out += '\n';
    if (startsWithWord(line, "use") || startsWithWord(line, "context"))
      out += rewriteLine(line, library);
    else
      out += line;
  }
  return out;
}
