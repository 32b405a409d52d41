// Hints stay outside the readers: they look only at what the readers list and at the design
// files' names and first lines as the readers read them, so a reader that lists nothing simply
// gives no hint. Letters fold as ASCII, whatever the locale.
#include "run_hints.h"
#include "pinforge/ascii.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_set>
#include <utility>

namespace {

bool endsWithAny(std::string_view file, std::initializer_list<std::string_view> suffixes) {
  const std::string name = asciiLowered(file);
  return std::any_of(suffixes.begin(), suffixes.end(),
                     [&](std::string_view suffix) { return name.ends_with(suffix); });
}

/// Names are compared by this many leading bytes at most: no one mistypes a name longer than
/// that, and a megabyte-long -module must not cost a megabyte squared per unit.
constexpr size_t kComparedBytes = 256;
/// Matrix cells all comparisons of one search may fill; the names left then are not ranked.
constexpr size_t kMaxCells = size_t{64} << 20;

/// Levenshtein distance of two texts, compared without letter case, when it is at most
/// `limit`; some value above `limit` otherwise. Adds the cells it filled to `cells`.
size_t editDistance(std::string_view a, std::string_view b, size_t limit, size_t& cells) {
  // The length difference alone needs that many insertions or deletions.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    size_t best = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t change = diagonal + (asciiLower(a[i - 1]) == asciiLower(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      best = std::min(best, row[j]);
      diagonal = above;
    }
    cells += b.size();
    // Distances never shrink from one row to the next, so this one decides.
    if (best > limit) return limit + 1;
  }
  return row[b.size()];
}

/// The name of the first "entity NAME is" that begins a line in the first 64 KiB of `file`;
/// empty when there is none.
std::string declaredEntity(std::string_view file) {
  const std::string_view text = file.substr(0, 64 * 1024);
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    auto skipBlanks = [&line] {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    auto word = [&line] {
      size_t length = 0;
      while (length < line.size() && isAsciiWordChar(line[length])) ++length;
      std::string_view result = line.substr(0, length);
      line.remove_prefix(length);
      return result;
    };
    skipBlanks();
    if (asciiLowered(word()) != "entity") continue;
    skipBlanks();
    const std::string_view name = word();
    skipBlanks();
    if (!name.empty() && asciiLowered(word()) == "is") return std::string(name);
  }
  return std::string();
}

}  // namespace

bool hasVerilogExtension(std::string_view file) {
  return ScanExtractor::languageOfName(file) == ScanExtractor::Verilog;
}

std::vector<std::string> closestNames(std::string_view wanted,
                                      const std::vector<std::string>& names, size_t most) {
  if (most == 0) return {};
  wanted = wanted.substr(0, kComparedBytes);
  std::unordered_set<std::string_view> seen;
  // The closest so far as (distance, position in `names`), best first; a name only needs a
  // full comparison when it can still beat the last of them.
  std::vector<std::pair<size_t, size_t>> kept;
  size_t cells = 0;
  for (size_t index = 0; index < names.size() && cells < kMaxCells; ++index) {
    if (!seen.insert(names[index]).second) continue;
    if (kept.size() == most && kept.back().first == 0) break;
    const size_t limit = kept.size() < most ? SIZE_MAX - 1 : kept.back().first - 1;
    const size_t distance = editDistance(
        wanted, std::string_view(names[index]).substr(0, kComparedBytes), limit, cells);
    if (distance > limit) continue;
    const std::pair<size_t, size_t> entry{distance, index};
    kept.insert(std::upper_bound(kept.begin(), kept.end(), entry), entry);
    if (kept.size() > most) kept.pop_back();
  }
  std::vector<std::string> closest;
  for (const auto& [distance, index] : kept) closest.push_back(names[index]);
  return closest;
}

std::string unitNotFoundHint(std::string_view wanted, const std::vector<ScanUnitInfo>& units) {
  if (units.empty()) return std::string();
  std::vector<std::string> candidates;
  for (const ScanUnitInfo& unit : units)
    if (unit.kind == "entity" || unit.kind == "module" || unit.kind == "interface" ||
        unit.kind == "program")
      candidates.push_back(unit.name);
  std::string text = std::to_string(units.size());
  text += units.size() == 1 ? " design unit was read" : " design units were read";
  const std::vector<std::string> closest = closestNames(wanted, candidates, 5);
  if (closest.empty()) return text + ", none of them an entity or a module.";
  text += closest.size() == 1 ? "; the closest name is: " : "; the closest names are: ";
  for (size_t i = 0; i < closest.size(); ++i) {
    if (i != 0) text += ", ";
    text += closest[i];
  }
  return text + ".";
}

std::string languageHint(const ScanExtractor& extractor) {
  for (const ScanExtractor::RegisteredFile& file : extractor.files()) {
    const bool verilog = file.language == ScanExtractor::Verilog;
    if (!verilog && hasVerilogExtension(file.path)) {
      const bool system = endsWithAny(file.path, {".sv", ".svh"});
      return file.path + " looks like " + (system ? "SystemVerilog" : "Verilog") +
             "; read it with -lang " + (system ? "sv." : "verilog.");
    }
    if (!verilog) continue;
    if (endsWithAny(file.path, {".vhd", ".vhdl"}))
      return file.path + " looks like VHDL; read it with -lang vhdl.";
    if (const std::string entity = declaredEntity(extractor.fileText(file.path)); !entity.empty())
      return file.path + " looks like VHDL (it declares entity " + entity +
             "); read it with -lang vhdl.";
  }
  return std::string();
}

std::string unknownGenericMessage(std::string_view module, std::string_view name,
                                  const std::vector<ScanGeneric>& generics, bool verilog) {
  const std::string_view word = verilog ? "parameter" : "generic";
  std::string text = "-g ";
  text += name;
  text += ": ";
  text += module;
  text += " has no ";
  text += word;
  if (generics.empty()) return text + "s.";
  text += ' ';
  text += name;
  text += "; its ";
  text += word;
  text += "s are ";
  for (size_t i = 0; i < generics.size(); ++i) {
    if (i != 0) text += ", ";
    text += generics[i].name;
  }
  return text + ".";
}
