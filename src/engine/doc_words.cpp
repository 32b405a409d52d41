// The words that write doc comments: the unit's description, and the description and section
// heading of the current port or generic of an iteration. The comments are read from the
// design's source the first time one of these words is met.
#include "engine/forge.h"

// Line by line, so that each line break is written as doclinebreak says.
bool Forge::writeDocText(std::string_view text) {
  size_t start = 0;
  for (size_t stop = text.find('\n'); stop != std::string_view::npos;
       stop = text.find('\n', start)) {
    if (!writeText(text.substr(start, stop - start), false) ||
        !writeText(m_Style.m_DocLineBreak, false))
      return false;
    start = stop + 1;
  }
  return writeText(text.substr(start), false);
}

bool Forge::writeUnitDescription() {
  m_DataList->loadDocs();
  return writeDocText(m_DataList->m_Description);
}

namespace {

const DocText kNoDoc;

// The doc of the current generic or port; null (after the caller reports) outside an iteration.
const DocText* currentDoc(StbDataList& data, const GenericRecord* generic, const PortRecord* port) {
  data.loadDocs();
  if (generic != nullptr) {
    const size_t index = static_cast<size_t>(generic - data.m_Generics.data());
    return index < data.m_GenericDocs.size() ? &data.m_GenericDocs[index] : &kNoDoc;
  }
  if (port != nullptr) return port->m_Doc != nullptr ? port->m_Doc : &kNoDoc;
  return nullptr;
}

}  // namespace

Flow Forge::writeDocWord(const WordUse& use, std::string DocText::*text) {
  const DocText* doc = currentDoc(*m_DataList, m_Iteration.m_CurrentGeneric, use.port);
  if (doc == nullptr) return refuseOutside(use.word, " over ports or generics.");
  return continueIf(writeDocText(doc->*text));
}

Flow Forge::doIfNewSection(const WordUse& use) {
  if (inFailedBlock()) return addCondition(Condition::Failed, use.word);
  const DocText* doc = currentDoc(*m_DataList, m_Iteration.m_CurrentGeneric, use.port);
  if (doc == nullptr) return refuseOutside(use.word, " over ports or generics.");
  // The bits of an expanded bus after its first are under the heading already.
  const bool laterBit = m_Iteration.m_CurrentGeneric == nullptr &&
                        m_Iteration.m_Expansion != nullptr && !m_Iteration.m_Expansion->atFirst();
  return addCondition(doc->startsSection && !laterBit ? Condition::Held : Condition::Failed,
                      use.word);
}
