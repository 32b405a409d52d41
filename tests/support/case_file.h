// The case files of the table-driven suites: plain text in, expected text out, so a case reads
// like the input and output it is about. The layout is shared; what each section means is the
// suite's (each file says so in the paragraph it opens with).
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace pinforge_test {

/// One part of a case: the text below a "--- <directive>" line (the first part, before any
/// such line, has an empty directive). Each text line ends in a line break unless the line
/// "\ No newline at end of file" follows it.
struct CaseSection {
  std::string directive;
  std::string text;
  size_t line = 0;  ///< of the directive, for messages
};

/// One case: "=== <label>" and the sections up to the next case.
struct CaseBlock {
  std::string label;
  size_t line = 0;  ///< of the label, for messages
  std::vector<CaseSection> sections;
};

/// The path of `relative` in the source tree.
inline std::string sourcePath(const std::string& relative) {
  const char* root = std::getenv("PINFORGE_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + relative;
}

/// Names a parameterised test after its parameter's `label`.
struct CaseLabel {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& test) const {
    return test.param.label;
  }
};

/// The cases of the file at `relative` in the source tree; the lines before the first label
/// describe the format and are skipped. False when the file cannot be read.
inline bool readCaseFile(const std::string& relative, std::vector<CaseBlock>& cases) {
  std::string data;
  if (!readFile(sourcePath(relative), data)) return false;
  for (size_t at = 0, end = 0, number = 1; at < data.size(); at = end + 1, ++number) {
    end = std::min(data.find('\n', at), data.size());
    const std::string line = data.substr(at, end - at);
    if (line.rfind("=== ", 0) == 0) {
      cases.push_back({line.substr(4), number, {{"", "", number}}});
    } else if (cases.empty()) {
      continue;
    } else if (line.rfind("--- ", 0) == 0) {
      cases.back().sections.push_back({line.substr(4), "", number});
    } else if (line == "\\ No newline at end of file") {
      std::string& text = cases.back().sections.back().text;
      if (!text.empty()) text.pop_back();
    } else {
      cases.back().sections.back().text += line + "\n";
    }
  }
  return true;
}

/// `piece` `count` times, `separator` between: for the inputs too large for a case file.
inline std::string repeat(const std::string& piece, size_t count,
                          const std::string& separator = "") {
  std::string out;
  out.reserve((piece.size() + separator.size()) * count);
  for (size_t i = 0; i < count; ++i) out.append(i ? separator : "").append(piece);
  return out;
}

/// The cases of the case file at `relative`, one `Case` per block, its `label` set.
/// `option(c, directive, into)` reads each section's directive ("" for the text before the
/// first) and gives where the text below it goes: `into` again for an option that qualifies the
/// text, which goes on where it was; null for a directive it does not understand. Such a line,
/// and an unreadable file, add a case that fails, what went wrong in its `failure` text.
template <class Case, class Option>
std::vector<Case> casesOf(const std::string& relative, std::string Case::*failure, Option option) {
  const auto failing = [failure](const std::string& label, const std::string& what) {
    Case c{};
    c.label = label;
    c.*failure = what;
    return c;
  };
  std::vector<CaseBlock> blocks;
  if (!readCaseFile(relative, blocks)) return {failing("CaseFile", relative + " cannot be read")};
  std::vector<Case> cases;
  std::vector<Case> faults;
  for (const CaseBlock& block : blocks) {
    Case& c = cases.emplace_back();
    c.label = block.label;
    std::string* into = nullptr;
    for (const CaseSection& section : block.sections) {
      std::string* next = option(c, section.directive, into);
      if (next == nullptr)
        faults.push_back(failing("CaseFileLine" + std::to_string(section.line),
                                 "--- " + section.directive + ": not understood"));
      else
        into = next;
      if (into != nullptr) *into += section.text;
    }
  }
  cases.insert(cases.end(), faults.begin(), faults.end());
  return cases;
}

}  // namespace pinforge_test
