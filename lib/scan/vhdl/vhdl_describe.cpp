// Types are followed through subtypes and array element types to a predefined type or a
// declaration's kind; predefined types are known by name since the IEEE packages are
// rarely among the design files.
#include "scan/vhdl/vhdl_describe.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "pinforge/vhdl_signed.h"
#include "scan/common/diagnostics.h"
#include "scan/common/reader_limits.h"
#include "scan/vhdl/vhdl_header_text.h"
#include "scan/vhdl/vhdl_lexer.h"
#include "scan/vhdl/vhdl_parser.h"
#include "scan/vhdl/vhdl_types.h"

namespace scan::vhdl {
namespace {

// A linear search; the lists given are only a few names long.
bool isIn(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

// to_chars writes the shortest text that reads back as the same double, so 2.0 becomes "2" and
// 1e-9 becomes "1e-09". The point is then added before any exponent, giving "2.0" and "1.0e-09".
std::string realText(double v) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // VHDL reals need a point before any exponent: 1.0, 1.0e-09.
  if (text.find('.') == std::string::npos) {
    size_t e = text.find('e');
    text.insert(e == std::string::npos ? text.size() : e, ".0");
  }
  return text;
}

// An embedded quote is doubled, so the value a"b is written as "a""b".
std::string stringText(const std::string& v) {
  std::string text = "\"";
  for (char c : v) {
    text += c;
    if (c == '"') text += '"';
  }
  return text + "\"";
}

// A name may have several declarations; the first one that is a generic is returned, and null when
// none is.
Decl* findGeneric(UnitScope& entity, const std::string& key) {
  const std::vector<size_t>* found = entity.find(key);
  if (found == nullptr) return nullptr;
  for (size_t i : *found)
    if (entity.decls[i].kind == DeclKind::Generic) return &entity.decls[i];
  return nullptr;
}

}  // namespace

// Each override gets its own source buffer, kept by the describer, because the scope built for it
// and the diagnostics refer to that buffer. A name with no constant generic is looked up among the
// non-object interface entries: a type generic goes to overrideType, and a package or subprogram
// is reported. A name that matches nothing is passed over without a message here.
void Describer::applyOverrides(UnitScope& entity, const std::vector<InterfaceText>& texts,
                               const std::vector<std::pair<std::string, std::string>>& overrides) {
  for (const auto& [name, text] : overrides) {
    std::string key = normalizeName(name);
    m_OverrideSources.push_back(SourceBuffer::fromText("-g " + name, text));
    const SourceBuffer& source = *m_OverrideSources.back();
    Decl* generic = findGeneric(entity, key);
    if (generic == nullptr) {
      for (const InterfaceText& declared : texts) {
        if (declared.kind == InterfaceText::Kind::Object || normalizeName(declared.name) != key)
          continue;
        if (declared.kind == InterfaceText::Kind::Type)
          overrideType(entity, declared, name, source);
        else
          m_Diagnostics.error(source, 0,
                              "-g " + name + ": generic '" + std::string(declared.name) +
                                  "' is no constant or type; -g gives values to constant "
                                  "generics and subtypes to generic types only");
      }
      continue;
    }
    auto scope = std::make_unique<UnitScope>();
    scope->record = entity.record;
    scope->source = &source;
    scope->spec = &entity;  // the value sees the entity's generics and use clauses
    Parser parser(source, 0, scope->arena);
    // The value is parsed as one expression; the token after its last byte must be the end of the
    // text, so "8 9" is refused at "9".
    ExprId id = parser.parseExpression();
    Token after;
    if (id != kNoExpr) Lexer(source.text(), scope->arena[static_cast<size_t>(id)].end).next(after);
    bool parsed = id != kNoExpr && after.kind == TokenKind::End;
    Value value;
    std::string why;
    Outcome outcome =
        parsed ? overrideValue(entity, *generic, *scope, id, value, why) : Outcome::Unevaluated;
    // Drops any bare-vector record left by an earlier override of the same generic, so only the
    // latest text is reported.
    std::erase_if(m_BareVectors, [generic](const auto& bare) { return bare.first == generic; });
    // A fallback only when the value as parsed did not evaluate to the generic's type. For example
    // 10011 parses as an integer literal, but for a vector generic the text is retried as the
    // string "10011" and checked against the subtype.
    const bool bare = outcome != Outcome::Evaluated && isBareVector(entity, *generic, text);
    if (bare) {
      // As simulators take it on their command line: -g POLY=10011 is the vector "10011".
      value = Value::string(text);
      outcome = m_Evaluator.conform(&entity, generic->subtype, value) ? Outcome::Evaluated
                                                                      : Outcome::Wrong;
      why = outcome == Outcome::Evaluated ? std::string() : m_Evaluator.reason();
      // Stored quoted so that generics() can report the value as a VHDL string literal.
      if (outcome == Outcome::Evaluated) m_BareVectors.emplace_back(generic, "\"" + text + "\"");
    }
    // Messages are chosen in order: no expression at all, then text left after the expression,
    // then a value of the wrong type. An unevaluated value is held back.
    if (!parsed && !bare && id == kNoExpr) {
      why = "it is not an expression";
      if (!parser.error().reportTo(m_Diagnostics))
        m_Diagnostics.error(source, 0, "-g " + name + ": the value is not a VHDL expression");
    } else if (!parsed && !bare) {
      why = "unexpected " + quoted(after.text) + " after the value";
      m_Diagnostics.error(source, after.offset, "-g " + name + ": " + why);
    } else if (outcome == Outcome::Wrong) {
      m_Diagnostics.error(source, 0, "-g " + name + ": cannot evaluate the value: " + why);
    } else if (outcome == Outcome::Unevaluated) {
      // Whether that is an error depends on whether a width needs the value; see
      // reportUnevaluated.
      m_Unevaluated.push_back(
          {generic, &source, "-g " + name + ": cannot evaluate the value: " + why});
    }
    // Every override is recorded, even a failed one, so genericWithoutValue does not also blame
    // the generic for lacking a value.
    m_Overridden.push_back(generic);
    // Filling the evaluation cache makes later reads of the generic take this value, or this
    // failure, instead of evaluating its default.
    if (why.empty()) {
      generic->state = Decl::State::Done;
      generic->cached = std::move(value);
    } else {
      generic->state = Decl::State::Failed;
      generic->failure = "-g " + name + "=" + text + " cannot be evaluated: " + why;
    }
    // The scope owns the arena that holds the parsed value, so it is kept alive alongside the
    // describer.
    m_OverrideScopes.push_back(std::move(scope));
  }
}

// The subtype lives in a unit of its own, which sees the entity's names and use clauses as a
// constant's -g value does; names of the generic type resolve to it from then on.
void Describer::overrideType(UnitScope& entity, const InterfaceText& declared,
                             const std::string& name, const SourceBuffer& source) {
  // The type declaration is matched by offset as well as kind, since other declarations may share
  // its key; an unmatched entry is left without a message.
  Decl* type = nullptr;
  if (const std::vector<size_t>* found = entity.find(normalizeName(declared.name)))
    for (size_t i : *found)
      if (entity.decls[i].kind == DeclKind::OtherType && entity.decls[i].offset == declared.offset)
        type = &entity.decls[i];
  if (type == nullptr) return;
  auto scope = std::make_unique<UnitScope>();
  scope->record = entity.record;
  scope->source = &source;
  scope->spec = &entity;
  Decl subtype;
  subtype.kind = DeclKind::Subtype;
  subtype.key = type->key;
  subtype.name = type->name;
  Parser parser(source, 0, scope->arena);
  if (!parser.parseWholeSubtype(subtype.subtype)) {
    if (!parser.error().reportTo(m_Diagnostics))
      m_Diagnostics.error(source, 0, "-g " + name + ": the value is not a VHDL subtype");
    return;
  }
  // Only a one-part mark can name the generic type itself, as in -g T=T; a selected name such as
  // work.p.T is looked up normally.
  const std::string mark = normalizeName(subtype.subtype.typeMark.back());
  if (subtype.subtype.typeMark.size() == 1 && mark == type->key) {
    m_Diagnostics.error(source, 0, "-g " + name + ": a generic type cannot stand for itself");
    return;
  }
  auto [owner, decl] =
      m_Evaluator.declarationOf(EvalContext{scope.get(), nullptr}, subtype.subtype.typeMark);
  // A mark that resolves to nothing, such as a type from an IEEE package absent from the design
  // files, is accepted; only one that resolves to a non-type is refused.
  if (decl != nullptr && !isTypeDecl(decl->kind)) {
    m_Diagnostics.error(source, 0,
                        "-g " + name + ": " + quoted(decl->name) +
                            " is no type; a generic type takes a subtype, for example -g " + name +
                            "=std_ulogic_vector(7 downto 0)");
    return;
  }
  // The subtype is the scope's first declaration, the place `Decl::actual` expects it.
  scope->decls.push_back(std::move(subtype));
  type->actual = scope.get();
  m_OverrideScopes.push_back(std::move(scope));
}

// Generics whose values were read for some port width get an error; the rest only a warning, since
// their text is reported as given. The list is cleared so a second call reports nothing twice.
void Describer::reportUnevaluated(const std::vector<const Decl*>& widthReads) {
  for (const Unevaluated& failed : m_Unevaluated) {
    if (std::find(widthReads.begin(), widthReads.end(), failed.generic) != widthReads.end())
      m_Diagnostics.error(*failed.source, 0, failed.message);
    else
      m_Diagnostics.warning(
          *failed.source, 0,
          failed.message + "; no port width depends on it, so its text is used as given");
  }
  m_Unevaluated.clear();
}

// Evaluated as a value of the generic's type, an aggregate takes the record's fields or the
// array's bounds, so `-g 'cfg=(width => 8)'` is a record.
Describer::Outcome Describer::overrideValue(UnitScope& entity, const Decl& generic,
                                            UnitScope& scope, ExprId id, Value& out,
                                            std::string& why) {
  // Evaluating against the generic's subtype gives aggregates the record's fields or the array's
  // bounds. Failure here is Unevaluated, whose report applyOverrides defers.
  if (!m_Evaluator.evaluateAs(EvalContext{&scope, nullptr}, id, &entity, generic.subtype, out)) {
    why = m_Evaluator.reason();
    return Outcome::Unevaluated;
  }
  if (!m_Evaluator.conform(&entity, generic.subtype, out)) {
    why = m_Evaluator.reason();
    return Outcome::Wrong;
  }
  TypeClass type = classify(&entity, generic.subtype, 0).type;
  RangeValue range;
  // A vector, string or array generic must get an array value; a scalar such as 5 for a
  // std_logic_vector generic is Wrong.
  if ((type == TypeClass::BitVector || type == TypeClass::String || type == TypeClass::Array) &&
      !RangeValue::ofArray(out, range)) {
    why = "the generic is an array and the value is not";
    return Outcome::Wrong;
  }
  return Outcome::Evaluated;
}

bool Describer::isBareVector(UnitScope& entity, const Decl& generic, const std::string& text) {
  // The characters are the std_logic values plus '-'; "10011" qualifies, "" and "10 01" do not,
  // and only for a generic that classifies as a bit vector.
  return !text.empty() && text.find_first_not_of("01UXZWLH-") == std::string::npos &&
         classify(&entity, generic.subtype, 0).type == TypeClass::BitVector;
}

std::vector<ScanGeneric> Describer::generics(UnitScope& entity,
                                             const std::vector<InterfaceText>& texts) {
  std::vector<ScanGeneric> out;
  for (const InterfaceText& text : texts) {
    ScanGeneric generic;
    generic.name = std::string(text.name);
    switch (text.kind) {
      case InterfaceText::Kind::Object:
        generic.kind = ScanGeneric::Kind::Constant;
        break;
      case InterfaceText::Kind::Type:
        generic.kind = ScanGeneric::Kind::Type;
        break;
      case InterfaceText::Kind::Package:
        generic.kind = ScanGeneric::Kind::Package;
        break;
      case InterfaceText::Kind::Subprogram:
        generic.kind = ScanGeneric::Kind::Subprogram;
        break;
    }
    std::string_view source = entity.source->text();
    generic.typeText = normalizedText(source, text.type.begin, text.type.end);
    generic.defaultText = normalizedText(source, text.value.begin, text.value.end);
    // Only object generics carry a value; type, package and subprogram entries are reported with
    // their texts alone.
    const std::vector<size_t>* named =
        text.kind == InterfaceText::Kind::Object ? entity.find(normalizeName(text.name)) : nullptr;
    for (size_t i = 0; named != nullptr && i < named->size(); ++i) {
      Decl& decl = entity.decls[(*named)[i]];
      Value value;
      // Several declarations may share the name; the one at the interface entry's offset that is a
      // generic is the one described.
      if (decl.offset != text.offset || decl.kind != DeclKind::Generic) continue;
      // The value is set only when the constant evaluates and literalText can spell it for the
      // type.
      if (m_Evaluator.constant(&entity, decl, value))
        generic.value = literalText(classify(&entity, decl.subtype, 0), value);
      for (const auto& [bare, written] : m_BareVectors)
        if (bare == &decl) generic.overrideText = written;
      break;
    }
    out.push_back(std::move(generic));
  }
  return out;
}

Describer::TypeInfo Describer::classify(UnitScope* unit, const SubtypeIndication& subtype,
                                        int depth) {
  // An invalid subtype or a definition chain deeper than the limit gives the default TypeInfo.
  if (!subtype.valid() || depth > limits::kVhdlDefinitionChain) return {};
  auto [owner, decl] = m_Evaluator.declarationOf(EvalContext{unit, nullptr}, subtype.typeMark);
  // An unresolved mark is taken as a predefined type by its name, since the IEEE and standard
  // packages need not be among the files; an unknown name gives the default TypeInfo.
  if (decl == nullptr) {
    std::string name = normalizeName(subtype.typeMark.back());
    if (isBitTypeName(name)) return {TypeClass::Bit};
    if (isIntegerTypeName(name)) return {TypeClass::Integer};
    if (name == "real") return {TypeClass::Real};
    if (name == "boolean") return {TypeClass::Boolean};
    if (name == "character") return {TypeClass::Character};
    if (name == "string") return {TypeClass::String};
    if (isIn(name, {"severity_level", "file_open_kind", "file_open_status"}))
      return {TypeClass::Enum};
    if (isIn(name, {"boolean_vector", "integer_vector", "real_vector", "time_vector"}))
      return {TypeClass::Array};
    if (isBitVectorTypeName(name)) return {TypeClass::BitVector};
    return {};
  }
  switch (decl->kind) {
    case DeclKind::Subtype:
      return classify(owner, decl->subtype, depth + 1);
    case DeclKind::ArrayType:
      // An array is a bit vector only when its element type classifies as a single bit, e.g.
      // `array (natural range <>) of std_ulogic`.
      return {classify(owner, decl->subtype, depth + 1).type == TypeClass::Bit
                  ? TypeClass::BitVector
                  : TypeClass::Array};
    case DeclKind::RangeType: {
      // Integer unless the bounds say real.
      const Expr& range = owner->arena[static_cast<size_t>(decl->range)];
      Value left;
      // The left bound is evaluated; a real value makes the type Real, and any failure falls back
      // to Integer.
      if (range.kind == ExprKind::Range &&
          m_Evaluator.evaluate(EvalContext{owner, nullptr}, range.a, left) && left.isReal())
        return {TypeClass::Real};
      return {TypeClass::Integer};
    }
    case DeclKind::EnumType:
      // The owner and declaration are kept so literalText can find the enumeration's literals.
      return {TypeClass::Enum, owner, decl};
    case DeclKind::RecordType:
      return {TypeClass::Record};
    default:
      return {};
  }
}

std::optional<std::string> Describer::literalText(const TypeInfo& type, const Value& v) const {
  // A one-character string is a character literal, spelled 'c' for bit, character and enum types.
  bool character = v.isString() && v.asString().size() == 1;
  switch (type.type) {
    case TypeClass::Integer:
      if (v.isInteger()) return std::to_string(v.asInteger());
      break;
    case TypeClass::Real:
      if (v.isReal() && std::isfinite(v.asReal())) return realText(v.asReal());
      break;
    case TypeClass::Boolean:
      if (v.isBoolean()) return v.asBoolean() ? "true" : "false";
      break;
    case TypeClass::Bit:
    case TypeClass::Character:
      if (character) return "'" + v.asString() + "'";
      break;
    case TypeClass::String:
      if (v.isString()) return stringText(v.asString());
      break;
    case TypeClass::Enum: {
      if (character) return "'" + v.asString() + "'";
      // A position is valid only below the literal count, which enum type declarations keep in
      // `position`.
      if (type.decl == nullptr || !v.isInteger() || v.asInteger() < 0 ||
          v.asInteger() >= type.decl->position)
        break;
      // The literals are the declarations right after their type in the same unit: with the type
      // at index 4, the value 1 names decls[6], the second literal.
      size_t at = static_cast<size_t>(type.decl - type.unit->decls.data()) + 1 +
                  static_cast<size_t>(v.asInteger());
      if (at < type.unit->decls.size() && type.unit->decls[at].kind == DeclKind::EnumLiteral)
        return std::string(type.unit->decls[at].name);
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

ScanPort::Kind Describer::portKind(UnitScope& entity, const SubtypeIndication& subtype) {
  // Boolean and character fold into Enum, string into Array, and real into Other.
  switch (classify(&entity, subtype, 0).type) {
    case TypeClass::Bit:
      return ScanPort::Kind::Bit;
    case TypeClass::BitVector:
      return ScanPort::Kind::BitVector;
    case TypeClass::Integer:
      return ScanPort::Kind::Integer;
    case TypeClass::Boolean:
    case TypeClass::Character:
    case TypeClass::Enum:
      return ScanPort::Kind::Enum;
    case TypeClass::Record:
      return ScanPort::Kind::Record;
    case TypeClass::String:
    case TypeClass::Array:
      return ScanPort::Kind::Array;
    case TypeClass::Real:
    case TypeClass::Other:
      return ScanPort::Kind::Other;
  }
  return ScanPort::Kind::Other;
}

bool Describer::isSigned(UnitScope& unit, const SubtypeIndication& subtype) {
  const TypeClass type = classify(&unit, subtype, 0).type;
  // Only integers and bit vectors can be signed; every other class answers false.
  if (type != TypeClass::BitVector && type != TypeClass::Integer) return false;
  const bool integer = type == TypeClass::Integer;
  UnitScope* owner = &unit;
  const SubtypeIndication* s = &subtype;
  auto below0 = [this](UnitScope* scope, ExprId range, bool& known) {
    RangeValue value;
    known = m_Evaluator.discreteRange(EvalContext{scope, nullptr}, range, value);
    return known && value.low() < 0;
  };
  for (int depth = 0; depth <= limits::kVhdlDefinitionChain && s->valid(); ++depth) {
    bool known = false;
    // For an integer, a range constraint that evaluates decides: a negative low bound means
    // signed, so `integer range 0 to 255` is unsigned.
    if (integer && s->rangeConstraint != kNoExpr) {
      const bool negative = below0(owner, s->rangeConstraint, known);
      if (known) return negative;
    }
    const std::string name = normalizeName(s->typeMark.back());
    if (!integer && isSignedVhdlArrayName(name)) return true;
    auto [next, decl] = m_Evaluator.declarationOf(EvalContext{owner, nullptr}, s->typeMark);
    // An unresolved mark is signed only as plain "integer", so predefined "natural" and "positive"
    // are not.
    if (decl == nullptr) return integer && name == "integer";
    switch (decl->kind) {
      case DeclKind::Subtype:
        owner = next;
        s = &decl->subtype;
        continue;
      case DeclKind::RangeType: {
        // A range type whose range cannot be evaluated is taken as signed.
        const bool negative = below0(next, decl->range, known);
        return !known || negative;
      }
      default:
        return false;
    }
  }
  return false;
}

// Follows the names of `failed` and of the defaults of the generics it uses, so a width
// taken from a generic whose default uses another generic names the one to give.
const Decl* Describer::genericWithoutValue(UnitScope& entity, const Expr& failed) const {
  // A depth-first walk over the failed expression's nodes. Generics already evaluated, already
  // seen or overridden are skipped; a generic without a default is the answer, otherwise its
  // default is walked too. For example, a width using W, where W defaults to 2*N and N has no
  // default, names N.
  std::vector<const Expr*> work{&failed};
  std::vector<const Decl*> seen;
  while (!work.empty()) {
    const Expr& e = *work.back();
    work.pop_back();
    auto push = [&](ExprId id) {
      if (id != kNoExpr) work.push_back(&entity.arena[static_cast<size_t>(id)]);
    };
    push(e.a);
    push(e.b);
    for (ExprId arg : e.args) push(arg);
    if (e.kind != ExprKind::Name) continue;
    const Decl* generic = findGeneric(entity, e.key);
    if (generic == nullptr || generic->state == Decl::State::Done ||
        std::find(seen.begin(), seen.end(), generic) != seen.end())
      continue;
    seen.push_back(generic);
    // A failed -g value names itself in the reason.
    if (std::find(m_Overridden.begin(), m_Overridden.end(), generic) != m_Overridden.end())
      continue;
    if (generic->init == kNoExpr) return generic;
    push(generic->init);
  }
  return nullptr;
}

std::string Describer::missingPackage(UnitScope& entity, const Expr* failed,
                                      const std::vector<std::string_view>& typeMark) {
  // Candidates are the use clauses' names, selected names in the expression whose prefix is not
  // declared in the entity, and a type mark of two or more parts.
  std::vector<std::vector<std::string>> named;
  for (const UseClause& use : entity.uses)
    if (!use.context) named.push_back(use.names);
  // Selected names in the expression: pkg.NAME and lib.pkg.NAME.
  std::vector<const Expr*> work;
  if (failed != nullptr) work.push_back(failed);
  while (!work.empty()) {
    const Expr& e = *work.back();
    work.pop_back();
    for (ExprId id : {e.a, e.b})
      if (id != kNoExpr) work.push_back(&entity.arena[static_cast<size_t>(id)]);
    for (ExprId arg : e.args) work.push_back(&entity.arena[static_cast<size_t>(arg)]);
    if (e.kind != ExprKind::Selected) continue;
    const Expr& prefix = entity.arena[static_cast<size_t>(e.a)];
    if (prefix.kind == ExprKind::Name) {
      if (entity.find(prefix.key) == nullptr) named.push_back({prefix.key, e.key});
    } else if (prefix.kind == ExprKind::Selected) {
      const Expr& library = entity.arena[static_cast<size_t>(prefix.a)];
      if (library.kind == ExprKind::Name) named.push_back({library.key, prefix.key, e.key});
    }
  }
  if (typeMark.size() >= 2) {
    std::vector<std::string> mark;
    for (std::string_view part : typeMark) mark.push_back(normalizeName(part));
    named.push_back(std::move(mark));
  }
  for (const std::vector<std::string>& n : named) {
    if (n.size() < 2) continue;
    // A first part that is a library name, or three or more parts, reads as lib.pkg; otherwise the
    // first part is a package of work. For example, "p.c" with p undeclared checks work.p.
    bool library = m_Design.isLibraryName(n[0]) || n.size() >= 3;
    std::string lib = library ? n[0] : "work";
    const std::string& package = library ? n[1] : n[0];
    // IEEE and standard packages are never reported missing, since they are known by name rather
    // than from files.
    if (lib == "ieee" || lib == "std") continue;
    // The first candidate whose package the design cannot supply is named; "" when every one is
    // found.
    if (m_Design.package(lib, package, entity) == nullptr) return package;
  }
  return "";
}

UnitScope* Describer::ownerOf(UnitScope& entity, const SubtypeIndication& subtype,
                              const Expr& failed) {
  // The evaluator names the first index range, or the range constraint, of a subtype
  // along the port's type; comparing addresses with those few candidates is enough.
  auto holds = [&failed](UnitScope& unit, const std::vector<ExprId>& index, ExprId range) {
    if (!index.empty() && &unit.arena[static_cast<size_t>(index[0])] == &failed) return true;
    return range != kNoExpr && &unit.arena[static_cast<size_t>(range)] == &failed;
  };
  // The failed expression may lie in the port's own constraint or along its subtype chain;
  // whichever unit's arena holds it at that address is the owner, and null when none does.
  if (holds(entity, subtype.indexConstraint, subtype.rangeConstraint)) return &entity;
  UnitScope* unit = &entity;
  const SubtypeIndication* s = &subtype;
  for (int depth = 0; depth <= limits::kVhdlDefinitionChain && s->valid(); ++depth) {
    auto [owner, decl] = m_Evaluator.declarationOf(EvalContext{unit, nullptr}, s->typeMark);
    if (decl == nullptr) return nullptr;
    // An array type ends the walk, as only its index ranges can still hold the failed expression.
    if (decl->kind == DeclKind::ArrayType)
      return holds(*owner, decl->indexRanges, kNoExpr) ? owner : nullptr;
    if (decl->kind != DeclKind::Subtype) return nullptr;
    if (holds(*owner, decl->subtype.indexConstraint, decl->subtype.rangeConstraint)) return owner;
    unit = owner;
    s = &decl->subtype;
  }
  return nullptr;
}

std::string Describer::failureHint(UnitScope& entity, const Expr* failed,
                                   const std::vector<std::string_view>& typeMark,
                                   const std::string& reason) {
  // A generic lacking a value is the most direct hint, so it is tried before a missing package.
  if (failed != nullptr) {
    if (const Decl* generic = genericWithoutValue(entity, *failed)) {
      std::string name(generic->name);
      return "generic '" + name + "' has no value; give one with -g " + name + "=VALUE";
    }
  }
  // A missing package is sought only when the reason is empty or says a name is not declared; any
  // other reason is returned as it is.
  if (reason.empty() || reason.find("is not declared") != std::string::npos) {
    std::string package = missingPackage(entity, failed, typeMark);
    if (!package.empty())
      return "package '" + package + "' is not in any design file; add the file that declares it";
  }
  return reason;
}

}  // namespace scan::vhdl
