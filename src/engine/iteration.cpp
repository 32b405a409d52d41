// Port-list variables and @ITERATE@: the walk over the ports of one kind (handing out a bus as
// its bits while expandbus is on), the delimited listing, the collection of an iteration body
// and its replay once per port.
#include "engine/forge.h"

// Moves a cursor (m_SelectedPort, m_SelectedField) over *m_DataList. With m_Flatten on, each field
// of a port comes out before the next port. kNoPort marks a finished walk, which only a restart
// begins again.
PortRecord* Forge::nextCandidate(bool restart) {
  if (restart) {
    m_SelectedPort = 0;
    m_SelectedField = 0;
  } else if (m_SelectedPort != kNoPort) {
    PortRecord& port = (*m_DataList)[m_SelectedPort];
    // For a port with 3 fields, field 0 comes from the first visit, then fields 1 and 2 from later
    // calls, and then the cursor moves to the next port.
    if (m_Flatten && m_SelectedField + 1 < port.m_Fields.size())
      return &port.m_Fields[++m_SelectedField];
    ++m_SelectedPort;
    m_SelectedField = 0;
  }
  // Testing kNoPort here keeps a finished walk finished when the call does not restart.
  if (m_SelectedPort == kNoPort || m_SelectedPort >= m_DataList->size()) {
    m_SelectedPort = kNoPort;
    return nullptr;
  }
  PortRecord& port = (*m_DataList)[m_SelectedPort];
  return m_Flatten && !port.m_Fields.empty() ? &port.m_Fields.front() : &port;
}

// Hands out the next port of the kind, but bits of a bus being expanded come first. A restart
// drops any pending expansion.
PortRecord* Forge::selectPort(const PortKind& kind, bool restart) {
  if (restart) {
    m_Expansion.reset();
  } else if (m_Expansion != nullptr) {
    if (PortRecord* bit = m_Expansion->next()) return bit;
    m_Expansion.reset();
  }
  // The outer loop repeats only when an expanded port yields no first bit.
  for (PortRecord* port = nextCandidate(restart);; port = nextCandidate(false)) {
    for (; port != nullptr; port = nextCandidate(false)) {
      // A refused flatten or an unknown width on any candidate of a selected direction ends the
      // whole walk with an error, not just a skip; kNoPort keeps later calls returning nullptr.
      if (flattenRefused(kind, *port) || widthUnknown(kind, *port)) {
        m_SelectedPort = kNoPort;
        return nullptr;
      }
      if (kind.selects(port->m_Dir, port->isBus())) break;
    }
    if (port == nullptr) return nullptr;
    if (m_ExpandBus && port->isRangeUnknown()) {
      reportRangeError(*port);
      m_SelectedPort = kNoPort;
      return nullptr;
    }
    // Without expandbus, or for a scalar whose layout ExpansionList does not walk, the port is
    // handed out whole.
    if (!m_ExpandBus || (!port->isBus() && !ExpansionList::walksLayout(*port))) return port;
    m_Expansion = expandBus(*port);
    if (PortRecord* bit = m_Expansion->first()) return bit;
    // An array or record without bits has none to hand out.
    m_Expansion.reset();
  }
}

// Only matters with flattening on and a recorded problem, and only for ports whose direction
// letter is in the selection, so ports of other kinds do not stop the list.
bool Forge::flattenRefused(const PortKind& selection, const PortRecord& port) {
  if (!m_Flatten || port.m_FlattenProblem.empty()) return false;
  if (selection.letters.find(port.m_Dir) == std::string_view::npos) return false;
  reportError("Port " + port.m_Name + " cannot be flattened: " + port.m_FlattenProblem);
  return true;
}

// A bus-only or scalar-only filter cannot decide for a port of unknown range; WidthFilter::Any
// needs no width.
bool Forge::widthUnknown(const PortKind& selection, const PortRecord& port) {
  if (selection.filter == WidthFilter::Any || !port.isRangeUnknown()) return false;
  if (selection.letters.find(port.m_Dir) == std::string_view::npos) return false;
  reportRangeError(port);
  return true;
}

// Built on first use from *m_DataList and kept for later calls.
PortIndex& Forge::portIndex() {
  if (!m_PortIndex) m_PortIndex = std::make_unique<PortIndex>(*m_DataList);
  return *m_PortIndex;
}

Flow Forge::writePortList(const PortKind& kind, TokList* list) {
  if (list != nullptr) {
    reportError(
        "Variables: %IPORT% %OBPORT% %OPORT% %BPORT% %PORT% %NODE% %SIGNAL% are not valid "
        "within @ITERATE@");
    return Flow::Stop;
  }
  PortRecord* port = selectPort(kind, true);
  // A null port means either no port of the kind or an error, and failed() tells which; the
  // delimiter goes only between ports.
  if (port == nullptr) return stopIf(failed());
  if (rangeNeeded(*port) || writePort(*port)) return Flow::Stop;
  while ((port = selectPort(kind, false)) != nullptr) {
    if (writeText(m_SigDelim, false)) return Flow::Stop;
    if (rangeNeeded(*port) || writePort(*port)) return Flow::Stop;
  }
  return stopIf(failed());
}

Flow Forge::eatIterate() {
  if (m_Iterating) {
    // The body would otherwise be read from the template text after the outer body.
    reportError("@ITERATE@ may not occur inside an @ITERATE@ body.");
    return Flow::Stop;
  }
  std::string_view iterator;
  if (!readToken(iterator)) return Flow::Stop;
  const Word* kind = lookupKeyword(iterator);
  trace("eatIterate() Iterator=%.*s\n", static_cast<int>(iterator.size()), iterator.data());
  if (kind == nullptr ||
      (kind->ports == nullptr && kind->generics == nullptr && !kind->busInterfaces)) {
    reportError("Iterator must be one of: %IPORT% %OBPORT% %OPORT% %BPORT% %PORT% %NODE% %SIGNAL%");
    return Flow::Stop;
  }
  TokList body;
  std::string_view token;
  if (!readToken(token)) return Flow::Stop;
  // Tokens are collected as they stand, keywords included, until @ENDITERATE@ or the end of the
  // reader.
  while (!m_Reader.atEnd()) {
    const Word* word = lookupKeyword(token);
    if (word != nullptr && word->text == kEndIterateWord) break;
    trace("eatIterate() eating szToken=%.*s\n", static_cast<int>(token.size()), token.data());
    body.append(TokEntry(token));
    if (!readToken(token)) return Flow::Stop;
  }
  if (m_Reader.atEnd()) {
    reportError("@ITERATE@ must be terminated by @ENDITERATE@!");
    return Flow::Stop;
  }
  // The kind's row decides what the body runs over: generics first, then bus interfaces, else
  // ports.
  if (kind->generics != nullptr) return doIterateGenerics(&body, m_DataList->*kind->generics);
  if (kind->busInterfaces) return doIterateBusInterfaces(&body);
  return doIterate(*kind->ports, &body);
}

Flow Forge::doEndIterate() {
  // An @ENDITERATE@ that closes a body is consumed by eatIterate and never comes here.
  reportError("@ENDITERATE@ keyword encountered without a matching @ITERATE@.");
  return Flow::Stop;
}

// Replays the body once per selected port, passing the port to doToken so that port words resolve
// against it; m_Iterating is set meanwhile so a nested @ITERATE@ is refused.
Flow Forge::doIterate(const PortKind& kind, TokList* list) {
  PortRecord* port = selectPort(kind, true);
  if (port == nullptr) return stopIf(failed());
  m_Iterating = true;
  bool stop = false;
  while (true) {
    trace("doIterate() Iterating for signal=%.*s\n", static_cast<int>(port->m_Name.size()),
          port->m_Name.data());
    for (TokEntry* entry = list->first(); entry != nullptr; entry = list->next()) {
      if (doToken(entry->m_Text, list, port) == Flow::Stop) {
        stop = true;
        break;
      }
    }
    port = selectPort(kind, false);
    // The delimiter is written only when another port follows, so none trails the last pass.
    if (port == nullptr) {
      stop = stop || failed();
      break;
    }
    // A stopped pass still separates itself from the port that would have followed.
    if (writeText(m_SigDelim, false)) {
      stop = true;
      break;
    }
    if (stop) break;
  }
  // Reset on every way out of the loop, so a stopped iteration does not block later ones.
  m_Iterating = false;
  return stopIf(stop);
}
