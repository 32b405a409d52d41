// The declarations every scope may hold (parameters, typedefs, imports, functions), shared by
// units, packages and the compilation-unit scope.
#include "scan/verilog/verilog_unit_items.h"

#include "pinforge/scan.h"
#include "scan/verilog/verilog_parser.h"
#include "scan/verilog/verilog_text.h"

namespace scan::verilog {

namespace {

// A name as it must be written back: an escaped name needs the blank that ends it.
std::string nameText(std::string_view name) {
  std::string text(name);
  // An escaped identifier ends at the first blank, so without the appended space a following "::",
  // "," or ";" would be read back as part of the name; for example `\a+b` becomes "\a+b " before
  // "::*" is added.
  if (!text.empty() && text.front() == '\\') text += ' ';
  return text;
}

}  // namespace

// Builds the canonical text as it goes and records each item in the scope immediately, so items
// read before a failing one stay imported even though nothing is written back.
void readImports(Parser& parser, Scope& scope, std::vector<std::string>* written) {
  TokenStream& tokens = parser.tokens();
  // A string straight after `import` marks a DPI import, which names no package; the whole
  // statement is skipped and the scope is left alone.
  if (tokens.peek().kind == TokenKind::String) {  // DPI import
    parser.skipStatement();
    return;
  }
  std::string text = "import ";
  do {
    if (tokens.peek().kind != TokenKind::Identifier) {
      parser.fail("expected a package name after 'import'");
      return;
    }
    std::string package(tokens.take().text);
    if (!parser.expectSymbol("::")) return;
    // The text starts as the 7 characters "import ", so anything longer means an earlier item was
    // written and needs a separator, for example "import a::*, b::x;".
    if (text.size() > 7) text += ", ";
    text += nameText(package) + "::";
    if (tokens.acceptSymbol("*")) {
      scope.wildcardImports.push_back(package);
      text += '*';
    } else if (tokens.peek().kind == TokenKind::Identifier) {
      std::string name(tokens.take().text);
      text += nameText(name);
      // Named imports are keyed by the imported name; emplace keeps the first package when the
      // same name is imported twice.
      scope.namedImports.emplace(std::move(name), package);
    } else {
      parser.fail("expected a name or '*' after '::'");
      return;
    }
  } while (tokens.acceptSymbol(","));
  // The statement is written back only once its closing ';' is found.
  if (parser.expectSymbol(";") && written) written->push_back(text + ";");
}

// Tries a full data type first; only when that fails without an error is a bare name, or
// `scope::name`, taken as a named type. For example "pkg::word_t [3:0]" gives scope "pkg", name
// "word_t" and packed dimensions [3:0], with `written` holding just "word_t".
bool typeValue(Parser& parser, TypeSpec& type) {
  TokenStream& tokens = parser.tokens();
  if (parser.parseDataType(type)) return true;
  // A reported error, a non-identifier or a reserved word cannot be a type name, so these are
  // refused rather than read as one.
  if (parser.failed() || tokens.peek().kind != TokenKind::Identifier ||
      classify(tokens.peek().text) != Word::None)
    return false;
  type.base = TypeSpec::Base::Named;
  type.name.assign(tokens.take().text);
  if (tokens.acceptSymbol("::")) {
    if (tokens.peek().kind != TokenKind::Identifier) return false;
    type.scope = type.name;
    type.name.assign(tokens.take().text);
  }
  type.written = type.name;
  parser.parseDimensions(type.packed);
  return !parser.failed();
}

// The type, its text and `isType` carry over between comma-separated entries until a `parameter`
// or `localparam` keyword resets them, so in "parameter int A = 1, B = 2" the entry B is also an
// int.
void readParameters(Parser& parser, Scope& scope, bool local,
                    std::vector<ParameterDeclaration>* declared,
                    std::vector<ParameterDeclaration>* locals) {
  TokenStream& tokens = parser.tokens();
  std::shared_ptr<TypeSpec> type;
  std::string typeText;
  bool isType = false;
  for (;;) {
    Word word = tokens.peekWord();
    if (word == Word::Parameter || word == Word::Localparam) {
      tokens.take();
      // A keyword also decides, from here on, which of `declared` and `locals` the entries go to,
      // overriding the caller's `local`.
      local = word == Word::Localparam;
      type.reset();
      typeText.clear();
      isType = false;
    }
    Token typeStart = tokens.peek();
    if (tokens.acceptWord(Word::Type)) {
      isType = true;
      type.reset();
      typeText = "type";
    } else {
      TypeSpec written;
      if (parser.parseDataType(written)) {
        // The type text is taken from the tokens as written; when they give no text, the parsed
        // type's own spelling is used.
        typeText = tokens.written(typeStart, tokens.peek());
        if (typeText.empty()) typeText = written.written;
        type = std::make_shared<TypeSpec>(std::move(written));
        // An enum type written inline in the parameter declares its enumerators in this scope as
        // constants.
        addEnumerators(*type, scope);
        isType = false;
      }
    }
    if (parser.failed()) return;
    if (tokens.peek().kind != TokenKind::Identifier) {
      parser.fail("expected a parameter name");
      return;
    }
    Token nameToken = tokens.take();
    std::string name(nameToken.text);
    Parameter parameter;
    // The arena size before this entry's dimensions and default, so the nodes of a duplicate name
    // can be dropped below.
    size_t firstNode = parser.arena().size();
    Token dimsStart = tokens.peek();
    parser.parseDimensions(parameter.unpacked);
    std::string unpackedText =
        parameter.unpacked.empty() ? std::string() : tokens.written(dimsStart, tokens.peek());
    parameter.type = type;
    parameter.isType = isType;
    std::string defaultText;
    if (tokens.acceptSymbol("=")) {
      Token valueStart = tokens.peek();
      // A type parameter's default goes through typeValue, so a bare type name such as `word_t` is
      // accepted.
      if (isType) {
        auto value = std::make_shared<TypeSpec>();
        if (!typeValue(parser, *value)) {
          parser.fail("expected a type after '='");
          return;
        }
        parameter.typeValue = value;
        defaultText = tokens.written(valueStart, tokens.peek());
        if (defaultText.empty()) defaultText = value->written;
      } else {
        parameter.value = parser.parseExpression();
        // A default that does not parse ends the whole list; this entry is neither listed nor
        // declared.
        if (parameter.value == kNoExpr) return;
        defaultText = tokens.written(valueStart, tokens.peek());
      }
    }
    if (std::vector<ParameterDeclaration>* list = local ? locals : declared)
      list->push_back({name, isType, typeText, std::move(defaultText), std::move(unpackedText),
                       nameToken.source, nameToken.offset});
    // The first declaration of a name wins; the nodes of a later one are nobody's.
    if (!scope.parameters.emplace(std::move(name), std::move(parameter)).second)
      parser.arena().truncate(firstNode);
    // The list ends at the first entry not followed by ','; the ')' or ';' is left for the caller.
    if (!tokens.acceptSymbol(",")) return;
  }
}

namespace {

// An unparsable type or a missing name skips the item instead of failing the scan. Names with
// unpacked dimensions are also noted in `unpackedTypedefs`, and emplace keeps the first typedef of
// a name.
void readTypedef(Parser& parser, Scope& scope) {
  TokenStream& tokens = parser.tokens();
  auto type = std::make_shared<TypeSpec>();
  if (!parser.parseDataType(*type) || tokens.peek().kind != TokenKind::Identifier) {
    parser.skipItem();
    return;
  }
  std::string name(tokens.take().text);
  parser.parseDimensions(type->unpacked);
  if (!parser.expectSymbol(";")) return;
  if (!type->unpacked.empty()) scope.unpackedTypedefs.insert(name);
  addEnumerators(*type, scope);
  scope.typedefs.emplace(std::move(name), std::move(type));
}

}  // namespace

// Keywords other than the four directions give 0, which callers treat as "no direction written".
int directionOf(Word word) {
  switch (word) {
    case Word::Input:
      return ScanPort::Input;
    case Word::Output:
      return ScanPort::Output;
    case Word::Inout:
      return ScanPort::Inout;
    case Word::Ref:
      return ScanPort::Ref;
    default:
      return 0;
  }
}

// An enumerator is a constant of the scope that declares its type, of the enum's base type.
void addEnumerators(const TypeSpec& type, Scope& scope) {
  // Members are visited first, so enums nested in struct fields also declare their enumerators;
  // the enum's first member is its base type.
  for (const TypeSpec& member : type.members) addEnumerators(member, scope);
  // An enum with no members has no base type to give, so it declares nothing.
  if (type.base != TypeSpec::Base::Enum || type.members.empty()) return;
  auto base = std::make_shared<TypeSpec>(type.members[0]);
  for (const auto& [name, value] : type.enumerators) {
    Parameter parameter;
    parameter.value = value;
    parameter.type = base;
    // Each enumerator becomes a parameter whose value is its expression; emplace leaves an
    // existing name alone.
    scope.parameters.emplace(name, std::move(parameter));
  }
}

// Returns true for any recognised keyword even when its item failed to parse, so callers do not
// retry the statement as something else.
bool readScopeItem(Parser& parser, Scope& scope) {
  TokenStream& tokens = parser.tokens();
  switch (tokens.peekWord()) {
    case Word::Parameter:
    case Word::Localparam:
      // The `parameter`/`localparam` keyword is left for readParameters to take, while `typedef`
      // and `import` are taken here first.
      readParameters(parser, scope);
      // readParameters stops before the terminator, so the ';' is expected here, and only when no
      // error was reported.
      if (!parser.failed()) parser.expectSymbol(";");
      return true;
    case Word::Typedef:
      tokens.take();
      readTypedef(parser, scope);
      return true;
    case Word::Import:
      tokens.take();
      readImports(parser, scope);
      return true;
    case Word::Function:
      // A function that fails to parse declares nothing; with two functions of the same name, the
      // first is kept.
      if (std::shared_ptr<Function> function = parser.parseFunction())
        scope.functions.emplace(function->name, function);
      return true;
    default:
      return false;
  }
}

}  // namespace scan::verilog
