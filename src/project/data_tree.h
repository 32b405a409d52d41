// A parsed TOML, YAML or JSON file as the readers of project descriptions walk it: maps, lists
// and texts with the place each was written. The parsers are well-kept libraries; this tree
// keeps their types out of the readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "project/project_source.h"
#include "project/project_text.h"

struct DataNode {
  enum class Kind { Null, Text, List, Map };
  Kind kind = Kind::Null;
  /// A scalar as text: a string without its quotes, a number or boolean as written.
  std::string text;
  std::vector<DataNode> items;
  /// A map's members in the order of the file, each with its key.
  std::vector<DataNode> members;
  /// The key of a map's member; empty for any other node.
  std::string key;
  /// 1-based place of the value; 0 when the parser tells none.
  size_t line = 0;
  size_t column = 0;

  /// The map member named `name`, or null (also for a node that is no map).
  const DataNode* member(std::string_view name) const;
  /// True for a scalar that says yes: true, True, TRUE, yes, on (YAML's booleans).
  bool isTrue() const;
};

/// Parses `file` as TOML into `root`. False, with the parser's message placed in the file,
/// when it is no valid TOML.
bool parseToml(const DescriptionText& file, DataNode& root, std::vector<ProjectMessage>& messages);

/// Parses `file` as YAML (JSON is YAML too) into `root`. False, with the parser's message
/// placed in the file, when it is no valid YAML, and on a build without a YAML parser.
bool parseYaml(const DescriptionText& file, DataNode& root, std::vector<ProjectMessage>& messages);
