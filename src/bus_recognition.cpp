// Bus recognition over a finished port list. Every port is read once into a prefix and a
// signal word; the ports of one prefix form a group, and a group becomes a bus of the one
// protocol whose complete signal set it carries, with the role its directions agree on. A
// group that carries only part of a protocol, fits two, or whose directions disagree stays
// plain ports, with a note that says why.
#include "bus_recognition.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "bus_protocols.h"
#include "pinforge/ascii.h"

namespace {

constexpr std::string_view kDirectionPrefixes[] = {"i_", "o_", "io_"};
/// The first that ends a name comes off; none ends another, so their order does not matter.
constexpr std::string_view kDirectionSuffixes[] = {"_out", "_in", "_io", "_ni", "_no", "_i", "_o"};
constexpr std::string_view kActiveLowSuffixes[] = {"_n", "_b"};

constexpr std::string_view kClockWords[] = {"clk", "clock", "aclk", "hclk", "pclk"};
constexpr std::string_view kResetWords[] = {"rst", "reset", "arst", "areset", "srst", "sreset"};
constexpr std::string_view kLowResetWords[] = {"rstn",  "resetn",  "arstn",   "aresetn",
                                               "srstn", "sresetn", "hresetn", "presetn",
                                               "nrst",  "nreset"};

bool among(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

struct Group {
  std::string key;     ///< the prefix in lower case
  std::string prefix;  ///< as the first of its ports declares it
  std::vector<size_t> ports;
};

struct Match {
  size_t port;
  const BusSignal* signal;
};

/// A bus in the making: the group and family it comes from, and what it became.
struct Found {
  const Group* group;
  BusFamily family;
  BusInterface bus;
  std::vector<size_t> memberPorts;  ///< parallel to bus.members
};

/// One family's reading of one group and what is wrong with it as a bus, if anything.
struct Judgement {
  BusInterface bus;
  std::vector<size_t> memberPorts;
  std::string problem;
  /// True when the problem is one a -bus role would settle.
  bool roleUnclear = false;
  /// The ports of signals AXI4-Lite does not have, which an AXI4-Lite bus leaves out.
  std::string leftOut;
};

class Recogniser {
 public:
  Recogniser(std::span<const BusPortInfo> ports, std::string_view unit)
      : m_Ports(ports), m_Unit(unit) {
    m_Names.reserve(ports.size());
    std::unordered_map<std::string, size_t> groups;
    for (size_t i = 0; i < ports.size(); ++i) {
      m_Names.push_back(splitBusPortName(ports[i].name));
      // Only ports that carry some protocol's word join a group.
      if (!eligible(i) || busWordUses(m_Names[i].word).empty()) continue;
      const auto [at, added] = groups.try_emplace(asciiLowered(m_Names[i].prefix), m_Groups.size());
      if (added) m_Groups.push_back({at->first, m_Names[i].prefix, {}});
      m_Groups[at->second].ports.push_back(i);
    }
  }

  BusFindings run(std::span<const BusOverride> overrides) {
    for (const Group& group : m_Groups) recognise(group);
    for (const BusOverride& choice : overrides) apply(choice);
    std::sort(m_Found.begin(), m_Found.end(), [](const Found& a, const Found& b) {
      return a.memberPorts.front() < b.memberPorts.front();
    });
    for (Note& note : m_Notes) m_Findings.notes.push_back(std::move(note.text));
    for (Found& found : m_Found) {
      associateClock(found);
      associateReset(found);
      m_Findings.buses.push_back(std::move(found.bus));
    }
    return std::move(m_Findings);
  }

 private:
  bool eligible(size_t i) const {
    const BusPortInfo& port = m_Ports[i];
    return port.bits && !port.name.empty() && port.name.front() != '\\' && !m_Names[i].word.empty();
  }

  std::string_view portName(size_t i) const { return m_Ports[i].name; }

  static std::string label(const Group& group) {
    return group.prefix.empty() ? std::string("the ports without a prefix")
                                : "group \"" + group.prefix + "\"";
  }

  std::vector<Match> matches(const Group& group, BusFamily family) const {
    std::vector<Match> found;
    for (size_t i : group.ports)
      for (const BusWordUse& use : busWordUses(m_Names[i].word))
        if (use.family == family && use.signal != nullptr) found.push_back({i, use.signal});
    return found;
  }

  /// Whether a port with direction `dir` carrying `signal` fits `role`.
  static bool fits(const BusSignal& signal, char dir, BusRole role) {
    if (dir != 'I' && dir != 'O') return false;
    const bool out = dir == 'O';
    switch (signal.driver) {
      case BusDriver::Master:
        return out == (role == BusRole::Master);
      case BusDriver::Slave:
        return out == (role == BusRole::Slave);
      case BusDriver::Either:
        return true;
      case BusDriver::Neither:
        break;
    }
    return !out || role == BusRole::Slave;
  }

  static std::string_view logicalOf(const BusSignal& signal, char dir, BusRole role) {
    if (signal.driver == BusDriver::Either)
      return (dir == 'O') == (role == BusRole::Master) ? signal.logical : signal.other;
    if (signal.driver == BusDriver::Neither && dir == 'O') return signal.other;
    return signal.logical;
  }

  /// "a is an input, b is an output": the first port that does not fit each role.
  std::string misfits(const std::vector<Match>& found) const {
    std::string text;
    for (BusRole role : {BusRole::Master, BusRole::Slave}) {
      for (const Match& match : found) {
        const char dir = m_Ports[match.port].dir;
        if (fits(*match.signal, dir, role)) continue;
        if (!text.empty()) text += ", ";
        text += std::string(portName(match.port)) + " is " +
                (dir == 'I'   ? "an input"
                 : dir == 'O' ? "an output"
                              : "an inout");
        break;
      }
    }
    return text;
  }

  Judgement judge(const Group& group, BusFamily family, const std::vector<Match>& found,
                  const BusOverride* choice) const {
    Judgement result;
    if (choice == nullptr) {
      for (size_t i : group.ports)
        for (const BusWordUse& use : busWordUses(m_Names[i].word))
          if (use.family == family && use.signal == nullptr) {
            result.problem = std::string(portName(i)) + " is a signal of full AHB";
            return result;
          }
    }
    std::optional<BusRole> role = choice != nullptr ? choice->role : std::nullopt;
    if (!role) {
      bool master = true;
      bool slave = true;
      for (const Match& match : found) {
        master = master && fits(*match.signal, m_Ports[match.port].dir, BusRole::Master);
        slave = slave && fits(*match.signal, m_Ports[match.port].dir, BusRole::Slave);
      }
      if (master != slave) role = master ? BusRole::Master : BusRole::Slave;
      result.roleUnclear = !role;
      if (!master && !slave) {
        result.problem = "the directions fit neither a master nor a slave (" + misfits(found) + ")";
        return result;
      }
      if (master && slave) {
        result.problem = "the directions fit a master as well as a slave";
        return result;
      }
    }
    result.bus.role = *role;
    std::vector<std::string_view> logicals;
    for (const Match& match : found) logicals.push_back(match.signal->logical);
    result.bus.type = choice != nullptr && choice->type ? *choice->type : typeOf(family, logicals);
    logicals.clear();
    for (const Match& match : found) {
      if (result.bus.type == BusType::Axi4Lite && match.signal->lite != LiteUse::Shared) {
        result.leftOut += (result.leftOut.empty() ? "" : ", ") + std::string(portName(match.port));
        continue;
      }
      const std::string_view logical = logicalOf(*match.signal, m_Ports[match.port].dir, *role);
      for (size_t k = 0; k < logicals.size(); ++k) {
        if (logicals[k] != logical) continue;
        result.problem = "two ports carry " + std::string(logical) + ": " +
                         std::string(portName(result.memberPorts[k])) + " and " +
                         std::string(portName(match.port));
        return result;
      }
      logicals.push_back(logical);
      result.bus.members.push_back({std::string(logical), std::string(portName(match.port))});
      result.memberPorts.push_back(match.port);
    }
    if (choice != nullptr) return result;
    const std::vector<std::string_view> missing = missingSignals(family, logicals);
    if (!missing.empty()) {
      result.problem = "it lacks";
      for (size_t k = 0; k < missing.size(); ++k)
        result.problem += (k == 0 ? " " : ", ") + std::string(missing[k]);
    } else if (logicals.size() < kMinimumMembers) {
      result.problem = "only " + std::to_string(logicals.size()) + " of its signals are there";
    }
    return result;
  }

  void noteLeftOut(const Group& group, const Judgement& judgement) {
    if (judgement.leftOut.empty()) return;
    const bool several = judgement.leftOut.find(',') != std::string::npos;
    m_Notes.push_back({&group, std::nullopt,
                       label(group) + ": AXI4-Lite has no signal for " + judgement.leftOut +
                           (several ? "; they stay plain ports." : "; it stays a plain port.")});
  }

  void recognise(const Group& group) {
    std::vector<Found> complete;
    for (BusFamily family : busFamilies()) {
      const std::vector<Match> found = matches(group, family);
      if (found.empty()) continue;
      Judgement judgement = judge(group, family, found, nullptr);
      if (judgement.problem.empty()) {
        noteLeftOut(group, judgement);
        judgement.bus.name =
            group.prefix.empty() ? std::string(busTypeWord(judgement.bus.type)) : group.prefix;
        complete.push_back(
            {&group, family, std::move(judgement.bus), std::move(judgement.memberPorts)});
      } else if (found.size() >= 2 && std::any_of(found.begin(), found.end(), [](const Match& m) {
                   return !m.signal->common;
                 })) {
        m_Notes.push_back({&group, family,
                           label(group) + ": not taken for " + std::string(familyName(family)) +
                               ": " + judgement.problem + "."});
      }
    }
    if (complete.size() == 1) {
      m_Found.push_back(std::move(complete.front()));
      return;
    }
    if (complete.empty()) return;
    std::string families;
    for (const Found& found : complete)
      families += (families.empty() ? "" : " and ") + std::string(busTypeWord(found.bus.type));
    m_Notes.push_back(
        {&group, std::nullopt,
         label(group) + ": no bus: it fits " + families + "; choose one with -bus NAME=PROTOCOL."});
  }

  std::string choiceText(const BusOverride& choice) const {
    std::string text = "-bus " + choice.name + "=";
    text += choice.type ? busTypeWord(*choice.type) : "none";
    if (choice.role) text += ":" + std::string(busRoleWord(*choice.role));
    return text;
  }

  void apply(const BusOverride& choice) {
    if (!choice.type) {
      const auto removed = std::remove_if(m_Found.begin(), m_Found.end(), [&](const Found& f) {
        return equalsIgnoringCase(f.bus.name, choice.name);
      });
      if (removed == m_Found.end())
        m_Findings.warnings.push_back(choiceText(choice) + ": unit " + std::string(m_Unit) +
                                      " has no bus " + choice.name + "; nothing was suppressed.");
      m_Found.erase(removed, m_Found.end());
      return;
    }
    const BusFamily family = familyOf(*choice.type);
    // The group of the prefix the name gives; else the ports without a prefix, which the
    // choice names.
    const Group* group = nullptr;
    std::vector<Match> found;
    for (const std::string& key : {asciiLowered(choice.name), std::string()}) {
      for (const Group& candidate : m_Groups)
        if (candidate.key == key) group = &candidate;
      if (group != nullptr) found = matches(*group, family);
      if (!found.empty()) break;
      group = nullptr;
    }
    if (group == nullptr) {
      m_Findings.errors.push_back(choiceText(choice) + ": no port of unit " + std::string(m_Unit) +
                                  " carries a signal of " + std::string(busTypeWord(*choice.type)) +
                                  " under the prefix " + choice.name + " or without a prefix.");
      return;
    }
    Judgement judgement = judge(*group, family, found, &choice);
    if (!judgement.problem.empty()) {
      std::string text = choiceText(choice) + ": " + judgement.problem;
      if (judgement.roleUnclear)
        text += "; give the role: " + choiceText(choice) + ":master or :slave";
      m_Findings.errors.push_back(text + ".");
      return;
    }
    if (judgement.memberPorts.empty()) {
      m_Findings.errors.push_back(choiceText(choice) + ": none of its ports is a signal of " +
                                  std::string(busTypeWord(*choice.type)) + ".");
      return;
    }
    // What recognition said about the group no longer holds.
    std::erase_if(m_Notes, [&](const Note& note) {
      return note.group == group && (!note.family || note.family == family);
    });
    std::erase_if(m_Found, [&](const Found& f) {
      return (f.group == group && f.family == family) ||
             equalsIgnoringCase(f.bus.name, choice.name);
    });
    noteLeftOut(*group, judgement);
    judgement.bus.name = choice.name;
    m_Found.push_back({group, family, std::move(judgement.bus), std::move(judgement.memberPorts)});
  }

  /// 3 for a port of the bus's own prefix, 2 for one whose prefix begins the bus's at a
  /// separator (s_clk for s_axis), 1 for one without a prefix, 0 for any other.
  static int closeness(const std::string& portKey, const std::string& busKey) {
    if (portKey == busKey) return 3;
    if (portKey.empty()) return 1;
    return busKey.starts_with(portKey + "_") ? 2 : 0;
  }

  bool isMember(size_t port) const {
    for (const Found& found : m_Found)
      if (std::find(found.memberPorts.begin(), found.memberPorts.end(), port) !=
          found.memberPorts.end())
        return true;
    return false;
  }

  /// The clock or reset port of `found` among the ports `kind` accepts: the closest by
  /// prefix, the protocol's own word deciding between equals; the only such port of the unit
  /// when none is close. SIZE_MAX when there is none or the names leave a choice.
  template <typename Kind>
  size_t associate(const Found& found, std::string_view what, std::string_view ownWord, Kind kind) {
    std::vector<size_t> candidates;
    for (size_t i = 0; i < m_Ports.size(); ++i) {
      const BusPortInfo& port = m_Ports[i];
      if (port.dir == 'I' && port.scalar && eligible(i) && kind(m_Names[i].word) && !isMember(i))
        candidates.push_back(i);
    }
    const std::string& busKey = found.group->key;
    int best = 0;
    for (size_t i : candidates)
      best = std::max(best, closeness(asciiLowered(m_Names[i].prefix), busKey));
    std::vector<size_t> closest;
    for (size_t i : candidates)
      if (closeness(asciiLowered(m_Names[i].prefix), busKey) == best) closest.push_back(i);
    if (closest.size() > 1) {
      std::vector<size_t> own;
      for (size_t i : closest)
        if (m_Names[i].word == ownWord) own.push_back(i);
      if (own.size() == 1) closest = own;
    }
    if (candidates.empty()) return SIZE_MAX;
    // A port of an unrelated prefix is taken only when it is the unit's only one.
    if (best == 0 && candidates.size() > 1) closest = candidates;
    if (closest.size() == 1) return closest.front();
    std::string names;
    for (size_t i : closest) names += (names.empty() ? "" : ", ") + std::string(portName(i));
    m_Findings.notes.push_back("bus " + found.bus.name + ": " + std::string(what) +
                               " could be any of " + names + "; none is associated.");
    return SIZE_MAX;
  }

  void associateClock(Found& found) {
    const size_t clock =
        associate(found, "its clock", ownClockWord(found.family),
                  [](const std::string& word) { return among(kClockWords, word); });
    if (clock != SIZE_MAX) found.bus.clock = portName(clock);
  }

  void associateReset(Found& found) {
    const size_t reset =
        associate(found, "its reset", ownResetWord(found.family), [](const std::string& word) {
          return among(kResetWords, word) || among(kLowResetWords, word);
        });
    if (reset == SIZE_MAX) return;
    found.bus.reset = portName(reset);
    found.bus.resetActiveLow =
        m_Names[reset].activeLow || among(kLowResetWords, m_Names[reset].word);
  }

  std::span<const BusPortInfo> m_Ports;
  std::string_view m_Unit;
  std::vector<BusPortName> m_Names;
  std::vector<Group> m_Groups;
  std::vector<Found> m_Found;
  /// Why groups stayed plain ports, until the choices have had their say.
  struct Note {
    const Group* group;
    std::optional<BusFamily> family;  ///< none: the group fits several families
    std::string text;
  };
  std::vector<Note> m_Notes;
  BusFindings m_Findings;
};

/// True when `text` ends with `suffix` ignoring letter case and has something before it.
bool endsWithWord(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() &&
         equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

BusPortName splitBusPortName(std::string_view name) {
  BusPortName result;
  for (std::string_view prefix : kDirectionPrefixes)
    if (name.size() > prefix.size() && equalsIgnoringCase(name.substr(0, prefix.size()), prefix)) {
      name.remove_prefix(prefix.size());
      break;
    }
  for (std::string_view suffix : kDirectionSuffixes)
    if (endsWithWord(name, suffix)) {
      result.activeLow = suffix == "_ni" || suffix == "_no";
      name.remove_suffix(suffix.size());
      break;
    }
  // rst_n, reset_b: the mark tells the polarity of a reset, and nothing else ends in it.
  for (std::string_view suffix : kActiveLowSuffixes) {
    if (!endsWithWord(name, suffix)) continue;
    const std::string_view rest = name.substr(0, name.size() - suffix.size());
    if (among(kResetWords, asciiLowered(rest.substr(rest.rfind('_') + 1)))) {
      result.activeLow = true;
      name = rest;
    }
    break;
  }
  const size_t separator = name.rfind('_');
  if (separator == std::string_view::npos) {
    result.word = asciiLowered(name);
  } else {
    result.prefix = std::string(name.substr(0, separator));
    result.word = asciiLowered(name.substr(separator + 1));
  }
  return result;
}

BusFindings findBusInterfaces(std::span<const BusPortInfo> ports,
                              std::span<const BusOverride> overrides, std::string_view unit) {
  return Recogniser(ports, unit).run(overrides);
}

std::string busSummary(const BusInterface& bus) {
  std::string line = "bus " + bus.name + ": " + std::string(busTypeWord(bus.type)) + ' ' +
                     std::string(busRoleWord(bus.role)) + " of " +
                     std::to_string(bus.members.size()) +
                     (bus.members.size() == 1 ? " port" : " ports");
  if (!bus.clock.empty()) line += ", clock " + bus.clock;
  if (!bus.reset.empty())
    line += ", reset " + bus.reset + (bus.resetActiveLow ? " (active low)" : " (active high)");
  return line;
}
