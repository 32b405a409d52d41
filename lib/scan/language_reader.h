// The contract between the extractor and a language's reader: index every file once, then
// select one unit and parse its header into ports.
//
// Both readers are built the same way. A lexer's `next(Token&)` fills the caller's token, kind
// End at the end (filled in place: a token copied right after it was written costs the index
// pass of a large netlist several percent). Expressions go to an ExprArena
// (scan/common/expr_arena.h) addressed by ExprId. Parsers name their methods parseX (read a
// construct), acceptX/expectX (match a token, expect reports its absence) and skipX (pass over
// text), and keep their first error for the caller (ParseError in scan/common/diagnostics.h says
// why). Declared text (a type or default as the designer wrote it) is recovered by re-scanning the
// source between two offsets the parser noted, comments dropped and white space folded, not by
// joining the texts of parsed tokens; `normalizedText` is that step in both readers.
//
// Each reader's Evaluator (scan/vhdl/vhdl_eval.h, scan/verilog/verilog_eval.h) has the same
// verbs: `evaluate(scope, expr, out)` gives an expression's value where it is written (a VHDL
// EvalContext, a Verilog Scope), `conform` makes a value one of a declared type, and each returns
// false on failure, with `reason()` saying why for the message. Results that must be checked
// are `[[nodiscard]]`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pinforge/scan.h"

namespace scan {

class Diagnostics;
class SourceBuffer;

/// A design file and the library it was registered under. The readers' own record, so that
/// they depend on the value types of pinforge/scan.h only, never on the extractor above them.
struct DesignFileEntry {
  std::string library;
  std::string path;
  /// The file's text when it is held in memory (standard input); null: read it from `path`.
  const std::string* text = nullptr;
};

/// Where a reader asks for a unit that no indexed file holds (a filelist's -y and -v).
class UnitLookup {
 public:
  virtual ~UnitLookup() = default;
  /// Indexes the next library file that may hold `unit`, into the reader of its language;
  /// true when one was indexed, so that the reader looks again. Each file is indexed once.
  virtual bool indexFileFor(std::string_view unit) = 0;
};

/// What a reader tells about the selected unit.
struct UnitDescription {
  std::vector<ScanPort> ports;
  std::vector<ScanGeneric> generics;
  /// SystemVerilog header localparams, see ScanExtractor::getHeaderLocalparams.
  std::vector<ScanGeneric> headerLocalparams;
  std::string context;
  /// Where the unit's entity/module keyword is, for its doc comments; null when unknown.
  const SourceBuffer* source = nullptr;
  size_t unitOffset = 0;
};

/// One language's reader. The extractor owns it for the rest of the run.
class LanguageReader {
 public:
  virtual ~LanguageReader() = default;

  /// Reads every file once, in order, recording the design units each declares. Unreadable
  /// files and syntax errors are reported through the diagnostics; reading goes on.
  virtual void indexFiles(const std::vector<DesignFileEntry>& files) = 0;

  /// Looks `unit` up in `library` only. True when found; the unit is then the one readUnit
  /// describes.
  [[nodiscard]] virtual bool selectUnit(std::string_view library, std::string_view unit) = 0;

  /// Parses the selected unit's header and evaluates every port's range. Ports whose range
  /// cannot be evaluated are reported as warnings and come without a range. Returns false
  /// when the header itself is in error (see ScanExtractor::unitHasErrors); `unit` is then
  /// filled as far as it could be.
  [[nodiscard]] virtual bool readUnit(UnitDescription& unit) = 0;

  /// The parameters of interface `name` in `library` (SystemVerilog); empty when there is no
  /// such interface or the language has none.
  virtual std::vector<ScanGeneric> interfaceParameters(std::string_view /*library*/,
                                                       std::string_view /*name*/) {
    return {};
  }

  /// Every unit the index pass met, in file order.
  virtual std::vector<ScanUnitInfo> listUnits() const = 0;

  /// The text of design file `path` as read; empty when the reader keeps none for it.
  virtual std::string_view fileText(const std::string& /*path*/) const { return {}; }

  /// Where the reader looks for the packages and interfaces a unit needs that no indexed
  /// file holds; null for nowhere. It must outlive the reader's reading.
  virtual void setUnitLookup(UnitLookup* /*lookup*/) {}
};

/// Settings reach the readers when they are made, before any file is read.
std::unique_ptr<LanguageReader> makeVhdlReader(Diagnostics& diagnostics,
                                               const ScanSettings& settings);
std::unique_ptr<LanguageReader> makeVerilogReader(Diagnostics& diagnostics,
                                                  const ScanSettings& settings);

}  // namespace scan
