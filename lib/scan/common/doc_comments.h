// Documentation comments of one design unit, found in its source text on request: the unit's
// description, and for each generic/parameter and port its description and the section
// heading it falls under. The readers only report where the unit and its declarations are;
// this module reads the comments around those lines, so that reading a design costs nothing
// more unless a template asks for them. The rules are in docs/templates.md ("Doc comments").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scan {

class SourceBuffer;

enum class CommentSyntax { Vhdl, Verilog };

/// What the comments say about one generic or port.
struct DeclarationDoc {
  /// Comment text, markers and common indentation removed, lines joined by '\n'.
  std::string description;
  /// The section heading the declaration falls under; empty before the first one.
  std::string section;
};

/// What the comments say about one unit.
struct UnitDocs {
  std::string description;
  /// In the order of the lines given.
  std::vector<DeclarationDoc> generics;
  std::vector<DeclarationDoc> ports;
};

/// Reads the comments of the unit whose entity/module keyword is at byte `unitOffset` of
/// `source`; `genericLines` and `portLines` are the 1-based lines of its declarations, in
/// declaration order (as ScanGeneric::sourceLine and ScanPort::sourceLine give them; lines
/// end at '\n'). Reads the text from the unit's comment block to the last declaration only,
/// and counts the lines before it with the source's cursor, so documenting the units of a
/// file in order reads the file once.
UnitDocs findDocComments(const SourceBuffer& source, CommentSyntax syntax, size_t unitOffset,
                         const std::vector<int>& genericLines, const std::vector<int>& portLines);

}  // namespace scan
