// The keyword table: one row per template word with the handler that acts on it, the
// compile-time checks that keep the table searchable, and the lookup.
#include "engine/keyword_table.h"

#include <functional>
#include <type_traits>

#include "engine/forge.h"
#include "pinforge/ascii.h"

namespace {

constexpr PortKind kB{"B", WidthFilter::Any};
constexpr PortKind kBBus{"B", WidthFilter::BusOnly};
constexpr PortKind kBScalar{"B", WidthFilter::ScalarOnly};
constexpr PortKind kI{"I", WidthFilter::Any};
constexpr PortKind kIBus{"I", WidthFilter::BusOnly};
constexpr PortKind kIScalar{"I", WidthFilter::ScalarOnly};
constexpr PortKind kIob{"IOB", WidthFilter::Any};
constexpr PortKind kIobBus{"IOB", WidthFilter::BusOnly};
constexpr PortKind kIobScalar{"IOB", WidthFilter::ScalarOnly};
constexpr PortKind kN{"N", WidthFilter::Any};
constexpr PortKind kO{"O", WidthFilter::Any};
constexpr PortKind kOBus{"O", WidthFilter::BusOnly};
constexpr PortKind kOScalar{"O", WidthFilter::ScalarOnly};
constexpr PortKind kOb{"OB", WidthFilter::Any};
constexpr PortKind kObBus{"OB", WidthFilter::BusOnly};
constexpr PortKind kObScalar{"OB", WidthFilter::ScalarOnly};

// Instantiated with the first bad row, so that the compiler's message shows its index (from 0).
template <size_t kBadRow, size_t kRows>
constexpr bool tableIsGood() {
  static_assert(kBadRow == kRows,
                "the keyword table must stay sorted and prefix-free, with a handler in every row");
  return true;
}

// Compares the token's first word.size() bytes with the word, ignoring letter case. A token
// shorter than the word compares as its prefix would (a missing byte sorts first).
int compareWithWord(std::string_view token, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    if (i >= token.size()) return -1;
    const unsigned char t = static_cast<unsigned char>(asciiLower(token[i]));
    const unsigned char w = static_cast<unsigned char>(word[i]);
    if (t != w) return t < w ? -1 : 1;
  }
  return 0;
}

}  // namespace

// The rows name Forge's handlers, which are private, and the adapters below reach into its
// state: Forge makes this class its friend, so that the words stay its only way in.
class KeywordTable {
 public:
  /// Every row, sorted.
  static std::span<const Word> rows();

 private:
  using Declared = Forge::DeclaredPart;
  using BusIf = Forge::BusIfField;
  using GenericField = Forge::GenericField;

  static constexpr Flow flowOf(Flow flow) { return flow; }
  static constexpr Flow flowOf(bool ok) { return continueIf(ok); }

  // Calls Forge member `kHandler` with the constant arguments `kArgs`, preceded by what the member
  // asks for of the word's use: nothing, the token, the current port, or the whole use. A member
  // that returns bool reports a failure with false, which stops.
  template <auto kHandler, auto... kArgs>
  static Flow call(Forge& forge, const WordUse& use) {
    using Handler = decltype(kHandler);
    if constexpr (std::is_invocable_v<Handler, Forge&, decltype(kArgs)...>) {
      return flowOf(std::invoke(kHandler, forge, kArgs...));
    } else if constexpr (std::is_invocable_v<Handler, Forge&, std::string_view,
                                             decltype(kArgs)...>) {
      return flowOf(std::invoke(kHandler, forge, use.token, kArgs...));
    } else if constexpr (std::is_invocable_v<Handler, Forge&, PortRecord*, decltype(kArgs)...>) {
      return flowOf(std::invoke(kHandler, forge, use.port, kArgs...));
    } else {
      return flowOf(std::invoke(kHandler, forge, use, kArgs...));
    }
  }

  // A word about the current port of an iteration; an error anywhere else.
  template <auto kWrite>
  static Flow portWord(Forge& forge, const WordUse& use) {
    if (use.port == nullptr) return forge.refuseOutside(use.word, " over ports.");
    return flowOf(std::invoke(kWrite, forge, *use.port));
  }

  // A word about the current generic of an iteration; an error anywhere else.
  template <auto kWrite, auto... kArgs>
  static Flow genericWord(Forge& forge, const WordUse& use) {
    if (forge.m_Iteration.m_CurrentGeneric == nullptr)
      return forge.refuseOutside(use.word, "%GENERIC% body.");
    return flowOf(std::invoke(kWrite, forge, kArgs...));
  }

  // The list handlers are defined outside the class: the table's checks compare their
  // addresses at compile time, which GCC cannot do for an inline function when the sanitizers
  // keep null-pointer checks.
  static Flow listPorts(Forge& forge, const WordUse& use);
  static Flow listGenerics(Forge& forge, const WordUse& use);
  static Flow listBusInterfaces(Forge& forge, const WordUse&);

  // A word about the current bus interface of an iteration; an error anywhere else.
  template <BusIf kField>
  static Flow busIfWord(Forge& forge, const WordUse& use) {
    if (forge.m_Iteration.m_CurrentBusIf == nullptr)
      return forge.refuseOutside(use.word, "%BUSIF% body.");
    return continueIf(forge.writeBusInterfaceField(kField));
  }

  template <char kCharacter>
  static Flow writeCharacter(Forge& forge, const WordUse&) {
    static constexpr char kText = kCharacter;
    return continueIf(forge.writeText(std::string_view(&kText, 1), false));
  }

  template <bool OutputStyle::*kSwitch, bool kOn>
  static Flow setSwitch(Forge& forge, const WordUse&) {
    forge.m_Style.*kSwitch = kOn;
    return Flow::Continue;
  }

  template <OutputStyle::CaseMode kMode>
  static Flow setCase(Forge& forge, const WordUse&) {
    forge.m_Style.m_Case = kMode;
    return Flow::Continue;
  }

  static Flow ignore(Forge&, const WordUse&) { return Flow::Continue; }

  // The list handlers read what to list from the row, and iterators and @IFHAS types are told
  // apart by it: a row names ports or generics exactly when it lists them.
  static constexpr bool rowsNameWhatTheyList(std::span<const Word> words) {
    for (const Word& row : words) {
      if ((row.handler == listPorts) != (row.ports != nullptr)) return false;
      if ((row.handler == listGenerics) != (row.generics != nullptr)) return false;
      if ((row.handler == listBusInterfaces) != row.busInterfaces) return false;
    }
    return true;
  }
};

Flow KeywordTable::listPorts(Forge& forge, const WordUse& use) {
  return forge.writePortList(*use.word.ports, use.list);
}

Flow KeywordTable::listGenerics(Forge& forge, const WordUse& use) {
  return continueIf(forge.writeGenericList(forge.m_DataList->*use.word.generics));
}

Flow KeywordTable::listBusInterfaces(Forge& forge, const WordUse&) {
  return continueIf(forge.writeBusInterfaceList());
}

std::span<const Word> KeywordTable::rows() {
  using enum WordKind;
  // Sorted by bytes (letters are lower case, as the lookup folds them); a directive that takes
  // argument text carries no closing "@". Block words open or close conditional blocks.
  static constexpr Word kWords[] = {
      {"%bbusport%", listPorts, Plain, &kBBus},
      {"%bport%", listPorts, Plain, &kB},
      {"%bscalarport%", listPorts, Plain, &kBScalar},
      {"%busif%", listBusInterfaces, Plain, nullptr, nullptr, true},
      {"%busport%", listPorts, Plain, &kIobBus},
      {"%context%", call<&Forge::writeContext>},
      {"%date%", call<&Forge::writeScalarVariable, &StbDataList::m_Date>},
      {"%description%", call<&Forge::writeUnitDescription>},
      {"%design%", call<&Forge::writeScalarVariable, &StbDataList::m_Project>},
      {"%ext%", call<&Forge::writeScalarVariable, &StbDataList::m_Ext>},
      {"%filename%", call<&Forge::writeScalarVariable, &StbDataList::m_FileName>},
      {"%generic%", listGenerics, Plain, nullptr, &StbDataList::m_Generics},
      {"%ibusport%", listPorts, Plain, &kIBus},
      {"%iport%", listPorts, Plain, &kI},
      {"%iscalarport%", listPorts, Plain, &kIScalar},
      {"%leftout%", call<&Forge::writeLeftOut>},
      {"%library%", call<&Forge::writeLibrary>},
      {"%localparam%", listGenerics, Plain, nullptr, &StbDataList::m_Localparams},
      {"%module%", call<&Forge::writeScalarVariable, &StbDataList::m_Module>},
      {"%node%", listPorts, Plain, &kN},
      {"%obbusport%", listPorts, Plain, &kObBus},
      {"%obport%", listPorts, Plain, &kOb},
      {"%obscalarport%", listPorts, Plain, &kObScalar},
      {"%obusport%", listPorts, Plain, &kOBus},
      {"%oport%", listPorts, Plain, &kO},
      {"%oscalarport%", listPorts, Plain, &kOScalar},
      {"%port%", listPorts, Plain, &kIob},
      {"%project%", call<&Forge::writeScalarVariable, &StbDataList::m_Project>},
      {"%scalarport%", listPorts, Plain, &kIobScalar},
      {"%signal%", listPorts, Plain, &kEveryPort},
      {"%title%", call<&Forge::writeScalarVariable, &StbDataList::m_Title>},
      {"%tool%", call<&Forge::writeScalarVariable, &StbDataList::m_Tool>},
      {"%ver%", call<&Forge::writeScalarVariable, &StbDataList::m_Ver>},
      {"@at@", writeCharacter<'@'>},
      {"@busif_clock@", busIfWord<BusIf::Clock>},
      {"@busif_logical@", busIfWord<BusIf::Logical>},
      {"@busif_ports@", busIfWord<BusIf::Ports>},
      {"@busif_reset@", busIfWord<BusIf::Reset>},
      {"@busif_role@", busIfWord<BusIf::Role>},
      {"@busif_type@", busIfWord<BusIf::Type>},
      {"@comment", ignore},
      {"@cr@", writeCharacter<'\n'>},
      {"@description@", call<&Forge::writeDocWord, &DocText::description>},
      {"@endif@", call<&Forge::doEndIf>, Block},
      {kEndIterateWord, call<&Forge::doEndIterate>},
      {"@expandbus@", setSwitch<&OutputStyle::m_ExpandBus, true>},
      {"@generic_decl@", genericWord<&Forge::writeGenericDeclaration>},
      {"@generic_default@", genericWord<&Forge::writeGenericField, GenericField::Default>},
      {"@generic_type@", genericWord<&Forge::writeGenericField, GenericField::Type>},
      {"@generic_unpacked@", genericWord<&Forge::writeGenericField, GenericField::Unpacked>},
      {"@generic_value@", genericWord<&Forge::writeGenericField, GenericField::Value>},
      {"@ifbusif@", call<&Forge::doIfBusIf, false>, Block},
      {"@ifdefault@", call<&Forge::doIfDeclared, Declared::Default, false>, Block},
      {"@iffield@", call<&Forge::doIfDeclared, Declared::Field, false>, Block},
      {"@ifhas", call<&Forge::doIf, true>, Block},
      {"@ifkind", call<&Forge::doIfKind, true>, Block},
      {"@ifnbusif@", call<&Forge::doIfBusIf, true>, Block},
      {"@ifndefault@", call<&Forge::doIfDeclared, Declared::Default, true>, Block},
      {"@ifnewsection@", call<&Forge::doIfNewSection>, Block},
      {"@ifnfield@", call<&Forge::doIfDeclared, Declared::Field, true>, Block},
      {"@ifnhas", call<&Forge::doIf, false>, Block},
      {"@ifnkind", call<&Forge::doIfKind, false>, Block},
      {"@ifnport", call<&Forge::doIfPort, false>, Block},
      {"@ifntyped@", call<&Forge::doIfDeclared, Declared::Type, true>, Block},
      {"@ifnunpacked@", call<&Forge::doIfDeclared, Declared::Unpacked, true>, Block},
      {"@ifnzero@", call<&Forge::doIfZero, true>, Block},
      {"@ifport", call<&Forge::doIfPort, true>, Block},
      {"@iftyped@", call<&Forge::doIfDeclared, Declared::Type, false>, Block},
      {"@ifunpacked@", call<&Forge::doIfDeclared, Declared::Unpacked, false>, Block},
      {"@ifzero@", call<&Forge::doIfZero, false>, Block},
      {"@invcase@", setCase<OutputStyle::INVCASE>},
      {"@iterate@", call<&Forge::eatIterate>},
      {"@iterator@", call<&Forge::doIterator>},
      {"@lowcase@", setCase<OutputStyle::LOWCASE>},
      {"@map@", setSwitch<&OutputStyle::m_Map, true>},
      {"@mapsignal", call<&Forge::doMapSignal>},
      {"@noexpandbus@", setSwitch<&OutputStyle::m_ExpandBus, false>},
      {"@nomap@", setSwitch<&OutputStyle::m_Map, false>},
      {"@noshowrange@", setSwitch<&OutputStyle::m_ShowRange, false>},
      {"@nosuppresnewline@", setSwitch<&OutputStyle::m_SuppresNewLine, false>},
      {"@percent@", writeCharacter<'%'>},
      {"@port_busif@", portWord<&Forge::writePortBusIf>},
      {"@port_default@", portWord<&Forge::writePortDefault>},
      {"@port_formal@", portWord<&Forge::writePortFormal>},
      {"@port_interface@", portWord<&Forge::writePortInterface>},
      {"@port_logical@", portWord<&Forge::writePortLogical>},
      {"@port_mode@", portWord<&Forge::writePortMode>},
      {"@port_signed@", portWord<&Forge::writePortSigned>},
      {"@port_type@", portWord<&Forge::writePortType>},
      {"@port_unpacked@", portWord<&Forge::writePortUnpacked>},
      {"@port_zero@", portWord<&Forge::writePortZero>},
      {"@samecase@", setCase<OutputStyle::SAMECASE>},
      {"@section@", call<&Forge::writeDocWord, &DocText::section>},
      {"@set", call<&Forge::doSet>},
      {"@showrange@", setSwitch<&OutputStyle::m_ShowRange, true>},
      {"@suppresnewline@", setSwitch<&OutputStyle::m_SuppresNewLine, true>},
      {"@tab@", writeCharacter<'\t'>},
      {"@upcase@", setCase<OutputStyle::UPCASE>},
      {"@vhdl_typedec@", call<&Forge::doVhdlTypeDec>},
  };
  static_assert(tableIsGood<firstBadRow(kWords), std::size(kWords)>());
  static_assert(rowsNameWhatTheyList(kWords));
  return kWords;
}

const Word* lookupKeyword(std::string_view token) {
  const std::span<const Word> words = KeywordTable::rows();
  size_t low = 0;
  size_t high = words.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int order = compareWithWord(token, words[middle].text);
    if (order == 0) return &words[middle];
    if (order < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

std::span<const Word> keywordTable() { return KeywordTable::rows(); }
