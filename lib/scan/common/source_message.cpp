// Printing a message about a place in a text file: the one format every reader's messages
// take, whatever the file's bytes.
#include "pinforge/source_message.h"

#include <algorithm>

namespace {

// A source line is shown around the caret only; netlists can have multi-megabyte lines.
constexpr size_t kContextWidth = 120;

// Keeps a message on one terminal line whatever bytes the file holds.
void appendPrintable(std::string& out, std::string_view text) {
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    out.push_back(byte == '\t' || (byte >= 0x20 && byte != 0x7f) ? c : '?');
  }
}

}  // namespace

std::string formatSourceMessage(bool error, std::string_view file, size_t line, size_t column,
                                std::string_view lineText, std::string_view text) {
  std::string out(file);
  if (line != 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
  out += error ? ": error: " : ": warning: ";
  appendPrintable(out, text);
  out += '\n';
  if (line == 0) return out;
  const size_t caret = column > 0 ? column - 1 : 0;
  size_t start = caret > kContextWidth / 2 ? caret - kContextWidth / 2 : 0;
  start = std::min(start, lineText.size());
  const std::string_view shown = lineText.substr(start, kContextWidth);
  out += "  ";
  appendPrintable(out, shown);
  out += "\n  ";
  for (size_t i = start; i < caret && i - start < shown.size(); ++i)
    out += lineText[i] == '\t' ? '\t' : ' ';
  out += "^\n";
  return out;
}
