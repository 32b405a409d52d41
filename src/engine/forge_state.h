// The template processor's state in the groups its handlers share: the output style that @SET
// and the switch words change, the stack of conditional blocks, the position of the port walks
// and iterations, and the word held back for the name rules. Forge keeps one of each, private.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/bus_interface.h"
#include "data/typed_lists.h"
#include "engine/expansion_list.h"
#include "engine/language_printer.h"

struct Word;

/// How names, lists and port texts are written: the output state variables.
struct OutputStyle {
  /// Case modes of m_Case.
  enum CaseMode : uint32_t { SAMECASE = 0, INVCASE = 1, LOWCASE = 2, UPCASE = 3 };
  /// Range placements of m_RangePosition.
  enum RangePosition : uint32_t { AsPrefix = 0, AsPostfix = 1 };
  /// How a design name that is no plain identifier (a Verilog escaped or VHDL extended
  /// identifier) is written: in the design's language, or for Python (`@SET names=python@`).
  enum class NameStyle : uint32_t { Design, Python };

  uint32_t m_Case = SAMECASE;
  int32_t m_OutLineWidth = 32767;
  std::string m_SigDelim = ", ";
  std::string m_EolDelim = "\n";
  std::string m_BusLeft = "_";
  std::string m_BusRight = "_";
  std::string m_VhdlBusType = "std_logic_vector";
  std::string m_VhdlNetType = "std_logic";
  /// Written for each line break inside a doc comment text.
  std::string m_DocLineBreak = "\n";
  bool m_ExpandBus = false;
  bool m_ShowRange = false;
  uint32_t m_RangePosition = AsPrefix;
  bool m_SuppresNewLine = false;
  bool m_Map = false;
  bool m_CaseSensitiveIf = true;
  /// The language of the port and generic words (@SET lang).
  OutputLanguage m_OutputLanguage = OutputLanguage::Design;
  /// Translations write a packed struct as one vector of its total width, and every port walk
  /// gives the fields of a VHDL record port in its place.
  bool m_Flatten = false;
  /// @PORT_TYPE@ writes the design's own type with its bounds evaluated.
  bool m_EvaluateTypes = false;
  /// The template writes an instance of the unit: a generic whose value would name the unit's
  /// own generics is left out (fateOf).
  bool m_Instance = false;
  NameStyle m_NameStyle = NameStyle::Design;
};

/// The open conditional blocks (@IFHAS, @IFPORT, @IFDEFAULT@, @IFTYPED@ and the others).
struct ConditionStack {
  /// Deepest nesting of conditional blocks, all kinds and their negations together.
  static constexpr uint32_t kMaxConditionalDepth = 9;
  /// The state of a conditional block; the trace shows the numbers.
  enum class Condition : uint32_t {
    Outermost = 0,  ///< the level outside every block, where nothing was tested
    Failed = 1,     ///< the condition failed: the block's tokens are dropped
    Held = 2,       ///< the condition held: the block's tokens take effect
  };
  /// One level of the stack, and the word and template line that opened it.
  struct ConditionalBlock {
    Condition condition = Condition::Outermost;
    const Word* opener = nullptr;
    int32_t line = 0;
  };

  /// The number of open blocks, 0 to kMaxConditionalDepth.
  uint32_t m_ConditionalDepth = 0;
  /// Entry 0 stands for the outermost level, entries 1 to m_ConditionalDepth hold the open
  /// blocks, innermost last.
  std::array<ConditionalBlock, kMaxConditionalDepth + 1> m_Conditions{};
};

/// Where the port walks and the @ITERATE@ replays stand.
struct IterationState {
  static constexpr size_t kNoPort = static_cast<size_t>(-1);
  /// The bus that selectPort is handing out bit by bit, if any; its record is the current bit.
  std::unique_ptr<ExpansionList> m_Expansion;
  /// The position in the data list of the port that selectPort handed out last (or whose bits
  /// it is handing out); kNoPort before the first walk and after a walk ran off the end. Only
  /// port-list variables and iterations move it, so searches inside an iteration body leave
  /// the iteration's position and its current bit alone.
  size_t m_SelectedPort = kNoPort;
  /// While flatten is on and m_SelectedPort is a record port: its field handed out last.
  size_t m_SelectedField = 0;
  /// True while an @ITERATE@ body is being replayed.
  bool m_Iterating = false;
  /// The generic of the @ITERATE@%GENERIC% pass being replayed; null otherwise.
  const GenericRecord* m_CurrentGeneric = nullptr;
  /// The bus interface of the @ITERATE@%BUSIF% pass being replayed; null otherwise.
  const BusInterface* m_CurrentBusIf = nullptr;
};

/// The word held back for the name rules (name_writer.cpp).
struct HeldWord {
  /// True when the design has an escaped or extended name: identifier characters are then
  /// held back until the next other character shows where the word ends.
  bool m_WatchNames = false;
  /// The word's pieces as written, and with the delimiters of escaped names taken off.
  std::string m_WordRaw;
  std::string m_WordBody;
  uint32_t m_WordPieces = 0;
  uint32_t m_WordEscapes = 0;
};
