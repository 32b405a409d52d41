// Doc comments: each line from the unit's comment block to its last declaration is sorted into
// blank, comment-only or code (with the comment it may carry), then comment blocks are given
// to the unit, to the declaration they stand before, or made section headings.
#include "scan/common/doc_comments.h"

#include <algorithm>
#include <limits>
#include <map>

#include "scan/common/source_buffer.h"

namespace scan {
namespace {

// Doc: `--!`, `//!`, `///`, `/**`, `/*!`. Back: the same with `<`, documenting what is before.
enum class Marker { Plain, Doc, Back };

struct Line {
  enum Kind { Blank, Comment, Code } kind = Blank;
  Marker marker = Marker::Plain;
  /// The comment-only line's text, or a code line's trailing comment, markers removed.
  std::string comment;
  bool hasComment = false;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Reads lines one by one from a point outside any comment, keeping the state of a block comment
// from line to line.
class LineReader {
 public:
  LineReader(std::string_view text, size_t from, CommentSyntax syntax)
      : m_Text(text), m_At(from), m_Syntax(syntax) {}

  bool atEnd() const { return m_At >= m_Text.size(); }

  Line next() {
    const size_t stop = std::min(m_Text.find('\n', m_At), m_Text.size());
    const std::string_view line = m_Text.substr(m_At, stop - m_At);
    m_At = stop + 1;
    Line out;
    bool code = false;
    size_t i = 0;
    if (m_InBlock) i = continueBlock(line, 0, out, true);
    while (i < line.size()) {
      const char c = line[i];
      const std::string_view rest = line.substr(i);
      if (isSpace(c)) {
        ++i;
      } else if (m_Syntax == CommentSyntax::Vhdl && startsWith(rest, "--")) {
        addComment(out, lineComment(rest.substr(2), "--"));
        break;
      } else if (m_Syntax == CommentSyntax::Verilog && startsWith(rest, "//")) {
        addComment(out, lineComment(rest.substr(2), "//"));
        break;
      } else if (m_Syntax == CommentSyntax::Verilog && startsWith(rest, "/*")) {
        m_InBlock = true;
        i = continueBlock(line, i + 2, out, false);
      } else {
        code = true;
        i = skipToken(line, i);
      }
    }
    out.kind = code ? Line::Code : out.hasComment ? Line::Comment : Line::Blank;
    return out;
  }

 private:
  struct Piece {
    Marker marker;
    std::string_view text;
  };

  static void addComment(Line& line, Piece piece) {
    if (!line.hasComment) line.marker = piece.marker;
    if (line.hasComment && !piece.text.empty()) line.comment += ' ';
    line.comment += piece.text;
    line.hasComment = true;
  }

  // After `--` or `//`: `!<` (and `/<`) document what is before, `!` (and `/`) mark a doc
  // comment, further marker characters are decoration.
  static Piece lineComment(std::string_view text, std::string_view marker) {
    const char extra = marker[0];
    if (startsWith(text, "!<") || (extra == '/' && startsWith(text, "/<")))
      return {Marker::Back, text.substr(2)};
    Marker kind = Marker::Plain;
    if (!text.empty() && (text[0] == '!' || (extra == '/' && text[0] == '/'))) {
      kind = Marker::Doc;
      text.remove_prefix(1);
    }
    while (!text.empty() && text[0] == extra) text.remove_prefix(1);
    // `--#` and `--##` (the Symbolator convention) are markers when a blank follows them.
    const size_t hashes = text.find_first_not_of('#');
    if (hashes != 0 && (hashes == std::string_view::npos || isSpace(text[hashes])))
      text.remove_prefix(std::min(hashes, text.size()));
    // A rule of marker characters (`////////`) marks nothing.
    return {text.empty() ? Marker::Plain : kind, text};
  }

  // Text of a block comment from `i` to its end or the line's end; returns where code goes on.
  size_t continueBlock(std::string_view line, size_t i, Line& out, bool continued) {
    std::string_view body = line.substr(i);
    Marker kind = Marker::Plain;
    if (continued) {
      // A leading `*` on the lines of a block is decoration.
      const std::string_view lead = trimmed(body);
      if (startsWith(lead, "*") && !startsWith(lead, "*/")) body = lead.substr(1);
    } else if (startsWith(body, "*<") || startsWith(body, "!<")) {
      kind = Marker::Back;
      body.remove_prefix(2);
    } else if ((startsWith(body, "*") && !startsWith(body, "*/")) || startsWith(body, "!")) {
      kind = Marker::Doc;
      body.remove_prefix(1);
    }
    const size_t close = body.find("*/");
    const size_t next = close == std::string_view::npos
                            ? line.size()
                            : static_cast<size_t>(body.data() - line.data()) + close + 2;
    if (close != std::string_view::npos) {
      m_InBlock = false;
      body = body.substr(0, close);
    }
    addComment(out, {kind, body});
    return next;
  }

  // The end of the code token at `i`: a string, a character literal or an escaped or extended
  // identifier is one token, so comment markers inside them are not comments.
  size_t skipToken(std::string_view line, size_t i) const {
    const char c = line[i];
    if (c == '"') {
      for (size_t j = i + 1; j < line.size(); ++j) {
        if (line[j] == '\\' && m_Syntax == CommentSyntax::Verilog) {
          ++j;
        } else if (line[j] == '"') {
          return j + 1;
        }
      }
      return line.size();
    }
    if (c == '\\') {
      if (m_Syntax == CommentSyntax::Vhdl)
        return std::min(line.find('\\', i + 1), line.size() - 1) + 1;
      size_t j = i + 1;
      while (j < line.size() && !isSpace(line[j])) ++j;
      return j;
    }
    if (c == '\'' && m_Syntax == CommentSyntax::Vhdl && i + 2 < line.size() && line[i + 2] == '\'')
      return i + 3;
    return i + 1;
  }

  std::string_view m_Text;
  size_t m_At;
  CommentSyntax m_Syntax;
  bool m_InBlock = false;
};

// A block's lines as one text: trailing blanks, decoration-only lines at either end and the
// indentation all lines share are removed.
std::string blockText(const std::vector<std::string_view>& lines) {
  std::vector<std::string_view> kept;
  for (std::string_view line : lines) {
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
    const bool decoration = line.find_first_not_of(" \t-=*/#~_+") == std::string_view::npos;
    kept.push_back(decoration ? std::string_view() : line);
  }
  while (!kept.empty() && kept.back().empty()) kept.pop_back();
  size_t first = 0;
  while (first < kept.size() && kept[first].empty()) ++first;
  size_t indent = std::string_view::npos;
  for (size_t i = first; i < kept.size(); ++i)
    if (!kept[i].empty()) indent = std::min(indent, kept[i].find_first_not_of(" \t"));
  std::string text;
  for (size_t i = first; i < kept.size(); ++i) {
    if (i > first) text += '\n';
    if (!kept[i].empty()) text += kept[i].substr(indent);
  }
  return text;
}

void appendParagraph(std::string& to, const std::string& text) {
  if (text.empty()) return;
  if (!to.empty()) to += '\n';
  to += text;
}

// The start of the line before the one starting at `lineStart` (which is not 0).
size_t previousLineStart(std::string_view text, size_t lineStart) {
  const size_t newline = lineStart - 1;
  if (newline == 0) return 0;
  const size_t before = text.rfind('\n', newline - 1);
  return before == std::string_view::npos ? 0 : before + 1;
}

// The first line of the comment block that ends right above `lineStart`, found by walking
// back; `lineStart` itself when there is none.
size_t blockStartAbove(std::string_view text, size_t lineStart, CommentSyntax syntax) {
  size_t start = lineStart;
  while (start > 0) {
    const size_t from = previousLineStart(text, start);
    const std::string_view line = trimmed(text.substr(from, start - 1 - from));
    if (startsWith(line, syntax == CommentSyntax::Vhdl ? "--" : "//")) {
      start = from;
      continue;
    }
    if (syntax == CommentSyntax::Verilog && line.size() >= 2 &&
        line.substr(line.size() - 2) == "*/") {
      const size_t open = text.rfind("/*", start - 1);
      if (open == std::string_view::npos) break;
      const size_t newline = open == 0 ? std::string_view::npos : text.rfind('\n', open - 1);
      const size_t openLine = newline == std::string_view::npos ? 0 : newline + 1;
      if (!trimmed(text.substr(openLine, open - openLine)).empty()) break;
      start = openLine;
      continue;
    }
    break;
  }
  return start;
}

int newlinesIn(std::string_view text, size_t from, size_t to) {
  return static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                     text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
}

}  // namespace

UnitDocs findDocComments(const SourceBuffer& source, CommentSyntax syntax, size_t unitOffset,
                         const std::vector<int>& genericLines, const std::vector<int>& portLines) {
  const std::string_view text = source.text();
  UnitDocs docs;
  docs.generics.resize(genericLines.size());
  docs.ports.resize(portLines.size());
  unitOffset = std::min(unitOffset, text.size());
  const size_t unitStart = unitOffset == 0 ? 0 : text.rfind('\n', unitOffset - 1) + 1;
  const int unitLine = static_cast<int>(
      std::min<size_t>(1 + source.lineFeedsBefore(unitStart), std::numeric_limits<int>::max()));
  const size_t regionStart = blockStartAbove(text, unitStart, syntax);
  const int firstLine = unitLine - newlinesIn(text, regionStart, unitStart);

  // Which declaration each line holds: the index into generics (>= 0) or ports (< 0).
  std::map<int, std::vector<int>> declared;
  int lastLine = unitLine;
  for (size_t i = 0; i < genericLines.size(); ++i) {
    declared[genericLines[i]].push_back(static_cast<int>(i));
    lastLine = std::max(lastLine, genericLines[i]);
  }
  for (size_t i = 0; i < portLines.size(); ++i) {
    declared[portLines[i]].push_back(-1 - static_cast<int>(i));
    lastLine = std::max(lastLine, portLines[i]);
  }

  // Lines firstLine.. ; a line after the last declaration may still document it (`--!<`).
  std::vector<Line> lines;
  LineReader reader(text, regionStart, syntax);
  for (int number = firstLine; !reader.atEnd(); ++number) {
    Line line = reader.next();
    const bool after = number > lastLine + 1;
    if (after && !(line.kind == Line::Comment && line.marker == Marker::Back)) break;
    lines.push_back(std::move(line));
  }
  auto at = [&](int number) -> const Line* {
    const int index = number - firstLine;
    return index >= 0 && index < static_cast<int>(lines.size()) ? &lines[static_cast<size_t>(index)]
                                                                : nullptr;
  };
  auto isDeclaration = [&](int number) { return declared.count(number) != 0; };
  auto describe = [&](int number) -> std::vector<DeclarationDoc*> {
    std::vector<DeclarationDoc*> out;
    for (int index : declared[number])
      out.push_back(index >= 0 ? &docs.generics[static_cast<size_t>(index)]
                               : &docs.ports[static_cast<size_t>(-1 - index)]);
    return out;
  };

  // The unit's own block: above it, else a trailing comment on its line, else the block that
  // opens its header when code other than a declaration follows it (`port (`, `#(`).
  std::vector<std::string_view> above;
  for (int number = firstLine; number < unitLine; ++number) above.push_back(at(number)->comment);
  docs.description = blockText(above);
  const Line* unit = at(unitLine);
  if (docs.description.empty() && unit && unit->hasComment && !isDeclaration(unitLine))
    docs.description = blockText({unit->comment});

  std::map<int, std::string> headings;  // by the line after the heading
  bool unitBlockOpen = docs.description.empty();
  for (int number = unitLine; at(number) != nullptr;) {
    const Line& line = *at(number);
    if (line.kind == Line::Code && isDeclaration(number)) {
      for (DeclarationDoc* doc : describe(number))
        if (line.hasComment) appendParagraph(doc->description, blockText({line.comment}));
      // `--!<` lines below it document it too.
      int below = number + 1;
      std::vector<std::string_view> back;
      for (; at(below) && at(below)->kind == Line::Comment && at(below)->marker == Marker::Back;
           ++below)
        back.push_back(at(below)->comment);
      for (DeclarationDoc* doc : describe(number))
        appendParagraph(doc->description, blockText(back));
      unitBlockOpen = false;
      number = below;
      continue;
    }
    if (line.kind != Line::Comment) {
      ++number;
      continue;
    }
    std::vector<std::string_view> block;
    bool marked = false;
    const int start = number;
    for (; at(number) && at(number)->kind == Line::Comment; ++number) {
      block.push_back(at(number)->comment);
      marked = marked || at(number)->marker == Marker::Doc;
    }
    const std::string blockString = blockText(block);
    const Line* next = at(number);
    const bool beforeDeclaration = next && next->kind == Line::Code && isDeclaration(number);
    if (unitBlockOpen && start == unitLine + 1 && next && next->kind == Line::Code &&
        !beforeDeclaration) {
      docs.description = blockString;
    } else if (beforeDeclaration && (marked || (!next->hasComment && !isDeclaration(number + 1)))) {
      for (DeclarationDoc* doc : describe(number)) appendParagraph(doc->description, blockString);
    } else if (!blockString.empty()) {
      headings[number] = blockString;
    }
    unitBlockOpen = false;
  }

  // A heading holds for the declarations below it, until the next heading or until the
  // declarations change from generics to ports.
  std::string section;
  bool sectionForPorts = false;
  auto heading = headings.begin();
  for (const auto& [number, indices] : declared) {
    const bool ports = indices.front() < 0;
    bool fresh = false;
    for (; heading != headings.end() && heading->first <= number; ++heading) {
      section = heading->second;
      fresh = true;
    }
    if (!fresh && ports != sectionForPorts) section.clear();
    sectionForPorts = ports;
    for (DeclarationDoc* doc : describe(number)) doc->section = section;
  }
  return docs;
}

}  // namespace scan
