// How one port is written (its name under map, its bit suffix or range, and the case mode), how
// a bus is handed out as single bits while expandbus is on, and @ITERATOR@, which writes them.
#include <string>
#include <utility>

#include "engine/forge.h"

std::unique_ptr<ExpansionList> Forge::expandBus(const PortRecord& port) const {
  return std::make_unique<ExpansionList>(port);
}

Forge::PortText Forge::formatPort(const PortRecord& port) const {
  PortText text;
  text.name = displayName(port);
  if (m_ExpandBus && !port.m_BitPath.empty()) {
    for (const std::string& step : port.m_BitPath) text.after += m_BusLeft + step + m_BusRight;
  } else if (m_ExpandBus && port.isBus() && port.m_Left == port.m_Right) {
    text.after = m_BusLeft;
    text.after += std::to_string(port.m_Left);
    text.after += m_BusRight;
  } else if (m_ShowRange && port.isBus()) {
    std::string range = "[";
    range += std::to_string(port.m_Left);
    range += ':';
    range += std::to_string(port.m_Right);
    range += ']';
    if (m_RangePosition == AsPostfix) {
      text.after = std::move(range);
    } else {
      text.before = std::move(range);
      text.before += ' ';
    }
  }
  applyCase(text.before);
  text.name = nameInCase(std::move(text.name));
  applyCase(text.after);
  return text;
}

bool Forge::writePort(const PortRecord& port) {
  PortText text = formatPort(port);
  if (!m_WatchNames) {
    // One write, as the line-width rule sees whole port texts.
    text.before += text.name;
    text.before += text.after;
    return writeText(text.before, false);
  }
  return writeText(text.before, false) || writeName(text.name) || writeText(text.after, false);
}

bool Forge::rangeNeeded(const PortRecord& port) {
  if (!port.isRangeUnknown() || (!m_ShowRange && !m_ExpandBus)) return false;
  reportRangeError(port);
  return true;
}

Flow Forge::doIterator(const PortRecord* port) {
  if (m_CurrentBusIf != nullptr) return stopIf(writeName(nameInCase(m_CurrentBusIf->name)));
  if (m_CurrentGeneric != nullptr) {
    if (refuseName(nullptr)) return Flow::Stop;
    return stopIf(writeName(nameInCase(m_CurrentGeneric->m_Name)));
  }
  if (port == nullptr) {
    reportError("@ITERATOR@ may not occur outside of an @ITERATE@.");
    return Flow::Stop;
  }
  return stopIf(refuseName(port) || refuseType(*port) || rangeNeeded(*port) || writePort(*port));
}
