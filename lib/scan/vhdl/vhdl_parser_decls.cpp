// Declarations of VHDL units: entity headers, interface lists, packages, types, aliases and
// subprogram headers. The parser stops at the first syntax error it reports.
#include "scan/vhdl/vhdl_parser.h"

namespace scan::vhdl {

// Only kind, key, name and offset are set; every other field keeps its default.
Decl Parser::declaration(DeclKind kind, const Token& name) {
  Decl d;
  d.kind = kind;
  d.key = normalizeName(name.text);
  d.name = name.text;
  d.offset = name.offset;
  return d;
}

// The entity name is read and discarded. Generics must come before ports, and each list must end
// with ';'.
bool Parser::parseEntityHeader(std::vector<Decl>& generics, std::vector<Decl>& ports,
                               HeaderText& texts) {
  if (!expectWord("entity")) return false;
  if (!isName(peek())) return failHere("expected the entity name");
  take();
  if (!expectWord("is")) return false;
  if (acceptWord("generic")) {
    if (!parseInterfaceList(generics, DeclKind::Generic, &texts.generics) || !expectSymbol(';'))
      return false;
  }
  if (acceptWord("port")) {
    if (!parseInterfaceList(ports, DeclKind::Port, &texts.ports) || !expectSymbol(';'))
      return false;
  }
  return !failed();
}

// Reads `( group ; group ... )` into `out`. When `texts` is given, it also records the source
// spans of each group.
bool Parser::parseInterfaceList(std::vector<Decl>& out, DeclKind kind,
                                std::vector<InterfaceText>* texts) {
  if (!expectSymbol('(')) return false;
  for (;;) {
    // A declaration is complete only at the ';' or ')' after it: one cut short is dropped,
    // so a truncated header never invents objects.
    size_t first = out.size();
    // Both start sizes are taken before the group is read, so `dropGroup` can remove exactly the
    // entries this group added.
    size_t firstText = texts ? texts->size() : 0;
    auto dropGroup = [&] {
      out.resize(first);
      if (texts) texts->resize(firstText);
      return false;
    };
    // Generic types, subprograms and packages follow different syntax and are handled by
    // `parseGenericOther`.
    if (peekWord("type") || peekWord("function") || peekWord("procedure") || peekWord("impure") ||
        peekWord("pure") || peekWord("package")) {
      parseGenericOther(out, texts);
    } else {
      // At most one object class word is accepted, and it is discarded.
      acceptWord("constant") || acceptWord("signal") || acceptWord("variable") ||
          acceptWord("file");
      for (;;) {
        if (!isName(peek())) {
          failHere("expected an interface name");
          return dropGroup();
        }
        Token name = take();
        Decl d = declaration(kind, name);
        out.push_back(std::move(d));
        // The type and value spans of this entry are filled in only after the whole group has been
        // read.
        if (texts) texts->push_back({InterfaceText::Kind::Object, name.text, name.offset, {}, {}});
        if (!acceptSymbol(',')) break;
      }
      if (!expectSymbol(':')) return dropGroup();
      // With no mode word the mode stays In.
      Mode mode = Mode::In;
      if (acceptWord("in"))
        mode = Mode::In;
      else if (acceptWord("out"))
        mode = Mode::Out;
      else if (acceptWord("inout"))
        mode = Mode::Inout;
      else if (acceptWord("buffer"))
        mode = Mode::Buffer;
      else if (acceptWord("linkage"))
        mode = Mode::Linkage;
      SubtypeIndication subtype;
      // The span runs from the first token of the subtype to the start of the token after it.
      TextSpan type{peek().offset, 0};
      if (!parseSubtypeIndication(subtype)) return dropGroup();
      type.end = peek().offset;
      acceptWord("bus");
      ExprId init = kNoExpr;
      TextSpan value;
      if (acceptSymbol(":=")) {
        value.begin = peek().offset;
        init = parseExpression();
        if (init == kNoExpr) return dropGroup();
        value.end = peek().offset;
      }
      // Each name in the group shares the mode, subtype and init. For `a, b : in integer := 0`
      // both entries get the same ExprId as init.
      for (size_t i = first; i < out.size(); ++i) {
        out[i].mode = mode;
        out[i].subtype = subtype;
        out[i].init = init;
      }
      for (size_t i = firstText; texts && i < texts->size(); ++i) {
        (*texts)[i].type = type;
        (*texts)[i].value = value;
      }
    }
    if (acceptSymbol(';')) {
      if (peek().is(')')) {  // tolerated trailing semicolon
        take();
        return true;
      }
      continue;
    }
    // Any token other than ';' or ')' ends the list with an error, and the last group is dropped.
    return expectSymbol(')') || dropGroup();
  }
}

// A generic type, subprogram or package, up to the ';' or ')' after it. Subprograms and
// packages carry no bounds for ports and ports of a generic type are scalars as far as ranges
// go, so only their texts are noted, and a type's name.
void Parser::parseGenericOther(std::vector<Decl>& out, std::vector<InterfaceText>* texts) {
  // The leading word sets the kind. `pure` and `impure` count as Subprogram.
  InterfaceText text;
  text.kind = peekWord("type")      ? InterfaceText::Kind::Type
              : peekWord("package") ? InterfaceText::Kind::Package
                                    : InterfaceText::Kind::Subprogram;
  bool subprogram = text.kind == InterfaceText::Kind::Subprogram;
  // For a type or package the span start is moved past the name below, so it holds only what
  // follows. For a subprogram it starts at its first word.
  text.type.begin = peek().offset;
  if (subprogram) {
    acceptWord("pure") || acceptWord("impure");
    acceptWord("function") || acceptWord("procedure");
  } else {
    take();
  }
  // A string name (an operator symbol) is accepted only for a subprogram.
  bool named = isName(peek()) || (subprogram && peek().kind == TokenKind::String);
  if (named) {
    Token name = take();
    text.name = name.text;
    text.offset = name.offset;
    // Only a generic type adds a Decl, with the OtherType kind. Subprograms and packages leave
    // `out` unchanged.
    if (text.kind == InterfaceText::Kind::Type)
      out.push_back(declaration(DeclKind::OtherType, name));
    if (text.kind == InterfaceText::Kind::Package) acceptWord("is");
    if (!subprogram) text.type.begin = peek().offset;
  }
  bool afterIs = false;  // a subprogram's default follows its `is`
  long depth = 0;
  // Skips tokens, counting parentheses, so that a ';' or ')' inside a parameter list does not end
  // the entry. `depth` never goes below zero, because a ')' at depth 0 stops the loop first.
  while (!failed() && peek().kind != TokenKind::End) {
    if (depth == 0 && (peek().is(';') || peek().is(')'))) break;
    // The first top-level `is` of a subprogram splits its signature (the type span, ending at
    // `is`) from its default (the value span).
    if (depth == 0 && subprogram && !afterIs && peekWord("is")) {
      afterIs = true;
      text.type.end = take().offset;
      text.value.begin = peek().offset;
      continue;
    }
    Token t = take();
    if (t.is('(')) ++depth;
    if (t.is(')')) --depth;
  }
  (afterIs ? text.value.end : text.type.end) = peek().offset;
  // An unnamed entry is consumed but not recorded.
  if (named && texts) texts->push_back(text);
}

// Clears and refills `typeMark` with the dotted segments, so `ieee.numeric_std.signed` gives three
// entries. A '.' not followed by a name ends the mark.
bool Parser::parseTypeMark(SubtypeIndication& out) {
  out.typeMark.clear();
  if (!isName(peek())) return failHere("expected a type name");
  out.offset = peek().offset;
  out.typeMark.push_back(take().text);
  while (peek().is('.') && isName(peek(1))) {
    take();
    out.typeMark.push_back(take().text);
  }
  return true;
}

bool Parser::parseSubtypeIndication(SubtypeIndication& out) {
  if (peek().is('(')) {  // element resolution of a 2008 resolved composite
    take();
    skipPast(')');
  }
  if (!parseTypeMark(out)) return false;
  // When another name follows, the first one was a resolution function. The second call clears
  // `typeMark`, so `resolved std_ulogic` keeps only `std_ulogic`.
  if (isName(peek()) && !peekWord("bus")) {  // the first name was a resolution function
    if (!parseTypeMark(out)) return false;
  }
  // A range constraint excludes index constraints, so the function returns at once.
  if (acceptWord("range")) {
    out.rangeConstraint = parseDiscreteRange();
    out.end = peek().offset;
    return out.rangeConstraint != kNoExpr;
  }
  bool first = true;
  // The first parenthesis fills `indexConstraint`, and each later one opens a new element
  // constraint group. `t(0 to 3)(7 downto 0)` gives one index range and one element group.
  while (peek().is('(')) {
    take();
    // Later parentheses constrain the elements.
    if (!first) out.elementConstraints.emplace_back();
    do {
      ExprId r = parseDiscreteRange();
      if (r == kNoExpr) return false;
      (first ? out.indexConstraint : out.elementConstraints.back()).push_back(r);
    } while (acceptSymbol(','));
    if (!expectSymbol(')')) return false;
    first = false;
  }
  out.end = peek().offset;
  return true;
}

bool Parser::parseWholeSubtype(SubtypeIndication& out) {
  if (!parseSubtypeIndication(out)) return false;
  // Anything left after the subtype is an error.
  return peek().kind == TokenKind::End || failHere("expected the end of the subtype");
}

// Reads a package or package body into `decls`. Its name is discarded, and generics are parsed for
// syntax only.
bool Parser::parsePackage(std::vector<Decl>& decls) {
  if (!expectWord("package")) return false;
  acceptWord("body");
  if (!isName(peek())) return failHere("expected the package name");
  take();
  if (!expectWord("is")) return false;
  // Returns with the rest of the instance unread.
  if (acceptWord("new")) return true;  // an instance has nothing of its own to read
  if (acceptWord("generic")) {
    std::vector<Decl> generics;
    if (!parseInterfaceList(generics, DeclKind::Generic) || !expectSymbol(';')) return false;
    // A generic map is skipped through its closing ')' and an optional ';'.
    if (peekWord("generic") && peekWord("map", 1)) {
      take();
      take();
      if (!expectSymbol('(')) return false;
      skipPast(')');
      acceptSymbol(';');
    }
  }
  while (!failed()) {
    if (peek().kind == TokenKind::End) return failHere("expected 'end' of the package");
    if (acceptWord("end")) {
      // Everything after `end` up to ';' (the optional `package` word and name) is skipped.
      skipPast(';');
      return true;
    }
    if (!parseDeclaration(decls)) return false;
  }
  return false;
}

// Adds constants, subtypes, types, enum literals, aliases and function headers to `out`.
// Components are skipped to their end, and any other declaration (signals, attributes, use clauses
// and so on) is skipped to ';' and adds nothing.
bool Parser::parseDeclaration(std::vector<Decl>& out) {
  if (peekWord("constant")) {
    take();
    // As with function locals, `first` lets one subtype and one init serve all names in the list.
    size_t first = out.size();
    do {
      if (!isName(peek())) return failHere("expected a constant name");
      Token name = take();
      Decl d = declaration(DeclKind::Constant, name);
      out.push_back(std::move(d));
    } while (acceptSymbol(','));
    SubtypeIndication subtype;
    if (!expectSymbol(':') || !parseSubtypeIndication(subtype)) return false;
    ExprId init = kNoExpr;
    if (acceptSymbol(":=") && (init = parseExpression()) == kNoExpr) return false;
    for (size_t i = first; i < out.size(); ++i) {
      out[i].subtype = subtype;
      out[i].init = init;
    }
    return expectSymbol(';');
  }
  if (peekWord("subtype")) {
    take();
    if (!isName(peek())) return failHere("expected a subtype name");
    Token name = take();
    Decl d = declaration(DeclKind::Subtype, name);
    if (!expectWord("is") || !parseSubtypeIndication(d.subtype)) return false;
    out.push_back(std::move(d));
    return expectSymbol(';');
  }
  if (peekWord("type")) return parseTypeDeclaration(out);
  if (peekWord("function") || peekWord("procedure") || peekWord("pure") || peekWord("impure"))
    return parseSubprogram(out);
  if (peekWord("alias")) return parseAlias(out);
  if (peekWord("component")) return skipToEndOf("component");
  if (peekWord("package")) {  // nested package or package instance
    take();
    // Two tokens are taken without checking what they are. A declaration `package p is ...` is
    // then skipped to its end, and an instance `package p is new ...` up to its ';'.
    take();
    if (acceptWord("is") && !peekWord("new")) return skipToEndOf("package");
    skipPast(';');
    return !failed();
  }
  skipPast(';');
  return !failed();
}

// `alias name [: subtype] is name [signature];`. Aliases of operators and character
// literals are skipped: no bound can name them.
bool Parser::parseAlias(std::vector<Decl>& out) {
  take();  // alias
  // An alias whose designator is not a name (an operator or character literal) is skipped whole.
  if (!isName(peek())) {
    skipPast(';');
    return !failed();
  }
  Token name = take();
  Decl d = declaration(DeclKind::Alias, name);
  if (acceptSymbol(':') && !parseSubtypeIndication(d.subtype)) return false;
  if (!expectWord("is")) return false;
  if (!isName(peek())) return failHere("expected the aliased name");
  // `init` holds the aliased name as an expression, so uses of the alias can be followed to it.
  d.init = parseName();
  if (d.init == kNoExpr) return false;
  out.push_back(std::move(d));
  skipPast(';');  // a signature of a subprogram alias
  return !failed();
}

// The Decl starts as OtherType and changes kind once the type definition is recognised.
bool Parser::parseTypeDeclaration(std::vector<Decl>& out) {
  take();  // type
  if (!isName(peek())) return failHere("expected a type name");
  Token name = take();
  Decl d = declaration(DeclKind::OtherType, name);
  // An incomplete type adds no Decl.
  if (acceptSymbol(';')) return true;  // incomplete type
  if (!expectWord("is")) return false;
  if (acceptWord("array")) {
    d.kind = DeclKind::ArrayType;
    if (!expectSymbol('(')) return false;
    // Index ranges go through `parseDiscreteRange`, so `natural range <>` gives a Box node. The
    // element subtype is stored in `d.subtype`.
    do {
      ExprId r = parseDiscreteRange();
      if (r == kNoExpr) return false;
      d.indexRanges.push_back(r);
    } while (acceptSymbol(','));
    if (!expectSymbol(')') || !expectWord("of") || !parseSubtypeIndication(d.subtype)) return false;
    out.push_back(std::move(d));
    return expectSymbol(';');
  }
  if (acceptWord("range")) {
    d.kind = DeclKind::RangeType;
    d.range = parseDiscreteRange();
    if (d.range == kNoExpr) return false;
    out.push_back(std::move(d));
    // A physical type is kept as a range type, and its units are skipped.
    if (peekWord("units")) return skipToEndOf("units");
    return expectSymbol(';');
  }
  if (peek().is('(')) {
    take();
    d.kind = DeclKind::EnumType;
    std::vector<Decl> literals;
    do {
      const Token& t = peek();
      if (!isName(t) && t.kind != TokenKind::Character) return failHere("expected a literal");
      Token lit = take();
      Decl l;
      l.kind = DeclKind::EnumLiteral;
      l.key = normalizeName(lit.text);
      l.name = lit.text;
      l.offset = lit.offset;
      // Literals are numbered from 0, and the type's own `position` holds the literal count. For
      // `(idle, run, stop)` the type gets 3 and the literals 0, 1 and 2, pushed right after the
      // type.
      l.position = static_cast<int64_t>(literals.size());
      literals.push_back(std::move(l));
    } while (acceptSymbol(','));
    if (!expectSymbol(')')) return false;
    d.position = static_cast<int64_t>(literals.size());
    out.push_back(std::move(d));
    for (Decl& l : literals) out.push_back(std::move(l));
    return expectSymbol(';');
  }
  if (acceptWord("record")) {
    d.kind = DeclKind::RecordType;
    while (!acceptWord("end")) {
      size_t first = d.fieldKeys.size();
      do {
        if (!isName(peek())) return failHere("expected a field name");
        d.fieldNames.push_back(peek().text);
        d.fieldKeys.push_back(normalizeName(take().text));
      } while (acceptSymbol(','));
      SubtypeIndication subtype;
      if (!expectSymbol(':') || !parseSubtypeIndication(subtype) || !expectSymbol(';'))
        return false;
      // `fieldTypes` is first cut back to the fields before this group and then grown with the
      // group's subtype. In `a, b : bit;` both new fields get `bit`, keeping the three field
      // vectors parallel.
      d.fieldTypes.resize(first);
      d.fieldTypes.resize(d.fieldKeys.size(), subtype);
    }
    out.push_back(std::move(d));
    if (!expectWord("record")) return false;
    if (isName(peek())) take();
    return expectSymbol(';');
  }
  if (acceptWord("protected")) {
    // A protected type is kept by name only; its body is skipped.
    out.push_back(std::move(d));
    return skipToEndOf("protected");
  }
  // Other definitions, such as access and file types, are kept as OtherType and skipped to ';'.
  out.push_back(std::move(d));
  skipPast(';');
  return !failed();
}

// Reads a function or procedure header and skips any body. Only functions are added to `out`, and
// a declaration and its later body each add a Decl of their own.
bool Parser::parseSubprogram(std::vector<Decl>& out) {
  // `bodyOffset` is the offset of the first word of the subprogram, including `pure` or `impure`.
  size_t start = peek().offset;
  bool isFunction = true;
  if (acceptWord("pure") || acceptWord("impure")) {
  }
  if (acceptWord("procedure"))
    isFunction = false;
  else if (!expectWord("function"))
    return false;
  const Token& nameToken = peek();
  if (!isName(nameToken) && nameToken.kind != TokenKind::String)
    return failHere("expected a subprogram name");
  Token name = take();
  Decl d = declaration(DeclKind::Function, name);
  d.bodyOffset = start;
  if (acceptWord("generic")) {
    std::vector<Decl> generics;
    if (!parseInterfaceList(generics, DeclKind::Generic)) return false;
  }
  acceptWord("parameter");
  if (peek().is('(')) {
    std::vector<Decl> parameters;
    if (!parseInterfaceList(parameters, DeclKind::Constant)) return false;
    // `parameterTypes`, `parameterKeys` and `parameterDefaults` are parallel, with one entry per
    // parameter. A default is recorded only as present or absent.
    d.parameterCount = parameters.size();
    for (Decl& parameter : parameters) {
      d.parameterTypes.push_back(std::move(parameter.subtype));
      d.parameterKeys.push_back(std::move(parameter.key));
      d.parameterDefaults.push_back(parameter.init != kNoExpr);
    }
  }
  if (isFunction) {
    SubtypeIndication result;
    // The result type mark is checked for syntax and then dropped.
    if (!expectWord("return") || !parseTypeMark(result)) return false;
  }
  if (acceptWord("is")) {
    // A subprogram instance is skipped, and nothing is added even for a function.
    if (acceptWord("new")) {
      skipPast(';');
      return !failed();
    }
    d.hasBody = true;
    if (!skipSubprogramBody()) return false;
  } else if (!expectSymbol(';')) {
    return false;
  }
  if (isFunction) out.push_back(std::move(d));
  return true;
}
}  // namespace scan::vhdl
