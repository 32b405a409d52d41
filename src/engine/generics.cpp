// The unit's generics (VHDL) or parameters (Verilog) and its header localparams
// (SystemVerilog): the delimited name lists, and the iteration over them with the words that
// write a generic's type, default, unpacked dimensions and value.
#include <string>
#include <vector>

#include "engine/forge.h"

bool Forge::writeGenericList(const std::vector<GenericRecord>& generics) {
  const bool mayLeave = mayLeaveOut(generics);
  bool first = true;
  for (const GenericRecord& generic : generics) {
    if (mayLeave) {
      const Fate fate = fateOf(generic, true).fate;
      if (fate == Fate::Refused) return true;
      if (fate == Fate::LeftOut) continue;
    }
    if (!first && writeText(m_SigDelim, false)) return true;
    first = false;
    std::string name = generic.m_Name;
    if (writeName(nameInCase(name))) return true;
  }
  return false;
}

Flow Forge::doIterateGenerics(TokList* list, const std::vector<GenericRecord>& generics) {
  m_Iterating = true;
  const bool mayLeave = mayLeaveOut(generics);
  bool stop = false;
  bool first = true;
  for (size_t i = 0; i < generics.size() && !stop; ++i) {
    if (mayLeave) {
      const Fate fate = fateOf(generics[i], true).fate;
      stop = fate == Fate::Refused;
      if (fate != Fate::Written) continue;
    }
    // The delimiter goes before a pass, so that one left out at the end leaves none behind.
    if (!first && writeText(m_SigDelim, false)) {
      stop = true;
      break;
    }
    first = false;
    m_CurrentGeneric = &generics[i];
    trace("doIterate() Iterating for generic=%.*s\n",
          static_cast<int>(m_CurrentGeneric->m_Name.size()), m_CurrentGeneric->m_Name.data());
    for (TokEntry* entry = list->first(); entry != nullptr && !stop; entry = list->next())
      stop = doToken(entry->m_Text, list, nullptr) == Flow::Stop;
  }
  m_CurrentGeneric = nullptr;
  m_Iterating = false;
  return stopIf(stop);
}

bool Forge::writeGenericField(GenericField field) {
  if (translating()) return writeTranslatedGenericField(field);
  const GenericRecord& generic = *m_CurrentGeneric;
  switch (field) {
    case GenericField::Type:
      return writeText(generic.m_Type, false);
    case GenericField::Default:
      // A declaration takes the run's configuration: the -g text replaces the default.
      if (!generic.m_Overridden) return writeText(generic.m_Default, false);
      break;
    case GenericField::Unpacked:
      return writeText(generic.m_Unpacked, false);
    case GenericField::Value:
      break;
  }
  if (generic.m_Value.empty()) {
    reportValueError(generic);
    return true;
  }
  return writeText(generic.m_Value, false);
}
