// File-name patterns as library maps write them: "*" and "?" within one name, "[a-z]" and
// "[!x]" sets, "**" for any number of folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// True when `name` (one path component) matches `pattern` (one component, no "**").
bool matchesNamePattern(std::string_view name, std::string_view pattern);

/// True when `path` holds a pattern character ('*', '?' or '[').
bool isFilePattern(std::string_view path);

/// The regular files `pattern` names, each folder's entries in name order. Folders reached
/// through a symbolic link are not walked by "**", so a link loop cannot run forever.
std::vector<std::string> expandFilePattern(const std::string& pattern);
