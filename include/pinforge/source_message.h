// The one printed form of a message about a place in a text file, shared by the design-file
// readers and the readers of project descriptions (filelists, library maps, EDAM files).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// A message about `file`, gcc style: "<file>:<line>:<column>: error: <text>", then
/// `lineText` (the whole source line) and a caret under the column, each line indented by two
/// blanks; "<file>: error: <text>" alone when `line` is 0. `warning` replaces `error` when
/// `error` is false. Bytes a terminal would act on print as '?', and a long source line is
/// shown only around the caret, so the message stays on a screen whatever the file holds.
std::string formatSourceMessage(bool error, std::string_view file, size_t line, size_t column,
                                std::string_view lineText, std::string_view text);
