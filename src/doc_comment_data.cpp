// Hands the found unit's doc comments to the design data on first use: the readers find them
// in the unit's source only when a template or the Tcl generator asks.
#include "doc_comment_data.h"

namespace {

// The docs of one list of declarations, in declaration order.
std::vector<DocText> docTexts(const std::vector<ScanDocs::Item>& items, size_t count) {
  std::vector<DocText> texts;
  for (const ScanDocs::Item& item : items) {
    const bool starts =
        !item.section.empty() && (texts.empty() || texts.back().section != item.section);
    texts.push_back({item.description, item.section, starts});
  }
  texts.resize(count);
  return texts;
}

}  // namespace

void attachDocComments(StbDataList& data, ScanExtractor& extractor) {
  data.m_DocReader = [&extractor](StbDataList& design) {
    const ScanDocs& docs = extractor.getDocComments();
    design.m_Description = docs.unit;
    design.m_GenericDocs = docTexts(docs.generics, design.m_Generics.size());
    design.m_PortDocs = docTexts(docs.ports, design.size());
    for (size_t index = 0; index < design.size(); ++index)
      design[index].m_Doc = &design.m_PortDocs[index];
  };
}
