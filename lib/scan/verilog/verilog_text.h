// Declared types and default expressions are reported as the designer wrote them: the source
// text between two tokens, with comments dropped and each run of white space one blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/verilog/verilog_token.h"

namespace scan::verilog {

/// `text` without comments, each run of white space reduced to one blank and no blank at
/// either end. String literals are kept byte for byte, and so is the blank that ends an
/// escaped identifier inside the text.
std::string normalizedText(std::string_view text);

/// A stretch of a file the preprocessor consumed without handing on its text: a conditional
/// directive, or a branch not taken.
struct HiddenText {
  const SourceBuffer* source = nullptr;
  size_t begin = 0;
  size_t end = 0;
};

/// The source text from `first` up to (not including) `after`, normalised, with every
/// `hidden` stretch inside it dropped. Empty when the two do not lie in order in one file, as
/// when one macro use produced both.
std::string writtenBetween(const Token& first, const Token& after,
                           const std::vector<HiddenText>& hidden = {});

}  // namespace scan::verilog
