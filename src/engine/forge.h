// The template processor: expands one template into one output file, holding the borrowed
// streams and design data, the token reader, the output state variables set by the template,
// the conditional stack, the output column and the first error. Callers see construction, the
// expansion and its result; each handler family lives in a file of its own, and the private
// part of this header is their shared contract.
#pragma once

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
#include "engine/forge_state.h"
#include "engine/keyword_table.h"
#include "engine/language_printer.h"
#include "engine/port_index.h"
#include "engine/token_reader.h"

class Forge {
 public:
  /// Status values.
  enum : uint32_t { kStatusOk = 0, kStatusTemplateError = 2 };
  /// The message keeps at most this many bytes.
  static constexpr size_t kMessageCapacity = 255;

  /// Borrows the streams and the data list; `debug` may be null (no tracing).
  Forge(std::FILE* output, std::FILE* templateStream, std::FILE* debug, StbDataList* dataList);
  ~Forge();
  Forge(const Forge&) = delete;
  Forge& operator=(const Forge&) = delete;

  /// Expands the whole template. True when it ran to its end without a stop. The caller may
  /// go by getResult alone: an error is recorded there, and a failed write shows when the
  /// output is closed.
  bool processTemplate();
  /// The status (0 or 2) and a copy of the message.
  uint32_t getResult(std::string& message) const;
  /// True once an error has been recorded.
  bool failed() const { return m_Status != kStatusOk; }
  /// The template's name as the user gave it; warnings name the template by it.
  void setTemplateName(std::string_view name) { m_TemplateName = name; }
  /// The warnings of the expansion, in the order they arose, each one line without a newline.
  /// A template that stops with an error has none about its end.
  const std::vector<std::string>& warnings() const { return m_Warnings; }

 private:
  // The keyword table's rows name the handlers below and set the output style's switches.
  friend class KeywordTable;

  using Condition = ConditionStack::Condition;
  /// What @IFDEFAULT@, @IFTYPED@, @IFUNPACKED@ and @IFFIELD@ (and their negations) ask about.
  enum class DeclaredPart { Default, Type, Unpacked, Field };
  /// What @GENERIC_TYPE@, @GENERIC_DEFAULT@, @GENERIC_UNPACKED@ and @GENERIC_VALUE@ write.
  enum class GenericField { Type, Default, Unpacked, Value };
  /// What @BUSIF_TYPE@, @BUSIF_ROLE@, @BUSIF_CLOCK@, @BUSIF_RESET@, @BUSIF_PORTS@ and
  /// @BUSIF_LOGICAL@ write.
  enum class BusIfField { Type, Role, Clock, Reset, Ports, Logical };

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

  // Handlers of template words tell the main loop how to go on (Flow); the writers and checks
  // they build on return true when they succeeded, and false when a write failed or a check
  // reported an error, which the handler turns into Flow::Stop.

  // --- Main loop and dispatch (dispatch.cpp) ---
  /// Handles one token: drops it inside a failed block unless it is a block word, copies plain
  /// text, and hands a word to the handler of its row in the keyword table. `list` is present
  /// only while an @ITERATE@ body is replayed, `port` only while that is an iteration over
  /// ports (m_CurrentGeneric holds the generic of an iteration over generics).
  Flow doToken(std::string_view token, TokList* list, PortRecord* port);
  /// The next template token into `token`; false (after reporting) when it is longer than
  /// TokenReader::kMaxTokenSize.
  [[nodiscard]] bool readToken(std::string_view& token);
  /// Reports that `word` stands outside the iteration it belongs in: the word in upper case,
  /// " may only occur inside an @ITERATE@" and `where`. Always stops.
  Flow refuseOutside(const Word& word, std::string_view where);

  // --- Output writer (output_writer.cpp) ---
  /// Writes `text`; drops newlines and tabs when `suppress`; wraps after the signal delimiter.
  /// Identifier characters may be held back for the name rules (name_writer.cpp). False when a
  /// write failed.
  [[nodiscard]] bool writeText(std::string_view text, bool suppress);
  /// "%" + word + "%".
  [[nodiscard]] static std::string makeVariableToken(std::string_view word);
  /// Writes the text of the output stream itself; writeText and the name writer come here.
  [[nodiscard]] bool writeOut(std::string_view text, bool suppress);
  /// The mapped name while map is on and the port has one, else the declared name.
  [[nodiscard]] const std::string& displayName(const PortRecord& port) const;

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
  [[nodiscard]] bool inFailedBlock() const {
    return m_Blocks.m_Conditions[m_Blocks.m_ConditionalDepth].condition == Condition::Failed;
  }
  /// After a template that ran to its end: the warning about a block still open, if any.
  void warnAboutOpenBlock();
  /// Whether `name` matches `pattern`: "*" alone matches any name; any other pattern matches a
  /// name of its length equal to it where each "?" stands for any one character. Letter case
  /// counts unless m_CaseSensitiveIf is off.
  [[nodiscard]] bool signalNameMatches(std::string_view name, std::string_view pattern) const;
  /// Whether a port selected by port-list word `kind` has a name matching `pattern` (the
  /// @IFHAS rules); null (after reporting) when deciding needs a range that is unknown.
  [[nodiscard]] std::optional<bool> hasMatchingPort(const Word& kind, std::string_view pattern);
  /// Whether an entry of the generic list that `kind` names has a name matching `pattern` (the
  /// @IFHAS rules).
  [[nodiscard]] bool hasMatchingGeneric(const Word& kind, std::string_view pattern);

  // --- Signal mapping (signal_mapping.cpp) ---
  Flow doMapSignal(std::string_view token);

  // --- Port lists and iteration (iteration.cpp) ---
  /// The first (restart) or next port of `kind`; null when done.
  [[nodiscard]] PortRecord* selectPort(const PortKind& kind, bool restart);
  /// Writes the delimited list of the ports of `kind`. `list` is the body being replayed, if
  /// any (a port-list variable is an error there).
  Flow writePortList(const PortKind& kind, TokList* list);
  /// @ITERATE@: collects the body up to @ENDITERATE@ and replays it once per port or generic
  /// of the iterator.
  Flow eatIterate();
  Flow doIterate(const PortKind& kind, TokList* list);
  /// An @ENDITERATE@ that closes no body.
  Flow doEndIterate();
  /// False (after reporting) when `selection` would need the width of `port` to decide on it,
  /// and that width is unknown.
  [[nodiscard]] bool widthKnown(const PortKind& selection, const PortRecord& port);
  /// The port or field after the one handed out last (the first on `restart`); while flatten
  /// is on, the fields of a record port stand in its place. Null at the end.
  [[nodiscard]] PortRecord* nextCandidate(bool restart);
  /// False (after reporting) when flatten is on, `selection` takes `port`'s direction and the
  /// port has no flat form.
  [[nodiscard]] bool flattenAllowed(const PortKind& selection, const PortRecord& port);
  /// The name index of the ports, built on first use.
  [[nodiscard]] PortIndex& portIndex();

  // --- Generics and context (generics.cpp) ---
  /// %generic% and %localparam%: the names of `generics`, delimited and in the case mode.
  [[nodiscard]] bool writeGenericList(const std::vector<GenericRecord>& generics);
  /// Replays `list` once per entry of `generics` with m_CurrentGeneric set.
  Flow doIterateGenerics(TokList* list, const std::vector<GenericRecord>& generics);
  /// Writes `field` of the current generic (which must exist). False when that failed.
  [[nodiscard]] bool writeGenericField(GenericField field);
  /// %context%, as stored; while translating, the context the translated text needs.
  [[nodiscard]] bool writeContext();
  /// The unit's context, then each clause the types of its flattened record fields need that
  /// it does not hold yet.
  [[nodiscard]] std::string flatContext() const;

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
  [[nodiscard]] bool mayLeaveOut(const std::vector<GenericRecord>& generics) const;
  /// What becomes of `generic` of the unit's list: while translating, left out when the output
  /// language cannot hold its name, type or value; in an instance, left out when its value is
  /// an unevaluated default that names the unit's own generics or localparams. A generic set
  /// with -g, or without a default, is refused instead (reported when `report`).
  [[nodiscard]] FateOf fateOf(const GenericRecord& generic, bool report);
  /// %leftout%: a comment line in the output language for each generic left out, naming it
  /// and saying why; nothing when none is. False when that failed or a generic was refused.
  [[nodiscard]] bool writeLeftOut();

  // --- Bus interfaces (bus_words.cpp) ---
  /// %busif%: the names of the unit's bus interfaces, delimited and in the case mode.
  [[nodiscard]] bool writeBusInterfaceList();
  /// Replays `list` once per bus interface with m_CurrentBusIf set.
  Flow doIterateBusInterfaces(TokList* list);
  /// Writes `field` of the current bus interface (which must exist). False when that failed.
  [[nodiscard]] bool writeBusInterfaceField(BusIfField field);
  /// Whether a bus interface's name matches `pattern` (the @IFHAS rules).
  [[nodiscard]] bool hasMatchingBusInterface(const Word& kind, std::string_view pattern);
  /// @PORT_BUSIF@: the bus interface the port is a member of; nothing for any other port.
  [[nodiscard]] bool writePortBusIf(const PortRecord& port);
  /// @PORT_LOGICAL@: the protocol's signal the port carries in its bus interface.
  [[nodiscard]] bool writePortLogical(const PortRecord& port);
  /// @IFBUSIF@ / @IFNBUSIF@ (`negated`): whether the current port of an iteration over ports is
  /// a member of a bus interface.
  Flow doIfBusIf(const WordUse& use, bool negated);

  // --- Names of the design in the output (name_writer.cpp) ---
  /// Turns the name rules on when the design has such a name; until then every name is
  /// written as text, so that other designs get their output exactly as before.
  void watchNames();
  /// Writes a name of the design (module, port or generic) after the case mode. An escaped
  /// or extended name joins the identifier characters written next to it into one name.
  [[nodiscard]] bool writeName(std::string_view name);
  /// `name` in the case mode, unless it is an escaped or extended name: its letters, case
  /// included, are the name.
  [[nodiscard]] std::string nameInCase(std::string name) const;
  /// Writes out the word held back for a name that may still join it; at the end of the
  /// template.
  [[nodiscard]] bool finishNames();
  /// Writes the word held back, as the name rules build it; `next` is the character that
  /// follows it ('\0' at the end), written with `suppress`.
  [[nodiscard]] bool endWord(char next, bool suppress);

  // --- Doc comments (doc_words.cpp) ---
  /// %description%: the unit's description.
  [[nodiscard]] bool writeUnitDescription();
  /// Writes `text` line by line, each line break as doclinebreak says.
  [[nodiscard]] bool writeDocText(std::string_view text);
  /// @DESCRIPTION@ and @SECTION@: `text` of the doc of the current generic or port.
  Flow writeDocWord(const WordUse& use, std::string DocText::*text);
  /// @IFNEWSECTION@: whether the current generic or port is the first under its heading.
  Flow doIfNewSection(const WordUse& use);

  // --- @ITERATOR@ and bus expansion (port_format.cpp) ---
  /// The bits of bus `port`, worked out one at a time as they are walked; they carry the
  /// port's mapped name as it is now.
  [[nodiscard]] std::unique_ptr<ExpansionList> expandBus(const PortRecord& port) const;
  /// A port as written: its name and the range or bit text around it, in the case mode.
  struct PortText {
    std::string before;
    std::string name;
    std::string after;
  };
  [[nodiscard]] PortText formatPort(const PortRecord& port) const;
  /// Writes `port` as formatPort has it.
  [[nodiscard]] bool writePort(const PortRecord& port);
  /// False (after reporting) when writing `port` under the current settings needs its range
  /// (showrange or expandbus on) and that range is unknown.
  [[nodiscard]] bool rangeAvailable(const PortRecord& port);
  /// @ITERATOR@: the current generic's name, or `port` (null outside an iteration over ports)
  /// as formatPort has it.
  Flow doIterator(const PortRecord* port);

  // --- Port words of an iteration (port_words.cpp) ---
  /// @PORT_TYPE@: the declared type as written.
  [[nodiscard]] bool writePortType(const PortRecord& port);
  /// @PORT_MODE@: the direction word in the design's language; nothing for an interface port
  /// or a node.
  [[nodiscard]] bool writePortMode(const PortRecord& port);
  /// @PORT_DEFAULT@: the default as written; nothing while translating, since a default in
  /// the design's language means nothing in the other one.
  [[nodiscard]] bool writePortDefault(const PortRecord& port);
  /// @PORT_FORMAL@: the port's declared name, or for a field of a flattened record port the
  /// field as the unit's port map names it; in the case mode.
  [[nodiscard]] bool writePortFormal(const PortRecord& port);
  /// @PORT_ZERO@: a value of the port's type with every bit zero, in the output language
  /// (zeroValue); nothing when the type has none.
  [[nodiscard]] bool writePortZero(const PortRecord& port);

  // --- SystemVerilog port words (sv_port_words.cpp) ---
  /// @PORT_UNPACKED@: the unpacked dimensions as written.
  [[nodiscard]] bool writePortUnpacked(const PortRecord& port);
  /// @PORT_SIGNED@: "signed " for a port with signed values in Verilog or SystemVerilog text.
  [[nodiscard]] bool writePortSigned(const PortRecord& port);
  /// @PORT_INTERFACE@: the interface to instantiate for an interface port; an error for any
  /// other port.
  [[nodiscard]] bool writePortInterface(const PortRecord& port);

  // --- @VHDL_TYPEDEC@ (vhdl_typedec.cpp) ---
  /// Bit, bit-vector and integer ports (and ports whose declared type is not known) get the
  /// net type or the bus type with its range; any other port gets its declared type. `port`
  /// is null outside an iteration over ports, which is an error.
  Flow doVhdlTypeDec(const PortRecord* port);

  // --- Output language and library (output_language.cpp) ---
  /// %library%: the library the unit was read into, as stored.
  [[nodiscard]] bool writeLibrary();
  /// True when the port and generic words write another language than the design's.
  [[nodiscard]] bool translating() const;
  /// True when the port and generic words write Verilog or SystemVerilog.
  [[nodiscard]] bool writesVerilog() const;
  /// `field` of the current generic in the output language.
  [[nodiscard]] bool writeTranslatedGenericField(GenericField field);
  /// @GENERIC_DECL@: the whole declaration of the current generic (which must exist), in the
  /// output language.
  [[nodiscard]] bool writeGenericDeclaration();
  /// @PORT_TYPE@ in the output language, or with evaluated bounds while evaluate is on.
  [[nodiscard]] bool writeTranslatedPortType(const PortRecord& port);
  /// @PORT_MODE@ in the output language.
  [[nodiscard]] bool writeTranslatedPortMode(const PortRecord& port);
  /// Whether the current generic's translated type is empty (a parameter that takes its
  /// value's type); @IFTYPED@ tests it while translating.
  [[nodiscard]] bool translatedTypeIsEmpty() const;
  /// @ITERATOR@ while translating: false (after reporting) when the current port's or
  /// generic's name cannot stand in the output language.
  [[nodiscard]] bool nameWritable(const PortRecord* port);
  /// @ITERATOR@ while translating: false (after reporting) when the port's type has no
  /// translation. Its name would pass for a connection the other language cannot make (a
  /// record in `.req(req)`), and with showrange its range for a vector. A range that could not
  /// be evaluated stops only with showrange.
  [[nodiscard]] bool typeWritable(const PortRecord& port);
  /// The current port's type in the output language (translating only).
  [[nodiscard]] Printed translatedPortType(const PortRecord& port) const;
  /// Whether showrange writes the port's literal positions as its range: an enumeration port
  /// while writing Verilog for a VHDL unit.
  [[nodiscard]] bool positionsShown(const PortRecord& port) const;
  /// Writes a printer's text, or reports its problem (a range error for `port`).
  [[nodiscard]] bool writePrinted(const Printed& printed, const PortRecord* port);

  /// Writes one trace line when a trace stream exists. The format must be a literal.
  void trace(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  // --- The run's streams and data, and the result ---
  std::string m_Message = "No errors or warnings";
  uint32_t m_Status = kStatusOk;
  std::FILE* m_Output;
  std::FILE* m_Template;
  std::FILE* m_Debug;
  StbDataList* m_DataList;
  TokenReader m_Reader;
  /// Characters written since the last newline.
  uint32_t m_Column = 0;
  std::string m_TemplateName;
  std::vector<std::string> m_Warnings;

  // --- The groups of state the handlers share (forge_state.h) ---
  OutputStyle m_Style;
  ConditionStack m_Blocks;
  IterationState m_Iteration;
  HeldWord m_Held;

  // --- Lookups built on first use ---
  /// Searches by name see every port of the list, never bus bits, so the mapping of
  /// @MAPSIGNAL lands on the bus itself and the searches leave every walk alone.
  std::unique_ptr<PortIndex> m_PortIndex;
  /// Results of @IFHAS tests by kind, case rule and pattern: the ports and generics do not
  /// change during an expansion, so a test repeated in an iteration body is answered once.
  std::unordered_map<std::string, bool> m_MatchResults;
};
