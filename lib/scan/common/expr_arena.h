// The store both readers keep their expression trees in: nodes live in an arena owned by the
// unit or scope that declares them and refer to each other by index, so trees of any depth are
// freed at once, without recursion, and outlive the tokens they were read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace scan {

/// A node's place in its arena.
using ExprId = int32_t;
/// No node: an absent operand, default or value.
inline constexpr ExprId kNoExpr = -1;

/// The nodes of one unit or scope. A deque, so growing never moves a node: references stay
/// valid while more expressions are read into the same arena (VHDL functions are parsed on
/// first call).
template <typename Node>
class ExprArena {
 public:
  /// Appends `node`, whose children are already in the arena, and returns its id.
  ExprId add(Node node) {
    m_Nodes.push_back(std::move(node));
    return static_cast<ExprId>(m_Nodes.size() - 1);
  }

  Node& operator[](ExprId id) { return m_Nodes[static_cast<size_t>(id)]; }
  const Node& operator[](ExprId id) const { return m_Nodes[static_cast<size_t>(id)]; }
  Node& operator[](size_t index) { return m_Nodes[index]; }
  const Node& operator[](size_t index) const { return m_Nodes[index]; }

  size_t size() const { return m_Nodes.size(); }
  /// Drops every node added after the arena held `size` nodes (their ids become invalid).
  void truncate(size_t size) { m_Nodes.resize(size); }

 private:
  std::deque<Node> m_Nodes;
};

}  // namespace scan
