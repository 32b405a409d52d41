// Wildcard patterns over names, as the template conditions and the -module pattern of a
// project run take them: "*" matches any run of characters, "?" exactly one.
#pragma once

#include <string_view>

/// True when `pattern` matches all of `name`; with `foldCase` ASCII letters match either case.
/// The cost is at most the name's length times the pattern's, whatever the pattern.
bool globMatches(std::string_view name, std::string_view pattern, bool foldCase);
