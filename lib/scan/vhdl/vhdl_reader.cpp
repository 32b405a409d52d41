// Glue between the extractor and the VHDL pieces; also where port ranges become reported
// data, warnings or unknown ranges with the fix to apply.
#include "scan/vhdl/vhdl_reader.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"
#include "scan/vhdl/vhdl_header_text.h"
#include "scan/vhdl/vhdl_layout.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_record_fields.h"

namespace scan {

// Returns the VHDL reader behind the language-neutral interface; the reader's constructor takes
// the settings by value, so it keeps its own copy of `settings`.
std::unique_ptr<LanguageReader> makeVhdlReader(Diagnostics& diagnostics,
                                               const ScanSettings& settings) {
  return std::make_unique<vhdl::VhdlReader>(diagnostics, settings);
}

namespace vhdl {
namespace {

// A line number as the unit description holds it.
int lineNumber(const SourceBuffer& source, size_t offset) {
  // Clamps before narrowing, so an offset on a line past INT32_MAX reports INT32_MAX instead of
  // wrapping to a negative int.
  return static_cast<int>(std::min<size_t>(source.lineOf(offset), INT32_MAX));
}

// An expression as one line of a message.
std::string oneLine(std::string_view text) {
  std::string out;
  // Keeps at most the first 200 characters and turns newlines, carriage returns and tabs into
  // spaces, so a multi-line expression prints on one line; a 250-character expression keeps 200
  // and gets "..." before quoting.
  for (char c : text.substr(0, 200)) out.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
  if (text.size() > 200) out += "...";
  return quoted(out);
}

// A package instance is listed as a "package"; any kind outside the cases falls through to "unit".
const char* kindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::Entity:
      return "entity";
    case UnitKind::Architecture:
      return "architecture";
    case UnitKind::Package:
    case UnitKind::PackageInstance:
      return "package";
    case UnitKind::PackageBody:
      return "package body";
    case UnitKind::Configuration:
      return "configuration";
    case UnitKind::Context:
      return "context";
  }
  return "unit";
}

}  // namespace

// Text already in memory wins over reading the path; when the file cannot be opened the error is
// reported and its library is still added, so the library exists in the index even with no units
// from that file.
void VhdlReader::indexFiles(const std::vector<DesignFileEntry>& files) {
  for (const DesignFileEntry& file : files) {
    std::string error;
    std::unique_ptr<SourceBuffer> source = file.text != nullptr
                                               ? SourceBuffer::fromText(file.path, *file.text)
                                               : SourceBuffer::open(file.path, error);
    if (!source) {
      m_Diagnostics.fileError(file.path, error);
      m_Index.addLibrary(file.library);
      continue;
    }
    m_Index.addSource(std::move(source), file.library);
  }
}

void VhdlReader::indexSource(std::unique_ptr<SourceBuffer> source, std::string_view library) {
  m_Index.addSource(std::move(source), library);
}

// Only entities are looked up, with library and unit names normalized first; a failed lookup
// clears any earlier selection, and readUnit then does nothing.
bool VhdlReader::selectUnit(std::string_view library, std::string_view unit) {
  m_Selected = m_Index.find(UnitKind::Entity, normalizeName(library), normalizeName(unit));
  return m_Selected != nullptr;
}

std::vector<ScanUnitInfo> VhdlReader::listUnits() const {
  std::vector<ScanUnitInfo> out;
  for (const UnitRecord& record : m_Index.unitsMet()) {
    const SourceBuffer& source = m_Index.source(record);
    // The unit's name as written in the source wins; the index's stored name is used only when
    // none is found at the offset.
    std::string_view name = unitNameAt(source.text(), record.offset);
    ScanUnitInfo info;
    info.library = record.library;
    info.kind = kindName(record.kind);
    info.name = name.empty() ? record.name : std::string(name);
    info.file = source.path();
    info.line = lineNumber(source, record.offset);
    out.push_back(std::move(info));
  }
  return out;
}

// The clauses between the end of the unit before it in the same file and its keyword. The
// index meets the units file by file, each file from its start, so the unit before it is
// found by a binary search, whatever the number of units.
std::string VhdlReader::contextOf(const UnitRecord& unit) const {
  const auto& met = m_Index.unitsMet();
  const auto at =
      std::lower_bound(met.begin(), met.end(), unit, [](const UnitRecord& a, const UnitRecord& b) {
        return a.file != b.file ? a.file < b.file : a.offset < b.offset;
      });
  // The previous unit's start bounds the clause text only when it is in the same file; the first
  // unit of a file reads from offset 0. With units at offsets 0 and 500 in one file, lower_bound
  // lands on the unit at 500, its predecessor gives 0, and the text is taken from 0 to 500.
  const size_t begin =
      at != met.begin() && std::prev(at)->file == unit.file ? std::prev(at)->offset : 0;
  return contextClauseText(m_Index.source(unit).text(), begin, unit.offset);
}

bool VhdlReader::readUnit(UnitDescription& unit) {
  // With no unit selected, `unit` is left untouched and the call still reports success.
  if (m_Selected == nullptr) return true;
  UnitScope* scope = m_Design.entity(*m_Selected);
  const HeaderText& header = scope->header;
  // Overrides are applied once per entity: reading the same entity again skips them, and selecting
  // another entity applies them anew.
  if (m_OverridesApplied != scope) {
    m_Describer.applyOverrides(*scope, header.generics, m_Settings.genericOverrides);
    m_OverridesApplied = scope;
    // Failed reads are forgotten before the silent pass over the widths, so the report names only
    // the generics that this pass read.
    if (m_Describer.hasUnevaluated()) {
      m_Evaluator.forgetFailedReads();
      evaluateWidths(*scope);
      m_Describer.reportUnevaluated(m_Evaluator.failedGenericsRead());
    }
  }
  unit.generics = m_Describer.generics(*scope, header.generics);
  // Each generic takes its line from the header generic at the same position.
  for (size_t i = 0; i < unit.generics.size(); ++i)
    unit.generics[i].sourceLine = lineNumber(*scope->source, header.generics[i].offset);
  unit.context = contextOf(*m_Selected);
  unit.source = scope->source;
  unit.unitOffset = m_Selected->offset;
  // Written port texts are keyed by offset, so each port declaration finds its own text; a port
  // with none gets null and its type mark as declared type.
  std::unordered_map<size_t, const InterfaceText*> texts;
  for (const InterfaceText& text : header.ports) texts.emplace(text.offset, &text);
  for (const Decl& decl : scope->decls) {
    if (decl.kind != DeclKind::Port) continue;
    auto text = texts.find(decl.offset);
    unit.ports.push_back(readPort(*scope, decl, text == texts.end() ? nullptr : text->second,
                                  lineNumber(*scope->source, decl.offset)));
  }
  // The description is filled even when parsing failed; only the return value reports the failure.
  return !scope->parseFailed;
}

// Runs only when a -g value failed: the ports are read again after it, so that the message
// about the value, an error or a warning, comes before the ports' own messages.
void VhdlReader::evaluateWidths(UnitScope& entity) {
  for (const Decl& decl : entity.decls) {
    if (decl.kind != DeclKind::Port) continue;
    if (m_Describer.portKind(entity, decl.subtype) == ScanPort::Kind::Record) {
      auto noContext = [](const UnitRecord&) { return std::string(); };
      recordFields(m_Evaluator, m_Describer, noContext, entity, decl, 0);
      continue;
    }
    RangeValue range;
    const Expr* failed = nullptr;
    // Only the generics the widths read count here (failedGenericsRead), not the shapes.
    (void)m_Evaluator.portShape(EvalContext{&entity, nullptr}, decl.subtype, range, failed);
  }
}

ScanPort VhdlReader::readPort(UnitScope& entity, const Decl& decl, const InterfaceText* text,
                              int line) {
  const SourceBuffer& source = *entity.source;
  // The last name of the type mark, so `ieee.numeric_std.unsigned` gives "unsigned"; empty for an
  // invalid subtype.
  std::string typeName = decl.subtype.valid() ? std::string(decl.subtype.typeMark.back()) : "";
  ScanPort port(std::string(decl.name), typeName, static_cast<int>(decl.mode), line);
  if (text) {
    port.setDeclaredType(normalizedText(source.text(), text->type.begin, text->type.end));
    port.setDefaultText(normalizedText(source.text(), text->value.begin, text->value.end));
  } else {
    port.setDeclaredType(typeName);
  }
  port.setKind(m_Describer.portKind(entity, decl.subtype));
  port.setSigned(m_Describer.isSigned(entity, decl.subtype));
  // The layout is computed before the split, so both the record path and the range path attach it.
  ScanLayout layout = portLayout(m_Evaluator, entity, decl.subtype);
  if (port.kind() == ScanPort::Kind::Record) {
    port.setLayout(std::move(layout));
    // Its constraints size the fields (`req_t(data(7 downto 0))`); a record has no range.
    auto contexts = [this](const UnitRecord& unit) { return contextOf(unit); };
    port.setFields(recordFields(m_Evaluator, m_Describer, contexts, entity, decl, line));
    return port;
  }
  if (port.kind() == ScanPort::Kind::Array && holdsRecords(m_Evaluator, entity, decl.subtype))
    port.setRecordElements();
  RangeValue range;
  const Expr* failed = nullptr;
  std::string name(decl.name);
  EvalContext context{&entity, nullptr};
  Evaluator::Shape shape = m_Evaluator.portShape(context, decl.subtype, range, failed);
  // Read right after portShape, the call whose failure it explains.
  std::string reason = m_Evaluator.reason();
  switch (shape) {
    case Evaluator::Shape::Array:
      // Bounds that do not fit in 32 bits give a warning and an unknown range instead of a
      // truncated range.
      if (fitsBound(range.left) && fitsBound(range.right)) {
        port.setRange(static_cast<int32_t>(range.left), static_cast<int32_t>(range.right),
                      range.ascending);
      } else {
        m_Diagnostics.warning(
            source, decl.offset,
            "port '" + name + "': its bounds do not fit in 32 bits; no range reported");
        port.setRangeUnknown("port '" + name + "': its bounds do not fit in 32 bits");
      }
      break;
    case Evaluator::Shape::Unconstrained:
      // An unconstrained port gets a warning only; no unknown range is set on it.
      m_Diagnostics.warning(source, decl.offset,
                            "port '" + name + "' has an unconstrained type; no range reported");
      break;
    case Evaluator::Shape::Failed: {
      // The expression may be a package's, in another file.
      UnitScope* owner = failed ? m_Describer.ownerOf(entity, decl.subtype, *failed) : nullptr;
      std::string_view ownerText = owner ? owner->source->text() : std::string_view();
      std::string what = owner
                             ? oneLine(ownerText.substr(failed->begin, failed->end - failed->begin))
                             : std::string("its range");
      m_Diagnostics.warning(
          source, decl.offset,
          "port '" + name + "': cannot evaluate " + what + " (" + reason + "); no range reported");
      std::string expression =
          owner ? normalizedText(ownerText, failed->begin, failed->end) : std::string("its range");
      // The failing expression is handed to the hint only when it belongs to the entity itself.
      const Expr* own = owner == &entity ? failed : nullptr;
      port.setRangeUnknown("port '" + name + "': cannot evaluate " + expression + ": " +
                           m_Describer.failureHint(entity, own, decl.subtype.typeMark, reason));
      break;
    }
    case Evaluator::Shape::Unknown: {
      // Positioned at the subtype, where the undeclared type mark is written, not at the port
      // name.
      m_Diagnostics.warning(source, decl.subtype.offset,
                            "port '" + name + "': type '" + typeName +
                                "' is not declared in any visible package; no range reported");
      std::string hint = m_Describer.failureHint(entity, nullptr, decl.subtype.typeMark, "");
      port.setRangeUnknown(
          "port '" + name + "': type '" + typeName + "' is not declared: " +
          (hint.empty() ? "add the design file of the package that declares it" : hint));
      break;
    }
    // A scalar port has no range and needs no message.
    case Evaluator::Shape::Scalar:
      break;
  }
  port.setLayout(std::move(layout));
  return port;
}

}  // namespace vhdl
}  // namespace scan
