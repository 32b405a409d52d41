// The words that write doc comments: the unit's description, and the description and section
// heading of the current port or generic of an iteration. The comments are read from the
// design's source the first time one of these words is met.
#include "engine/forge.h"

namespace {

const DocText kNoDoc;

// Writes `text` line by line, so that each line break is written as doclinebreak says.
bool writeDocText(Forge& forge, std::string_view text) {
  size_t start = 0;
  for (size_t stop = text.find('\n'); stop != std::string_view::npos;
       stop = text.find('\n', start)) {
    if (forge.writeText(text.substr(start, stop - start), false) ||
        forge.writeText(forge.m_DocLineBreak, false))
      return true;
    start = stop + 1;
  }
  return forge.writeText(text.substr(start), false);
}

}  // namespace

bool Forge::writeUnitDescription() {
  m_DataList->loadDocs();
  return writeDocText(*this, m_DataList->m_Description);
}

namespace {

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
  const DocText* doc = currentDoc(*m_DataList, m_CurrentGeneric, use.port);
  if (doc == nullptr) return refuseOutside(use.word, " over ports or generics.");
  return stopIf(writeDocText(*this, doc->*text));
}

Flow Forge::doIfNewSection(const WordUse& use) {
  if (inFailedBlock()) return addCondition(Condition::Failed, use.word);
  const DocText* doc = currentDoc(*m_DataList, m_CurrentGeneric, use.port);
  if (doc == nullptr) return refuseOutside(use.word, " over ports or generics.");
  // The bits of an expanded bus after its first are under the heading already.
  const bool laterBit =
      m_CurrentGeneric == nullptr && m_Expansion != nullptr && !m_Expansion->atFirst();
  return addCondition(doc->startsSection && !laterBit ? Condition::Held : Condition::Failed,
                      use.word);
}
