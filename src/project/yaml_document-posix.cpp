// YAML (and JSON) through yaml-cpp: its nodes become a DataNode tree. yaml-cpp tells a
// syntax error only by throwing, so this file holds the one catch of the program, around the
// parse; the tree is then walked without calls that throw.
#include <yaml-cpp/yaml.h>

#include "project/data_tree.h"

namespace {

/// Deeper nesting than any description needs; the walk below stops there instead of
/// exhausting the stack.
constexpr int kMaxDepth = 200;
/// More nodes than any description holds. Aliases share nodes, so a small file can name
/// billions of them; the walk stops here instead of copying them all.
constexpr size_t kMaxNodes = size_t{1} << 22;

/// False when the tree is deeper or larger than the limits above.
bool convert(const YAML::Node& node, DataNode& into, int depth, size_t& nodes) {
  const YAML::Mark mark = node.Mark();
  into.line = mark.line >= 0 ? static_cast<size_t>(mark.line) + 1 : 0;
  into.column = mark.column >= 0 ? static_cast<size_t>(mark.column) + 1 : 0;
  if (depth > kMaxDepth || ++nodes > kMaxNodes) return false;
  switch (node.Type()) {
    case YAML::NodeType::Scalar:
      into.kind = DataNode::Kind::Text;
      into.text = node.Scalar();
      return true;
    case YAML::NodeType::Sequence:
      into.kind = DataNode::Kind::List;
      for (const YAML::Node& item : node) {
        into.items.emplace_back();
        if (!convert(item, into.items.back(), depth + 1, nodes)) return false;
      }
      return true;
    case YAML::NodeType::Map:
      into.kind = DataNode::Kind::Map;
      for (const auto& member : node) {
        into.members.emplace_back();
        DataNode& value = into.members.back();
        if (member.first.IsScalar()) value.key = member.first.Scalar();
        if (!convert(member.second, value, depth + 1, nodes)) return false;
      }
      return true;
    case YAML::NodeType::Null:
    case YAML::NodeType::Undefined:
      break;
  }
  return true;
}

}  // namespace

bool parseYaml(const DescriptionText& file, DataNode& root, std::vector<ProjectMessage>& messages) {
  YAML::Node document;
  try {
    document = YAML::Load(file.text());
  } catch (const YAML::Exception& error) {
    messages.push_back(file.messageAt(true, static_cast<size_t>(error.mark.line + 1),
                                      static_cast<size_t>(error.mark.column + 1), error.msg));
    return false;
  }
  size_t nodes = 0;
  if (!convert(document, root, 0, nodes)) {
    messages.push_back({true,
                        file.path(),
                        0,
                        0,
                        {},
                        "the document is nested too deeply or holds too many values"});
    return false;
  }
  return true;
}
