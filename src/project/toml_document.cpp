// TOML through toml++, built into this file alone (header-only, without exceptions): its
// tables, arrays and values become a DataNode tree.
#define TOML_HEADER_ONLY 1
// With exceptions off, `toml::parse` returns a `parse_result` that is tested with `operator bool`
// instead of throwing. `parseToml` relies on this. These macros must come before the include.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "project/data_tree.h"

namespace {

void placeOf(const toml::node& node, DataNode& into) {
  into.line = node.source().begin.line;
  into.column = node.source().begin.column;
}

// Booleans, integers and floats all become Text: true gives "true", 3 gives "3", and 1.5 gives
// "1.500000" through `std::to_string`. Any other kind keeps the DataNode defaults with only its
// place set. A member's key is set after its recursive conversion, because `convert` builds a
// fresh node.
DataNode convert(const toml::node& node) {
  DataNode result;
  placeOf(node, result);
  if (const toml::table* table = node.as_table()) {
    result.kind = DataNode::Kind::Map;
    for (const auto& [key, value] : *table) {
      result.members.push_back(convert(value));
      result.members.back().key = key.str();
    }
  } else if (const toml::array* array = node.as_array()) {
    result.kind = DataNode::Kind::List;
    for (const toml::node& item : *array) result.items.push_back(convert(item));
  } else if (const auto* text = node.as_string()) {
    result.kind = DataNode::Kind::Text;
    result.text = text->get();
  } else if (const auto* flag = node.as_boolean()) {
    result.kind = DataNode::Kind::Text;
    result.text = flag->get() ? "true" : "false";
  } else if (const auto* integer = node.as_integer()) {
    result.kind = DataNode::Kind::Text;
    result.text = std::to_string(integer->get());
  } else if (const auto* real = node.as_floating_point()) {
    result.kind = DataNode::Kind::Text;
    result.text = std::to_string(real->get());
  }
  return result;
}

}  // namespace

bool parseToml(const DescriptionText& file, DataNode& root, std::vector<ProjectMessage>& messages) {
  toml::parse_result parsed = toml::parse(file.text(), file.path());
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    // The message is placed at the start of the span toml++ reports for the error.
    messages.push_back(file.messageAt(true, error.source().begin.line, error.source().begin.column,
                                      std::string(error.description())));
    return false;
  }
  root = convert(parsed.table());
  root.line = 1;
  root.column = 1;
  return true;
}
