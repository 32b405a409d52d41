// Lazy parsing of the units a lookup needs, and the library search order for packages.
#include "scan/vhdl/vhdl_design.h"

#include <algorithm>

#include "scan/common/diagnostics.h"
#include "scan/vhdl/vhdl_parser.h"

namespace scan::vhdl {
// Returns a pointer into byKey rather than a copy, so it stays valid only until byKey is changed;
// null means this unit declares nothing under that key.
const std::vector<size_t>* UnitScope::find(const std::string& key) const {
  auto it = byKey.find(key);
  return it == byKey.end() ? nullptr : &it->second;
}

void UnitScope::indexDecls() {
  // Indices are appended in declaration order, so overloads that share a key keep their source
  // order; run this once, after decls is complete, because the indices point into decls.
  for (size_t i = 0; i < decls.size(); ++i) byKey[decls[i].key].push_back(i);
}

bool Design::isLibraryName(std::string_view name) const {
  // These three library names are accepted even when the index has registered no library of that
  // name.
  if (name == "work" || name == "ieee" || name == "std") return true;
  const std::vector<std::string>& libs = m_Index.libraries();
  return std::find(libs.begin(), libs.end(), name) != libs.end();
}

// Each context declaration is expanded once per unit, which also ends reference cycles; the
// clauses it holds join the end of the work list, so no nesting depth is needed.
void Design::expandUses(UnitScope& scope, const std::vector<UseClause>& uses) {
  // A private work list, so the clauses appended below never touch the caller's vector.
  std::vector<UseClause> work = uses;
  std::vector<const UnitRecord*> expanded;
  for (size_t next = 0; next < work.size(); ++next) {
    // Plain use clauses go straight into scope.uses, in the order they are met.
    if (!work[next].context) {
      scope.uses.push_back(work[next]);
      continue;
    }
    std::vector<std::string> names = work[next].names;
    // A context reference needs at least a library and a unit name; shorter ones are skipped.
    if (names.size() < 2) continue;
    std::string library = names[0] == "work" ? scope.record->library : names[0];
    const UnitRecord* context = m_Index.find(UnitKind::Context, library, names[1]);
    // When the named library lacks it, every registered library is tried in order, and the first
    // match wins.
    for (size_t i = 0; context == nullptr && i < m_Index.libraries().size(); ++i)
      context = m_Index.find(UnitKind::Context, m_Index.libraries()[i], names[1]);
    // Skipping an already expanded context ends cycles, e.g. context A referencing B which
    // references A.
    if (context == nullptr ||
        std::find(expanded.begin(), expanded.end(), context) != expanded.end())
      continue;
    expanded.push_back(context);
    // A context declaration holds nothing but clauses, so the index pass recorded them as
    // the clauses of whatever follows; read them again here.
    const SourceBuffer& source = m_Index.source(*context);
    Lexer lexer(source.text(), context->offset);
    Token t;
    lexer.next(t);
    while (t.kind != TokenKind::End && !t.isKeyword("end")) {
      bool isUse = t.isKeyword("use");
      // The `context` keyword at the record's own offset opens the declaration itself, so only
      // later ones are references.
      bool isContext = t.isKeyword("context") && t.offset != context->offset;
      lexer.next(t);
      if (!isUse && !isContext) continue;
      UseClause clause;
      clause.context = isContext;
      // Collects a dotted name, normalized, stopping at the first token that is neither an
      // identifier nor an extended identifier.
      while (t.kind == TokenKind::Identifier || t.kind == TokenKind::Extended) {
        clause.names.push_back(normalizeName(t.text));
        lexer.next(t);
        if (!t.is('.')) break;
        lexer.next(t);
      }
      // Appended to the work list, so the outer loop later handles a nested context reference in
      // turn.
      work.push_back(std::move(clause));
    }
  }
}

UnitScope* Design::parse(const UnitRecord& record) {
  // Cached per record: each unit is parsed once, and later calls return the same scope.
  auto found = m_Scopes.find(&record);
  if (found != m_Scopes.end()) return found->second.get();
  auto scope = std::make_unique<UnitScope>();
  scope->record = &record;
  scope->source = &m_Index.source(record);
  Parser parser(*scope->source, record.offset, scope->arena);
  if (record.kind == UnitKind::Entity) {
    std::vector<Decl> ports;
    // Ports are moved in after the generics, so decls holds generics first; on failure the partial
    // decls are still kept and indexed.
    scope->parseFailed = !parser.parseEntityHeader(scope->decls, ports, scope->header);
    for (Decl& port : ports) scope->decls.push_back(std::move(port));
  } else {
    scope->parseFailed = !parser.parsePackage(scope->decls);
  }
  parser.error().reportTo(m_Diagnostics);
  scope->indexDecls();
  if (record.uses != nullptr) expandUses(*scope, *record.uses);
  UnitScope* raw = scope.get();
  // The unique_ptr keeps `raw` stable even when m_Scopes rehashes.
  m_Scopes.emplace(&record, std::move(scope));
  return raw;
}

UnitScope* Design::entity(const UnitRecord& record) { return parse(record); }

UnitScope* Design::package(std::string_view library, std::string_view name, const UnitScope& from) {
  std::string_view named = library == "work" ? std::string_view(from.record->library) : library;
  const UnitRecord* record = m_Index.find(UnitKind::Package, named, name);
  for (size_t i = 0; record == nullptr && i < m_Index.libraries().size(); ++i)
    record = m_Index.find(UnitKind::Package, m_Index.libraries()[i], name);
  if (record == nullptr) return nullptr;
  return parse(*record);
}

UnitScope* Design::bodyOf(UnitScope& package) {
  if (package.record->kind == UnitKind::PackageBody) return &package;
  // bodyLooked also records a failed lookup, so a package without a body is not searched for
  // again.
  if (package.bodyLooked) return package.body;
  package.bodyLooked = true;
  const UnitRecord* record =
      m_Index.find(UnitKind::PackageBody, package.record->library, package.record->name);
  if (record == nullptr) return nullptr;
  package.body = parse(*record);
  package.body->spec = &package;
  return package.body;
}

const FunctionBody* Design::function(UnitScope& unit, const Decl& decl) {
  // Results are cached by body offset, including failures, which are stored as null so a broken
  // body is not parsed and reported twice.
  auto found = unit.functions.find(decl.bodyOffset);
  if (found != unit.functions.end()) return found->second.get();
  auto body = std::make_unique<FunctionBody>();
  Parser parser(*unit.source, decl.bodyOffset, unit.arena);
  bool ok = parser.parseFunction(*body);
  parser.error().reportTo(m_Diagnostics);
  const FunctionBody* result = ok ? body.get() : nullptr;
  unit.functions.emplace(decl.bodyOffset, ok ? std::move(body) : nullptr);
  return result;
}

}  // namespace scan::vhdl
