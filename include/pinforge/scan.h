// Port extraction: reads VHDL or Verilog/SystemVerilog design files, finds one design unit
// by name and reports its ports (name, type, direction, source line and bit range).
// The program reaches the readers (lib/scan/) only through this header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pinforge/design_kinds.h"
#include "pinforge/scan_layout.h"

namespace scan {
class Diagnostics;
class LanguageReader;
class SourceBuffer;
}  // namespace scan

struct ScanField;

/// One port of a design unit, as the extractor reports it.
class ScanPort {
 public:
  /// Direction codes. Only Input and Inout have a meaning of their own to callers; every
  /// other code is some kind of output.
  enum Direction : int {
    Input = 1,
    Output = 2,
    Inout = 3,
    Buffer = 4,
    Linkage = 5,
    Ref = 6,
    InterfacePort = 7,
  };

  /// The readers' name for PortTypeKind.
  using Kind = PortTypeKind;

  ScanPort(std::string name, std::string typeName, int direction, int sourceLine);

  /// Gives the port a range; `ascending` is true for VHDL "to" and Verilog [low:high].
  void setRange(int64_t left, int64_t right, bool ascending);

  /// The declared type as written, white space normalised to single blanks
  /// ("std_ulogic_vector(XLEN-1 downto 0)", "logic [W-1:0]", "bus_if.slave").
  void setDeclaredType(std::string text) { m_DeclaredType = std::move(text); }
  const std::string& declaredType() const { return m_DeclaredType; }
  /// The default expression as written, white space normalised ("'1'", "1'b1"); empty when
  /// the declaration gives none.
  void setDefaultText(std::string text) { m_DefaultText = std::move(text); }
  const std::string& defaultText() const { return m_DefaultText; }
  void setKind(Kind kind) { m_Kind = kind; }
  Kind kind() const { return m_Kind; }

  /// Marks the range as one that exists but could not be evaluated. `problem` says which
  /// expression, which name could not be evaluated and how to fix it (`-g NAME=VALUE`, or
  /// the file that declares the package); it is the text of the error a template that uses
  /// the range gets.
  void setRangeUnknown(std::string problem) { m_RangeProblem = std::move(problem); }
  bool rangeUnknown() const { return !m_RangeProblem.empty(); }
  const std::string& rangeProblem() const { return m_RangeProblem; }

  /// SystemVerilog unpacked dimensions as written after the name, white space normalised
  /// ("[N]", "[0:3] [2]"); empty when the port has none.
  void setUnpackedDims(std::string text) { m_UnpackedDims = std::move(text); }
  const std::string& unpackedDims() const { return m_UnpackedDims; }
  /// The number of elements over all unpacked dimensions: 1 without any, 0 when a dimension
  /// could not be evaluated.
  void setUnpackedCount(uint64_t count) { m_UnpackedCount = count; }
  uint64_t unpackedCount() const { return m_UnpackedCount; }

  /// SystemVerilog: the packed dimensions as evaluated, outer first, when the range alone does
  /// not tell them: several dimensions (`logic [3:0][7:0]`), or dimensions of a packed struct
  /// or integer atom, whose bits then count as the last one; empty otherwise.
  void setPackedDims(std::vector<std::pair<int64_t, int64_t>> dims) {
    m_PackedDims = std::move(dims);
  }
  const std::vector<std::pair<int64_t, int64_t>>& packedDims() const { return m_PackedDims; }
  /// SystemVerilog: the unpacked dimensions as evaluated ({0, 3} for `[4]`), outer first; empty
  /// when there are none or one could not be evaluated.
  void setUnpackedBounds(std::vector<std::pair<int64_t, int64_t>> dims) {
    m_UnpackedBounds = std::move(dims);
  }
  const std::vector<std::pair<int64_t, int64_t>>& unpackedBounds() const {
    return m_UnpackedBounds;
  }
  /// The port's values are signed, as the reader knows the type: a Verilog type written
  /// `signed` or an integer atom not written `unsigned`; a VHDL type whose subtypes lead to
  /// `signed` or `sfixed`, or an integer type whose range reaches below 0.
  void setSigned(bool isSigned) { m_Signed = isSigned; }
  bool isSigned() const { return m_Signed; }

  /// 1-based line of the port's declaration.
  int sourceLine() const { return m_SourceLine; }
  /// The file of the port's declaration when the reader tells it (a Verilog port declared in
  /// an included file names that file); empty: the unit's own file.
  void setSourceFile(std::string path) { m_SourceFile = std::move(path); }
  const std::string& sourceFile() const { return m_SourceFile; }
  /// The port's name as declared (Verilog escaped names without their terminating blank).
  const char* name() const { return m_Name.c_str(); }
  /// The type name as written (last component of a selected name); may be empty.
  const char* typeName() const { return m_TypeName.c_str(); }
  /// One of the Direction codes.
  int direction() const { return m_Direction; }
  bool hasRange() const { return m_HasRange; }
  /// Nonzero for an ascending range; only meaningful when hasRange().
  int isAscending() const { return m_Ascending ? 1 : 0; }
  /// Writes the left and right bound in declaration order; only meaningful when hasRange().
  void getBounds(int64_t& left, int64_t& right) const {
    left = m_Left;
    right = m_Right;
  }

  /// A VHDL record port's fields, nested records followed down to their leaves, in
  /// declaration order; for a SystemVerilog interface port, the members of its modport in the
  /// modport's order, each with the modport's direction, and its type written so that it means
  /// the same outside the interface ("logic [15:0]", "bus_pkg::op_e"), its range evaluated with
  /// the interface's parameters; empty for every other port.
  void setFields(std::vector<ScanField> fields);
  const std::vector<ScanField>& fields() const { return m_Fields; }
  /// Marks a VHDL array whose elements are records, through any depth of arrays: a port that
  /// has no flat form.
  void setRecordElements() { m_RecordElements = true; }
  bool hasRecordElements() const { return m_RecordElements; }
  /// Marks a SystemVerilog port of kind Array as a packed array (of structs, enums or atoms):
  /// one vector of the port's range, where an unpacked array is none.
  void setPackedArray() { m_PackedArray = true; }
  bool isPackedArray() const { return m_PackedArray; }
  /// Why an interface port has no flat form (no modport, a member no port can carry, a range
  /// that cannot be evaluated), naming the member; empty when it has one or is no such port.
  void setFlattenProblem(std::string text) { m_FlattenProblem = std::move(text); }
  const std::string& flattenProblem() const { return m_FlattenProblem; }

  /// How the port's bits are laid out, unpacked dimensions included, when its range does not
  /// say it all; set after the range. A layout that is a single bit of a port without a range,
  /// or a vector of the port's own range, is not kept: most ports are such, and cost nothing.
  void setLayout(ScanLayout layout);
  /// The layout the reader kept; null when the range says it all (see setLayout).
  const std::shared_ptr<const ScanLayout>& layout() const { return m_Layout; }

 private:
  std::string m_Name;
  std::string m_TypeName;
  std::string m_DeclaredType;
  std::string m_DefaultText;
  std::string m_RangeProblem;
  std::string m_UnpackedDims;
  std::string m_FlattenProblem;
  std::string m_SourceFile;
  uint64_t m_UnpackedCount = 1;
  Kind m_Kind = Kind::Other;
  int m_Direction;
  int m_SourceLine;
  bool m_HasRange = false;
  bool m_Ascending = false;
  bool m_RecordElements = false;
  bool m_PackedArray = false;
  bool m_Signed = false;
  std::vector<std::pair<int64_t, int64_t>> m_PackedDims;
  std::vector<std::pair<int64_t, int64_t>> m_UnpackedBounds;
  int64_t m_Left = 0;
  int64_t m_Right = 0;
  std::vector<ScanField> m_Fields;
  std::shared_ptr<const ScanLayout> m_Layout;
};

/// One leaf field of a record port: a field whose type is no record.
struct ScanField {
  /// The field names from the port's record down to the leaf, as declared ({"user", "len"}
  /// for `req.user.len`).
  std::vector<std::string> path;
  /// The leaf as a port of its own: named after the field, with the port's direction and
  /// line, the field's declared type (with the constraint the port's subtype gives an
  /// unconstrained field: "std_logic_vector(DATA_W - 1 downto 0)"), its kind, and its range
  /// evaluated with the unit's generic values. A range that cannot be evaluated, or an
  /// unconstrained field, is an unknown range whose problem names the port and the field.
  ScanPort leaf;
  /// What a declaration of the leaf's type needs to compile outside the package that declares
  /// its record: that package's context clause, then a use clause of the package itself
  /// ("use work.vr_pkg.all;"), one clause per line.
  std::string context;
};

/// One generic (VHDL) or parameter (Verilog/SV) of a design unit, in declaration order.
/// `localparam`s are not parameters.
struct ScanGeneric {
  /// The readers' name for GenericKind.
  using Kind = GenericKind;
  std::string name;
  Kind kind = Kind::Constant;
  /// Declared type as written, white space normalised; empty for an untyped parameter.
  std::string typeText;
  /// Default expression as written, white space normalised; empty when there is none.
  std::string defaultText;
  /// The value after `-g` overrides when it is a constant integer, boolean, real, string,
  /// bit or enumeration literal, written in the design's language ("8", "true", "\"abc\"",
  /// "'1'", "3.5", "IDLE"; for Verilog "8", "1.5", "\"abc\"").
  std::optional<std::string> value;
  /// The `-g` value as the design's language writes it, when that differs from the command
  /// line's text: a VHDL logic vector given bare, as simulators take it (`-g POLY=10011`),
  /// is "\"10011\"". Empty otherwise.
  std::string overrideText;
  /// SystemVerilog unpacked dimensions of a parameter array as written ("[4]"); empty when
  /// none.
  std::string unpackedDims;
  int sourceLine = 0;
  /// As ScanPort::sourceFile: empty for the unit's own file.
  std::string sourceFile = {};
  /// Why no text can give the value, when neither `value` nor the default's text does (a
  /// struct changed member by member, too large to write out); empty otherwise.
  std::string valueProblem = {};
};

/// One design unit the readers found, for listings and "did you mean" hints.
struct ScanUnitInfo {
  std::string library;
  /// entity, architecture, package, package body, configuration, context, module, interface,
  /// program (an SV package is "package").
  std::string kind;
  std::string name;
  std::string file;
  int line = 0;
  /// "vhdl" or "verilog": the reader that read it.
  std::string language = {};
};

/// What the documentation comments of a unit say: the unit's description, and for each
/// generic and port its description and the section heading it falls under (empty when none).
/// Texts are as written, comment markers and common indentation removed, lines joined by '\n'.
struct ScanDocs {
  struct Item {
    std::string description;
    std::string section;
  };
  std::string unit;
  /// In the order of getGenerics() and of the port list.
  std::vector<Item> generics;
  std::vector<Item> ports;
};

/// What the command line tells the readers before anything is read or evaluated.
struct ScanSettings {
  /// `-g NAME=VALUE`, in command-line order; VALUE is an expression in the design's language.
  std::vector<std::pair<std::string, std::string>> genericOverrides;
  /// `-D NAME[=TEXT]`: Verilog macros defined before the first file.
  std::vector<std::pair<std::string, std::optional<std::string>>> macros;
  /// `-I DIR`: Verilog include folders, searched after the including file's folder and before
  /// PINFORGE_INCLUDE.
  std::vector<std::string> includeDirectories;
  /// The unit the run reads (`-module`), when known before reading: errors in the bodies of
  /// other Verilog modules and programs are then warnings, as the run does not need them.
  std::string unit = {};
  /// A place a unit that no design file holds is looked for: a folder of files named
  /// `<unit><extension>` (a filelist's -y), or a file read whole once a unit is missing (-v).
  struct LibrarySource {
    std::string path;
    bool isFolder = true;
  };
  /// The places, in order; the requested unit, and the packages and interfaces a Verilog
  /// unit needs, are looked for there. The folders are also include folders, after the others.
  std::vector<LibrarySource> librarySources = {};
  /// The extensions a folder's files are tried with, in order (+libext+); ".v" and ".sv" when
  /// none is given.
  std::vector<std::string> libraryExtensions = {};
  /// How many of genericOverrides, at their front, are a project description's defaults: they
  /// set the generics the unit has, and a name the unit lacks is no error.
  size_t defaultOverrides = 0;
};

/// The ports of the found unit in declaration order, walked port by port.
class ScanPortList {
 public:
  explicit ScanPortList(std::vector<ScanPort> ports) : m_Ports(std::move(ports)) {}

  /// The first port, or null for an empty list.
  const ScanPort* firstPort() const;
  /// The port after `port`, or null after the last. `port` must come from this list.
  const ScanPort* nextPort(const ScanPort* port) const;
  size_t size() const { return m_Ports.size(); }

 private:
  std::vector<ScanPort> m_Ports;
};

/// Reads the registered design files and answers unit lookups.
class ScanExtractor {
 public:
  enum Language : int32_t { Verilog = 0, Vhdl = 1 };
  /// Search mode 1: the named library first, then every other registered library in
  /// registration order (in VHDL "work" is whatever library is being compiled).
  enum DesignUnitSearch : int32_t { SearchNamedLibraryOnly = 0, SearchAllLibraries = 1 };

  ScanExtractor();
  ~ScanExtractor();
  ScanExtractor(const ScanExtractor&) = delete;
  ScanExtractor& operator=(const ScanExtractor&) = delete;

  /// Settings for the readers; takes effect at the next Parse.
  void configure(ScanSettings settings) { m_Settings = std::move(settings); }

  /// Registers one design file under `library`, in command-line order, to be read as
  /// `language`. The file is not opened here; an unreadable file is reported when Parse reads
  /// it.
  void addDesignFile(const char* library, const char* file, Language language);
  /// Registers text held in memory (standard input) as the design file `name`: messages and
  /// listings name it so, and a Verilog include is looked for beside it.
  void addDesignText(const char* library, const std::string& name, std::string text,
                     Language language);

  /// Reads every registered file as `language` (syntax errors go to standard error). Returns
  /// the number of errors met.
  int Parse(Language language);
  /// Reads every registered file in the language it was registered with, each language's
  /// files in registration order by that language's reader. Returns the number of errors met.
  int Parse();

  /// The registered design files Parse could not read (missing, unreadable, a directory), in
  /// command-line order; their reasons went to standard error. Valid after Parse.
  const std::vector<std::string>& unreadableFiles() const;

  /// Looks `unit` up in `library`, then, with SearchAllLibraries, in the others in the order
  /// of their registration; in each library, the readers in the order of their languages'
  /// first files. A unit no registered file holds is then looked for in the library sources
  /// (ScanSettings::librarySources), whose file is then registered too. True when found: it
  /// becomes the unit getPorts reports.
  bool selectDesignUnit(const char* library, const char* unit, DesignUnitSearch search);

  /// The language of the unit found last; before a unit is found, that of the first file
  /// Parse read.
  Language unitLanguage() const { return m_Language; }

  /// The ports of the unit found last; an empty list when none was found. The list stays
  /// owned by the extractor.
  ScanPortList* getPorts();

  /// True when reading the found unit's header met an error (a lexical or syntax error in
  /// it, an unterminated comment or string, a NUL byte, over-deep nesting, a macro that
  /// cannot expand): its port list is then not to be trusted. Valid after getPorts.
  bool unitHasErrors() const { return m_UnitErrors; }

  /// The generics/parameters of the unit found last, in declaration order. Valid after
  /// getPorts.
  const std::vector<ScanGeneric>& getGenerics() const { return m_Generics; }

  /// SystemVerilog: the `localparam`s declared in the unit's `#( )` header list, in
  /// declaration order (port ranges may use them). Empty for VHDL. Valid after getPorts.
  const std::vector<ScanGeneric>& getHeaderLocalparams() const { return m_HeaderLocalparams; }

  /// The parameters of the interface `name` (SystemVerilog), looked up like a unit in the
  /// found unit's library and then in the others; empty when there is no such interface.
  /// Valid after getPorts.
  std::vector<ScanGeneric> interfaceParameters(const std::string& name);

  /// The library the found unit was read into. Valid after selectDesignUnit returned true.
  const std::string& selectedLibrary() const { return m_SelectedLibrary; }

  /// The file and 1-based line of the found unit's keyword; an empty name and 0 when unknown.
  /// Valid after getPorts.
  std::pair<std::string, int> unitLocation() const;

  /// The context the found unit needs to compile elsewhere: for VHDL its context clause
  /// (library, use and context lines, one per line, as written with white space normalised),
  /// for SystemVerilog its package imports (file-level and in its header, one per line).
  /// Valid after getPorts.
  const std::string& getContext() const { return m_Context; }

  /// Every design unit read, in the order of the files that declare them.
  std::vector<ScanUnitInfo> listUnits() const;

  /// The bytes of the registered design file `path` as the readers read them; empty when they
  /// kept none (a file that could not be read, or a reader that keeps no text after its index
  /// pass). Valid after Parse, while the extractor lives.
  std::string_view fileText(const std::string& path) const;

  /// The doc comments of the unit found last, read from its source on the first call (reading
  /// a design does not look at comments). Valid after getPorts.
  const ScanDocs& getDocComments();

  /// The errors reported so far (reading files, the found unit's header); a run that has any
  /// has failed. Warnings do not count.
  size_t errorCount() const;

  /// `-g` names that match no generic of the found unit (see sameName), nor, in Verilog, a
  /// member of one (see isMemberOverride), nor a parameter of the interface of one of its
  /// interface ports (`<port>.<PARAM>`). Valid after getPorts.
  std::vector<std::string> unknownOverrides() const;

  /// The language a file name's extension says: Verilog for ".v", ".vh", ".sv" and ".svh",
  /// VHDL for ".vhd" and ".vhdl" (any letter case); empty for any other name.
  static std::optional<Language> languageOfName(std::string_view path);

  /// Whether two names of `language` name the same thing: VHDL basic identifiers ignore
  /// letter case, VHDL extended identifiers (`\Ext\`) and Verilog names do not.
  static bool sameName(std::string_view a, std::string_view b, Language language);
  /// Whether the `-g` name `name` sets a member of Verilog parameter `generic`
  /// (`Cfg.Bus.IdWidth` of `Cfg`); the reader checks that the members exist.
  static bool isMemberOverride(std::string_view name, std::string_view generic) {
    return !name.empty() && name.front() != '\\' && name.size() > generic.size() + 1 &&
           name.starts_with(generic) && name[generic.size()] == '.';
  }

  /// A registered design file, its library and the language it is read as, in command-line
  /// order; files a library look-up found follow.
  struct RegisteredFile {
    std::string library;
    std::string path;
    Language language = Vhdl;
  };
  const std::vector<RegisteredFile>& files() const { return m_Files; }
  /// Library names in the order of their first registration.
  const std::vector<std::string>& libraries() const { return m_Libraries; }

 private:
  std::vector<ScanGeneric> findInterfaceParameters(const std::string& name) const;
  /// Whether `name` is `<port>.<PARAM>` for an interface port of the found unit and a parameter
  /// of its interface.
  bool namesInterfaceParameter(const std::string& name) const;

  class LibraryLookup;

  /// Reads the registered files, each as `forced` when given, else in its own language.
  int parseFiles(std::optional<Language> forced);
  /// The reader of `language`, made (and told where to look units up) when there is none.
  scan::LanguageReader& readerOf(Language language);
  /// Registers the file and has the reader of its language index it.
  void indexLibraryFile(const std::string& path);

  std::vector<RegisteredFile> m_Files;
  /// The texts of the files registered from memory, by their index in m_Files.
  std::vector<std::pair<size_t, std::string>> m_Texts;
  std::vector<std::string> m_Libraries;
  std::unique_ptr<scan::Diagnostics> m_Diagnostics;
  /// One reader per language, indexed by Language; the languages in the order of their first
  /// files; the reader of the unit found last.
  std::unique_ptr<scan::LanguageReader> m_Readers[2];
  std::vector<Language> m_ReaderOrder;
  scan::LanguageReader* m_Reader = nullptr;
  std::unique_ptr<LibraryLookup> m_Lookup;
  std::unique_ptr<ScanPortList> m_Ports;
  std::vector<ScanGeneric> m_Generics;
  std::vector<ScanGeneric> m_HeaderLocalparams;
  std::string m_Context;
  std::string m_SelectedLibrary;
  const scan::SourceBuffer* m_UnitSource = nullptr;
  size_t m_UnitOffset = 0;
  std::unique_ptr<ScanDocs> m_Docs;
  ScanSettings m_Settings;
  Language m_Language = Vhdl;
  bool m_UnitFound = false;
  bool m_UnitErrors = false;
};
