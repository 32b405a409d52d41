// How one port is written (its name under map, its bit suffix or range, and the case mode), how
// a bus is handed out as single bits while expandbus is on, and @ITERATOR@, which writes them.
#include <string>
#include <utility>

#include "engine/forge.h"
#include "engine/language_printer.h"

std::unique_ptr<ExpansionList> Forge::expandBus(const PortRecord& port) const {
  return std::make_unique<ExpansionList>(port);
}

Forge::PortText Forge::formatPort(const PortRecord& port) const {
  PortText text;
  text.name = displayName(port);
  if (m_Style.m_ExpandBus && !port.m_BitPath.empty()) {
    for (const std::string& step : port.m_BitPath)
      text.after += m_Style.m_BusLeft + step + m_Style.m_BusRight;
  } else if (m_Style.m_ExpandBus && port.isBus() && port.m_Left == port.m_Right) {
    text.after = m_Style.m_BusLeft;
    text.after += std::to_string(port.m_Left);
    text.after += m_Style.m_BusRight;
  } else if (m_Style.m_ShowRange && (port.isBus() || positionsShown(port))) {
    // An enumeration written in Verilog is the vector of its literal positions.
    const bool positions = !port.isBus();
    std::string range = "[";
    range += std::to_string(positions ? positionBits(port) - 1 : port.m_Left);
    range += ':';
    range += std::to_string(positions ? 0 : port.m_Right);
    range += ']';
    if (m_Style.m_RangePosition == OutputStyle::AsPostfix) {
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

bool Forge::positionsShown(const PortRecord& port) const {
  return translating() && m_Style.m_OutputLanguage != OutputLanguage::Vhdl &&
         crossesAsPosition(port);
}

bool Forge::writePort(const PortRecord& port) {
  PortText text = formatPort(port);
  if (!m_Held.m_WatchNames) {
    // One write, as the line-width rule sees whole port texts.
    text.before += text.name;
    text.before += text.after;
    return writeText(text.before, false);
  }
  return writeText(text.before, false) && writeName(text.name) && writeText(text.after, false);
}

bool Forge::rangeAvailable(const PortRecord& port) {
  if (!port.isRangeUnknown() || (!m_Style.m_ShowRange && !m_Style.m_ExpandBus)) return true;
  reportRangeError(port);
  return false;
}

Flow Forge::doIterator(const PortRecord* port) {
  if (m_Iteration.m_CurrentBusIf != nullptr)
    return continueIf(writeName(nameInCase(m_Iteration.m_CurrentBusIf->name)));
  if (m_Iteration.m_CurrentGeneric != nullptr) {
    if (!nameWritable(nullptr)) return Flow::Stop;
    return continueIf(writeName(nameInCase(m_Iteration.m_CurrentGeneric->m_Name)));
  }
  if (port == nullptr) {
    reportError("@ITERATOR@ may not occur outside of an @ITERATE@.");
    return Flow::Stop;
  }
  return continueIf(nameWritable(port) && typeWritable(*port) && rangeAvailable(*port) &&
                    writePort(*port));
}
