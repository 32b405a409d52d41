// Runs one template through a processor over an in-memory design and captures what it wrote,
// and the table every template suite fills: one row per template, its whole output and either a
// clean finish or the exact message with its line; and the loader of the case files that hold
// most rows (template_language_cases.txt, design_words_cases.txt).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/forge.h"
#include "support/case_file.h"
#include "support/design_data.h"
#include "support/scratch_dir.h"

namespace handlers_test {

using pinforge_test::build;
using pinforge_test::Design;
using pinforge_test::Port;

struct Run {
  std::string output;
  uint32_t status = 0;
  std::string message;
  bool completed = false;
  std::string trace;
  std::vector<std::string> warnings;
};

/// A temporary file holding `text`, positioned at its start. The caller closes it.
inline std::FILE* fileWith(std::string_view text) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

/// Expands `templateText` (named t.tmpl) over `design` with a fresh processor, after
/// `prepare` has added to the design data what a brace list cannot say.
inline Run runOn(std::string_view templateText, const Design& design, bool traced = false,
                 const std::function<void(StbDataList&)>& prepare = nullptr) {
  const std::unique_ptr<StbDataList> data = build(design);
  if (prepare) prepare(*data);
  std::FILE* in = fileWith(templateText);
  std::FILE* out = std::tmpfile();
  std::FILE* debug = traced ? std::tmpfile() : nullptr;
  Run run;
  {
    Forge forge(out, in, debug, data.get());
    forge.setTemplateName("t.tmpl");
    run.completed = forge.processTemplate();
    run.status = forge.getResult(run.message);
    run.warnings = forge.warnings();
  }
  run.output = pinforge_test::readBack(out);
  if (debug != nullptr) {
    run.trace = pinforge_test::readBack(debug);
    std::fclose(debug);
  }
  std::fclose(out);
  std::fclose(in);
  return run;
}

/// The message recorded for a template error on `line`.
inline std::string errorAt(int line, std::string_view text) {
  return "Error - Syntax error in template file line " + std::to_string(line) + "\n" +
         std::string(text) + "\n";
}

inline const std::string kNoError = "No errors or warnings";

/// "x" inside `depth` nested blocks: `outermost`, @IFHAS PORT=*@ blocks, then `innermost`.
inline std::string nested(int depth, const std::string& innermost = "@IFHAS PORT=*@",
                          const std::string& outermost = "@IFHAS PORT=*@") {
  std::string text = outermost;
  for (int i = 2; i < depth; ++i) text += "@IFHAS PORT=*@";
  text += innermost + "x";
  for (int i = 0; i < depth; ++i) text += "@ENDIF@";
  return text;
}

inline const std::string kDepth =
    errorAt(1, "Maximum number of nested @IFHAS or @IFNHAS directives exceeded.");

struct Row {
  std::string label;
  Design design;
  std::string templateText;
  std::string output;
  std::string message = {};  // empty: the run finishes without error
  std::string warning = {};  // the one warning the run gives; empty: none
  std::string trace = {};    // the whole trace a traced run writes; empty: the run is not traced
};

class TemplateTest : public ::testing::TestWithParam<Row> {};

inline std::string rowName(const ::testing::TestParamInfo<Row>& param) { return param.param.label; }

/// Names a row in failure reports instead of dumping its bytes.
inline void PrintTo(const Row& row, std::ostream* out) { *out << row.label; }

/// The ports of `list`, "I a, O d[1:0]": a direction letter and a name with a bus's bounds.
inline bool parsePorts(const std::string& list, std::vector<Port>& ports) {
  for (size_t at = 0, end = 0; at < list.size(); at = end + 2) {
    end = std::min(list.find(", ", at), list.size());
    const std::string item = list.substr(at, end - at);
    const size_t open = std::min(item.find('['), item.size());
    if (item.size() < 3 || std::string_view("IOBN").find(item[0]) == std::string::npos ||
        item[1] != ' ')
      return false;
    Port& port = ports.emplace_back(Port{item.substr(2, open - 2), -1, -1, item[0]});
    if (open == item.size()) continue;
    const char* const last = item.data() + item.size() - 1;
    const auto left = std::from_chars(item.data() + open + 1, last, port.left);
    if (left.ec != std::errc() || left.ptr == last || *left.ptr != ':' || *last != ']')
      return false;
    const auto right = std::from_chars(left.ptr + 1, last, port.right);
    if (right.ec != std::errc() || right.ptr != last) return false;
  }
  return true;
}

/// The rows of `name` in tests/engine, a file whose first lines describe its format, over plain
/// ports or `designs` by name. A file or line that cannot be read gives a row that fails.
inline std::vector<Row> rowsFromFile(const std::string& name,
                                     const std::map<std::string, Design>& designs = {}) {
  std::vector<Row> rows = pinforge_test::casesOf<Row>(
      "tests/engine/" + name, &Row::output,
      [&designs](Row& row, const std::string& directive, std::string* into) -> std::string* {
        const std::string word = directive.substr(0, directive.find(' '));
        const std::string value = directive.substr(std::min(word.size() + 1, directive.size()));
        if (directive.empty()) return &row.templateText;
        if (directive == "output") return &row.output;
        if (directive == "message") return &row.message;
        if (directive == "trace") return &row.trace;
        if (word == "warning") {
          row.warning = value;
        } else if (word == "design" && designs.count(value) != 0) {
          row.design = designs.at(value);
        } else if (word != "note" && !(word == "ports" && parsePorts(value, row.design.ports))) {
          return nullptr;
        }
        return into;
      });
  if (rows.empty()) rows.push_back({"CaseFileEmpty", {}, "", name + " holds no case"});
  return rows;
}

}  // namespace handlers_test
