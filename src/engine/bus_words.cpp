// The words about the unit's bus interfaces: the delimited list of their names, the iteration
// over them with the words that write a bus's protocol, role, clock, reset, member ports and
// their logical signals, and the words that tell the bus and signal of the current port.
#include <string>

#include "engine/forge.h"

// Writes each bus name in the case nameInCase gives, with m_SigDelim between names but not before
// the first. It stops at the first write that fails. With no buses it writes nothing and returns
// true.
bool Forge::writeBusInterfaceList() {
  bool first = true;
  for (const BusInterface& bus : m_DataList->m_BusInterfaces) {
    if (!first && !writeText(m_Style.m_SigDelim, false)) return false;
    first = false;
    if (!writeName(nameInCase(bus.name))) return false;
  }
  return true;
}

// Runs the whole token list once per bus with m_CurrentBusIf set. The delimiter goes between
// buses, never after the last. The current bus and the iterating flag are cleared on every way
// out, so words used after the loop see no bus.
Flow Forge::doIterateBusInterfaces(TokList* list) {
  const std::vector<BusInterface>& buses = m_DataList->m_BusInterfaces;
  m_Iteration.m_Iterating = true;
  bool stop = false;
  for (size_t i = 0; i < buses.size() && !stop; ++i) {
    m_Iteration.m_CurrentBusIf = &buses[i];
    trace("doIterate() Iterating for bus interface=%.*s\n",
          static_cast<int>(m_Iteration.m_CurrentBusIf->name.size()),
          m_Iteration.m_CurrentBusIf->name.data());
    for (TokEntry* entry = list->first(); entry != nullptr && !stop; entry = list->next())
      stop = doToken(entry->m_Text, list, nullptr) == Flow::Stop;
    if (!stop && i + 1 < buses.size()) stop = !writeText(m_Style.m_SigDelim, false);
  }
  m_Iteration.m_CurrentBusIf = nullptr;
  m_Iteration.m_Iterating = false;
  return continueIf(!stop);
}

// Needs m_CurrentBusIf, which is set only during doIfBusInterfaces. An empty clock or reset writes
// nothing and counts as success.
bool Forge::writeBusInterfaceField(BusIfField field) {
  const BusInterface& bus = *m_Iteration.m_CurrentBusIf;
  switch (field) {
    case BusIfField::Type:
      return writeText(busTypeWord(bus.type), false);
    case BusIfField::Role:
      return writeText(busRoleWord(bus.role), false);
    case BusIfField::Clock:
      return bus.clock.empty() || writeName(nameInCase(bus.clock));
    case BusIfField::Reset:
      return bus.reset.empty() || writeName(nameInCase(bus.reset));
    case BusIfField::Ports:
    case BusIfField::Logical:
      break;
  }
  // Ports and Logical share this loop: member port names are cased like other names, while logical
  // signal names are written as they stand.
  for (size_t i = 0; i < bus.members.size(); ++i) {
    if (i > 0 && !writeText(m_Style.m_SigDelim, false)) return false;
    const BusMember& member = bus.members[i];
    if (!(field == BusIfField::Ports ? writeName(nameInCase(member.port))
                                     : writeText(member.logical, false)))
      return false;
  }
  return true;
}

bool Forge::hasMatchingBusInterface(const Word& kind, std::string_view pattern) {
  // The 'e' or 'f' keeps results found under case-sensitive and case-folded matching apart in the
  // shared m_MatchResults cache.
  const std::string key =
      std::string(kind.text) + (m_Style.m_CaseSensitiveIf ? 'e' : 'f') + std::string(pattern);
  if (const auto known = m_MatchResults.find(key); known != m_MatchResults.end())
    return known->second;
  bool found = false;
  for (const BusInterface& bus : m_DataList->m_BusInterfaces)
    if (signalNameMatches(bus.name, pattern)) found = true;
  m_MatchResults.emplace(key, found);
  return found;
}

bool Forge::writePortBusIf(const PortRecord& port) {
  return port.m_BusIf.empty() || writeName(nameInCase(port.m_BusIf));
}

bool Forge::writePortLogical(const PortRecord& port) { return writeText(port.m_Logical, false); }

// Valid only inside a port iteration. A port belongs to a bus when its m_BusIf is not empty.
Flow Forge::doIfBusIf(const WordUse& use, bool negated) {
  trace("doIfBusIf() called: token=%.*s\n", static_cast<int>(use.word.text.size()),
        use.word.text.data());
  if (inFailedBlock()) return addCondition(Condition::Failed, use.word);
  if (use.port == nullptr) {
    reportError("@IFBUSIF@ and @IFNBUSIF@ may only occur inside an @ITERATE@ over ports.");
    return Flow::Stop;
  }
  const bool member = !use.port->m_BusIf.empty();
  // For example, a member port with negated false gives Held, and the same port with negated true
  // gives Failed.
  return addCondition(member != negated ? Condition::Held : Condition::Failed, use.word);
}
