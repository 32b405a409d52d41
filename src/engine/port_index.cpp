// One hash table per case rule, filled the first time that rule is asked for.
#include "engine/port_index.h"

namespace {

// Lowers only ASCII A-Z and leaves every other byte as it is, so "Clk_A" gives "clk_a".
std::string folded(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// Outlives every call, so named() can return a reference even when no port matches.
const std::vector<PortRecord*> kNoPorts;

}  // namespace

void PortIndex::build(Table& table, bool foldCase) {
  for (PortRecord& port : m_Data)
    table[foldCase ? folded(port.m_Name) : port.m_Name].push_back(&port);
}

const std::vector<PortRecord*>& PortIndex::named(std::string_view name, bool foldCase) {
  Table& table = foldCase ? m_Folded : m_Exact;
  bool& built = foldCase ? m_FoldedBuilt : m_ExactBuilt;
  // Each table is filled at most once, so ports added later are never seen.
  if (!built) {
    build(table, foldCase);
    built = true;
  }
  // The key is folded the same way build() folded the names, so both sides compare alike.
  const auto found = table.find(foldCase ? folded(name) : std::string(name));
  return found != table.end() ? found->second : kNoPorts;
}
