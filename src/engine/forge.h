// The template processor: expands one template into one output file, holding the borrowed
// streams and design data, the token reader, the output state variables set by the template,
// the conditional stack, the output column and the first error. Each handler family lives in a
// file of its own; this header is their shared contract.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/port_record.h"
#include "data/typed_lists.h"
#include "engine/expansion_list.h"
#include "engine/keyword_table.h"
#include "engine/language_printer.h"
#include "engine/port_index.h"
#include "engine/token_reader.h"

class Forge {
 public:
  /// Case modes of m_Case.
  enum CaseMode : uint32_t { SAMECASE = 0, INVCASE = 1, LOWCASE = 2, UPCASE = 3 };
  /// Range placements of m_RangePosition.
  enum RangePosition : uint32_t { AsPrefix = 0, AsPostfix = 1 };
  /// Status values.
  enum : uint32_t { kStatusOk = 0, kStatusTemplateError = 2 };
  /// Deepest nesting of conditional blocks (@IFHAS, @IFPORT, @IFDEFAULT@, @IFTYPED@ and their
  /// negations together).
  static constexpr uint32_t kMaxConditionalDepth = 9;
  /// The state of a conditional block; the trace shows the numbers.
  enum class Condition : uint32_t {
    Outermost = 0,  ///< the level outside every block, where nothing was tested
    Failed = 1,     ///< the condition failed: the block's tokens are dropped
    Held = 2,       ///< the condition held: the block's tokens take effect
  };
  /// One level of the conditional stack, and the word and template line that opened it.
  struct ConditionalBlock {
    Condition condition = Condition::Outermost;
    const Word* opener = nullptr;
    int32_t line = 0;
  };
  /// What @IFDEFAULT@, @IFTYPED@, @IFUNPACKED@ and @IFFIELD@ (and their negations) ask about.
  enum class DeclaredPart { Default, Type, Unpacked, Field };
  /// What @GENERIC_TYPE@, @GENERIC_DEFAULT@, @GENERIC_UNPACKED@ and @GENERIC_VALUE@ write.
  enum class GenericField { Type, Default, Unpacked, Value };
  /// What @BUSIF_TYPE@, @BUSIF_ROLE@, @BUSIF_CLOCK@, @BUSIF_RESET@, @BUSIF_PORTS@ and
  /// @BUSIF_LOGICAL@ write.
  enum class BusIfField { Type, Role, Clock, Reset, Ports, Logical };
  /// m_Message keeps at most this many bytes.
  static constexpr size_t kMessageCapacity = 255;

  /// Borrows the streams and the data list; `debug` may be null (no tracing).
  Forge(std::FILE* output, std::FILE* templateStream, std::FILE* debug, StbDataList* dataList);
  ~Forge();
  Forge(const Forge&) = delete;
  Forge& operator=(const Forge&) = delete;

  /// The status (0 or 2) and a copy of the message.
  uint32_t getResult(std::string& message) const;
  /// Records the first template error, prefixed with the reader's current line; later calls
  /// change nothing. A message longer than kMessageCapacity is cut between characters and
  /// still ends with a newline.
  void reportError(std::string_view text);
  /// Records, as the first error, that the template needs the range of `port`, which the
  /// design could not evaluate; the message carries the port's problem text uncut.
  void reportRangeError(const PortRecord& port);
  /// A template wrote the value of a generic that has none: writing nothing would leave a
  /// generic map or constant that does not compile, reported as success.
  void reportValueError(const GenericRecord& generic);
  /// True once an error has been recorded.
  bool failed() const { return m_Status != kStatusOk; }
  /// The template's name as the user gave it; warnings name the template by it.
  void setTemplateName(std::string_view name) { m_TemplateName = name; }
  /// The warnings of the expansion, in the order they arose, each one line without a newline.
  /// A template that stops with an error has none about its end.
  const std::vector<std::string>& warnings() const { return m_Warnings; }

  // Handlers of template words tell the main loop how to go on (Flow); the writers they build
  // on return true when a write failed or a check reported an error, which the handler turns
  // into Flow::Stop.

  // --- Main loop and dispatch (dispatch.cpp) ---
  /// Expands the whole template. True when it ran to its end without a stop.
  bool processTemplate();
  /// Handles one token: drops it inside a failed block unless it is a block word, copies plain
  /// text, and hands a word to the handler of its row in the keyword table. `list` is present
  /// only while an @ITERATE@ body is replayed, `port` only while that is an iteration over
  /// ports (m_CurrentGeneric holds the generic of an iteration over generics).
  Flow doToken(std::string_view token, TokList* list, PortRecord* port);
  /// The next template token into `token`; false (after reporting) when it is longer than
  /// TokenReader::kMaxTokenSize.
  bool readToken(std::string_view& token);
  /// Reports that `word` stands outside the iteration it belongs in: the word in upper case,
  /// " may only occur inside an @ITERATE@" and `where`. Always stops.
  Flow refuseOutside(const Word& word, std::string_view where);

  // --- Output writer (output_writer.cpp) ---
  /// Writes `text`; drops newlines and tabs when `suppress`; wraps after the signal delimiter.
  /// Identifier characters may be held back for the name rules (name_writer.cpp). True when a
  /// write failed.
  bool writeText(std::string_view text, bool suppress);
  /// "%" + word + "%".
  static std::string makeVariableToken(std::string_view word);
  /// Writes the text of the output stream itself; writeText and the name writer come here.
  bool writeOut(std::string_view text, bool suppress);
  /// The mapped name while map is on and the port has one, else the declared name.
  const std::string& displayName(const PortRecord& port) const;

  // --- Scalar variables and case (scalar_variables.cpp) ---
  /// Writes header value `value` (%module%, %date%, ...) in the case mode.
  Flow writeScalarVariable(const std::string StbDataList::*value);
  /// Converts `text` in place by m_Case (ASCII letters only) and returns it.
  std::string& applyCase(std::string& text) const;
  /// Swaps the case of every ASCII letter in place and returns `text`.
  static std::string& invertCase(std::string& text);

  // --- @SET (set_directive.cpp) ---
  /// Handles "@SET key=value@". Outline width values beyond 32 bits are clamped. Stops (after
  /// reporting) when the token is rejected.
  Flow doSet(std::string_view token);

  // --- Conditionals (conditionals.cpp) ---
  // Each handler that opens a block opens a failed one, without looking at its argument, when
  // it stands inside a failed block, so that its @ENDIF@ closes it and not the enclosing one.
  /// @IFHAS / @IFNHAS SIGNALTYPE=SIGNALNAME@: whether the design has a port of the kind (or a
  /// generic) whose name matches.
  Flow doIf(const WordUse& use, bool isIfHas);
  /// @IFPORT / @IFNPORT: tests the name of the current port against alternatives separated by
  /// "|", each a pattern in which "*" matches any run and "?" one character.
  Flow doIfPort(const WordUse& use, bool isIfPort);
  /// @IFDEFAULT@, @IFTYPED@, @IFUNPACKED@, @IFFIELD@ and (`negated`) @IFNDEFAULT@, @IFNTYPED@,
  /// @IFNUNPACKED@, @IFNFIELD@: tests whether the current generic has default text, whether the
  /// current generic or port has declared type text or unpacked dimensions, or whether the
  /// current port stands for a field or member of a flattened port.
  Flow doIfDeclared(const WordUse& use, DeclaredPart part, bool negated);
  /// @IFKIND kinds@ / @IFNKIND kinds@: tests the declared kind of the current port of an
  /// iteration against a '|'-separated list of kind names (bit, vector, integer, record,
  /// array, enum, interface, other), or that of the current generic (constant, type, package,
  /// subprogram), ignoring case.
  Flow doIfKind(const WordUse& use, bool isIfKind);
  /// @IFZERO@ / @IFNZERO@ (`negated`): whether @PORT_ZERO@ writes a value for the current port
  /// of an iteration.
  Flow doIfZero(const WordUse& use, bool negated);
  /// @ENDIF@: closes the innermost block.
  Flow doEndIf();
  /// Opens a block in state `condition` (Held or Failed), opened by `opener` on the current
  /// line; stops (after reporting) beyond kMaxConditionalDepth.
  Flow addCondition(Condition condition, const Word& opener);
  /// True while the innermost open block failed: tokens other than block words are dropped.
  bool inFailedBlock() const {
    return m_Conditions[m_ConditionalDepth].condition == Condition::Failed;
  }
  /// After a template that ran to its end: the warning about a block still open, if any.
  void warnAboutOpenBlock();
  /// Whether `name` matches `pattern`: "*" alone matches any name; any other pattern matches a
  /// name of its length equal to it where each "?" stands for any one character. Letter case
  /// counts unless m_CaseSensitiveIf is off.
  bool signalNameMatches(std::string_view name, std::string_view pattern) const;
  /// Whether a port selected by port-list word `kind` has a name matching `pattern` (the
  /// @IFHAS rules); null (after reporting) when deciding needs a range that is unknown.
  std::optional<bool> hasMatchingPort(const Word& kind, std::string_view pattern);
  /// Whether an entry of the generic list that `kind` names has a name matching `pattern` (the
  /// @IFHAS rules).
  bool hasMatchingGeneric(const Word& kind, std::string_view pattern);

  // --- Signal mapping (signal_mapping.cpp) ---
  Flow doMapSignal(std::string_view token);

  // --- Port lists and iteration (iteration.cpp) ---
  /// The first (restart) or next port of `kind`; null when done.
  PortRecord* selectPort(const PortKind& kind, bool restart);
  /// Writes the delimited list of the ports of `kind`. `list` is the body being replayed, if
  /// any (a port-list variable is an error there).
  Flow writePortList(const PortKind& kind, TokList* list);
  /// @ITERATE@: collects the body up to @ENDITERATE@ and replays it once per port or generic
  /// of the iterator.
  Flow eatIterate();
  Flow doIterate(const PortKind& kind, TokList* list);
  /// An @ENDITERATE@ that closes no body.
  Flow doEndIterate();
  /// True (after reporting) when `selection` would need the width of `port` to decide on it,
  /// and that width is unknown.
  bool widthUnknown(const PortKind& selection, const PortRecord& port);
  /// The port or field after the one handed out last (the first on `restart`); while flatten
  /// is on, the fields of a record port stand in its place. Null at the end.
  PortRecord* nextCandidate(bool restart);
  /// True (after reporting) when flatten is on, `selection` takes `port`'s direction and the
  /// port has no flat form.
  bool flattenRefused(const PortKind& selection, const PortRecord& port);
  /// The name index of the ports, built on first use.
  PortIndex& portIndex();

  // --- Generics and context (generics.cpp) ---
  /// %generic% and %localparam%: the names of `generics`, delimited and in the case mode.
  bool writeGenericList(const std::vector<GenericRecord>& generics);
  /// Replays `list` once per entry of `generics` with m_CurrentGeneric set.
  Flow doIterateGenerics(TokList* list, const std::vector<GenericRecord>& generics);
  /// Writes `field` of the current generic (which must exist). True when that failed.
  bool writeGenericField(GenericField field);
  /// %context%, as stored; while translating, the context the translated text needs.
  bool writeContext();
  /// The unit's context, then each clause the types of its flattened record fields need that
  /// it does not hold yet.
  std::string flatContext() const;

  // --- Generics left out (generic_fate.cpp) ---
  /// What becomes of a generic in the text being written.
  enum class Fate { Written, LeftOut, Refused };
  struct FateOf {
    Fate fate = Fate::Written;
    /// Why it is left out ("it is a type parameter, ..."); empty otherwise.
    std::string reason;
  };
  /// Whether entries of `generics` may be left out: it is the unit's own list, and the template
  /// translates or writes an instance (`@SET instance=on@`).
  bool mayLeaveOut(const std::vector<GenericRecord>& generics) const;
  /// What becomes of `generic` of the unit's list: while translating, left out when the output
  /// language cannot hold its name, type or value; in an instance, left out when its value is
  /// an unevaluated default that names the unit's own generics or localparams. A generic set
  /// with -g, or without a default, is refused instead (reported when `report`).
  FateOf fateOf(const GenericRecord& generic, bool report);
  /// %leftout%: a comment line in the output language for each generic left out, naming it
  /// and saying why; nothing when none is. True when that failed or a generic was refused.
  bool writeLeftOut();

  // --- Bus interfaces (bus_words.cpp) ---
  /// %busif%: the names of the unit's bus interfaces, delimited and in the case mode.
  bool writeBusInterfaceList();
  /// Replays `list` once per bus interface with m_CurrentBusIf set.
  Flow doIterateBusInterfaces(TokList* list);
  /// Writes `field` of the current bus interface (which must exist). True when that failed.
  bool writeBusInterfaceField(BusIfField field);
  /// Whether a bus interface's name matches `pattern` (the @IFHAS rules).
  bool hasMatchingBusInterface(const Word& kind, std::string_view pattern);
  /// @PORT_BUSIF@: the bus interface the port is a member of; nothing for any other port.
  bool writePortBusIf(const PortRecord& port);
  /// @PORT_LOGICAL@: the protocol's signal the port carries in its bus interface.
  bool writePortLogical(const PortRecord& port);
  /// @IFBUSIF@ / @IFNBUSIF@ (`negated`): whether the current port of an iteration over ports is
  /// a member of a bus interface.
  Flow doIfBusIf(const WordUse& use, bool negated);

  // --- Names of the design in the output (name_writer.cpp) ---
  /// How a design name that is no plain identifier (a Verilog escaped or VHDL extended
  /// identifier) is written: in the design's language, or for Python (`@SET names=python@`).
  enum class NameStyle : uint32_t { Design, Python };
  /// Turns the name rules on when the design has such a name; until then every name is
  /// written as text, so that other designs get their output exactly as before.
  void watchNames();
  /// Writes a name of the design (module, port or generic) after the case mode. An escaped
  /// or extended name joins the identifier characters written next to it into one name.
  bool writeName(std::string_view name);
  /// `name` in the case mode, unless it is an escaped or extended name: its letters, case
  /// included, are the name.
  std::string nameInCase(std::string name) const;
  /// Writes out the word held back for a name that may still join it; at the end of the
  /// template.
  bool finishNames();
  /// Writes the word held back, as the name rules build it; `next` is the character that
  /// follows it ('\0' at the end), written with `suppress`.
  bool endWord(char next, bool suppress);

  // --- Doc comments (doc_words.cpp) ---
  /// %description%: the unit's description.
  bool writeUnitDescription();
  /// @DESCRIPTION@ and @SECTION@: `text` of the doc of the current generic or port.
  Flow writeDocWord(const WordUse& use, std::string DocText::*text);
  /// @IFNEWSECTION@: whether the current generic or port is the first under its heading.
  Flow doIfNewSection(const WordUse& use);

  // --- @ITERATOR@ and bus expansion (port_format.cpp) ---
  /// The bits of bus `port`, worked out one at a time as they are walked; they carry the
  /// port's mapped name as it is now.
  std::unique_ptr<ExpansionList> expandBus(const PortRecord& port) const;
  /// A port as written: its name and the range or bit text around it, in the case mode.
  struct PortText {
    std::string before;
    std::string name;
    std::string after;
  };
  PortText formatPort(const PortRecord& port) const;
  /// Writes `port` as formatPort has it.
  bool writePort(const PortRecord& port);
  /// True (after reporting) when writing `port` under the current settings needs its range
  /// (showrange or expandbus on) and that range is unknown.
  bool rangeNeeded(const PortRecord& port);
  /// @ITERATOR@: the current generic's name, or `port` (null outside an iteration over ports)
  /// as formatPort has it.
  Flow doIterator(const PortRecord* port);

  // --- Port words of an iteration (port_words.cpp) ---
  /// @PORT_TYPE@: the declared type as written.
  bool writePortType(const PortRecord& port);
  /// @PORT_MODE@: the direction word in the design's language; nothing for an interface port
  /// or a node.
  bool writePortMode(const PortRecord& port);
  /// @PORT_DEFAULT@: the default as written; nothing while translating, since a default in
  /// the design's language means nothing in the other one.
  bool writePortDefault(const PortRecord& port);
  /// @PORT_FORMAL@: the port's declared name, or for a field of a flattened record port the
  /// field as the unit's port map names it; in the case mode.
  bool writePortFormal(const PortRecord& port);
  /// @PORT_ZERO@: a value of the port's type with every bit zero, in the output language
  /// (zeroValue); nothing when the type has none.
  bool writePortZero(const PortRecord& port);

  // --- SystemVerilog port words (sv_port_words.cpp) ---
  /// @PORT_UNPACKED@: the unpacked dimensions as written.
  bool writePortUnpacked(const PortRecord& port);
  /// @PORT_INTERFACE@: the interface to instantiate for an interface port; an error for any
  /// other port.
  bool writePortInterface(const PortRecord& port);

  // --- @VHDL_TYPEDEC@ (vhdl_typedec.cpp) ---
  /// Bit, bit-vector and integer ports (and ports whose declared type is not known) get the
  /// net type or the bus type with its range; any other port gets its declared type. `port`
  /// is null outside an iteration over ports, which is an error.
  Flow doVhdlTypeDec(const PortRecord* port);

  // --- Output language and library (output_language.cpp) ---
  /// %library%: the library the unit was read into, as stored.
  bool writeLibrary();
  /// True when the port and generic words write another language than the design's.
  bool translating() const;
  /// `field` of the current generic in the output language.
  bool writeTranslatedGenericField(GenericField field);
  /// @GENERIC_DECL@: the whole declaration of the current generic (which must exist), in the
  /// output language.
  bool writeGenericDeclaration();
  /// @PORT_TYPE@ in the output language, or with evaluated bounds while evaluate is on.
  bool writeTranslatedPortType(const PortRecord& port);
  /// @PORT_MODE@ in the output language.
  bool writeTranslatedPortMode(const PortRecord& port);
  /// Whether the current generic's translated type is empty (a parameter that takes its
  /// value's type); @IFTYPED@ tests it while translating.
  bool translatedTypeIsEmpty() const;
  /// @ITERATOR@ while translating: true (after reporting) when the current port's or generic's
  /// name cannot stand in the output language.
  bool refuseName(const PortRecord* port);
  /// @ITERATOR@ while translating: true (after reporting) when the port's type has no
  /// translation. Its name would pass for a connection the other language cannot make (a
  /// record in `.req(req)`), and with showrange its range for a vector. A range that could not
  /// be evaluated stops only with showrange.
  bool refuseType(const PortRecord& port);
  /// The current port's type in the output language (translating only).
  Printed translatedPortType(const PortRecord& port) const;
  /// Writes a printer's text, or reports its problem (a range error for `port`).
  bool writePrinted(const Printed& printed, const PortRecord* port);

  /// Writes one trace line when a trace stream exists. The format must be a literal.
  void trace(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  // Fields, in the processor's documented order.
  std::string m_Message = "No errors or warnings";
  uint32_t m_Status = kStatusOk;
  std::FILE* m_Output;
  std::FILE* m_Template;
  std::FILE* m_Debug;
  StbDataList* m_DataList;
  TokenReader m_Reader;
  /// The number of open conditional blocks, 0 to kMaxConditionalDepth.
  uint32_t m_ConditionalDepth = 0;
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
  /// The conditional stack: entry 0 stands for the outermost level, entries 1 to
  /// m_ConditionalDepth hold the open blocks, innermost last.
  std::array<ConditionalBlock, kMaxConditionalDepth + 1> m_Conditions{};
  /// The bus that selectPort is handing out bit by bit, if any; its record is the current bit.
  std::unique_ptr<ExpansionList> m_Expansion;
  uint32_t m_Column = 0;

  // --- Port selection and iteration state (owned by iteration.cpp) ---
  /// The position in the data list of the port that selectPort handed out last (or whose bits
  /// it is handing out); kNoPort before the first walk and after a walk ran off the end. Only
  /// port-list variables and iterations move it, so searches inside an iteration body leave
  /// the iteration's position and its current bit alone.
  static constexpr size_t kNoPort = static_cast<size_t>(-1);
  size_t m_SelectedPort = kNoPort;
  /// While flatten is on and m_SelectedPort is a record port: its field handed out last.
  size_t m_SelectedField = 0;
  /// True while an @ITERATE@ body is being replayed.
  bool m_Iterating = false;
  /// The generic of the @ITERATE@%GENERIC% pass being replayed; null otherwise.
  const GenericRecord* m_CurrentGeneric = nullptr;
  /// The bus interface of the @ITERATE@%BUSIF% pass being replayed; null otherwise.
  const BusInterface* m_CurrentBusIf = nullptr;
  /// Searches by name see every port of the list, never bus bits, so the mapping of
  /// @MAPSIGNAL lands on the bus itself and the searches leave every walk alone.
  std::unique_ptr<PortIndex> m_PortIndex;
  /// Results of @IFHAS tests by kind, case rule and pattern: the ports and generics do not
  /// change during an expansion, so a test repeated in an iteration body is answered once.
  std::unordered_map<std::string, bool> m_MatchResults;
  std::string m_TemplateName;
  std::vector<std::string> m_Warnings;

  // --- Output language state (set by @SET lang, flatten and evaluate) ---
  OutputLanguage m_OutputLanguage = OutputLanguage::Design;
  /// Translations write a packed struct as one vector of its total width, and every port walk
  /// gives the fields of a VHDL record port in its place.
  bool m_Flatten = false;
  /// @PORT_TYPE@ writes the design's own type with its bounds evaluated.
  bool m_EvaluateTypes = false;
  /// The template writes an instance of the unit: a generic whose value would name the unit's
  /// own generics is left out (fateOf).
  bool m_Instance = false;

  // --- Name rules (owned by name_writer.cpp) ---
  NameStyle m_NameStyle = NameStyle::Design;
  /// True when the design has an escaped or extended name: identifier characters are then
  /// held back in m_Word until the next other character shows where the word ends.
  bool m_WatchNames = false;
  /// The word held back: its pieces as written, and with the delimiters of escaped names
  /// taken off.
  std::string m_WordRaw;
  std::string m_WordBody;
  uint32_t m_WordPieces = 0;
  uint32_t m_WordEscapes = 0;
};
