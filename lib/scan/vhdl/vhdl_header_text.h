// Source text as templates write it back: a declared type or default between two offsets the
// parser noted, and the library, use and context lines before a unit, with white space and
// comments between tokens reduced to single blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scan::vhdl {

/// The library, use and context clauses that end the region [begin, end) of `text`, after
/// the last `end` in it: one clause per line, no line end after the last.
std::string contextClauseText(std::string_view text, size_t begin, size_t end);

/// The name, as written, of the design unit whose first keyword is at `offset`.
std::string_view unitNameAt(std::string_view text, size_t offset);

/// The tokens of text[begin, end) joined by one blank wherever the source separates them;
/// `begin` is where a token starts.
std::string normalizedText(std::string_view text, size_t begin, size_t end);

}  // namespace scan::vhdl
