// Looking members up in a parsed description.
#include "project/data_tree.h"

// Scans in file order, so with a repeated key the first member wins; a node that is no map has no
// members and gives null.
const DataNode* DataNode::member(std::string_view name) const {
  for (const DataNode& value : members)
    if (value.key == name) return &value;
  return nullptr;
}

bool DataNode::isTrue() const {
  // Lists, maps and nulls are never true.
  if (kind != Kind::Text) return false;
  for (std::string_view yes : {"true", "True", "TRUE", "yes", "Yes", "YES", "on", "On", "ON"})
    if (text == yes) return true;
  return false;
}
