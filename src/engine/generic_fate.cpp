// Which generics the text being written leaves out, so that the unit keeps its own default for
// them: while translating, those the output language cannot hold; in an instance, those whose
// value could only be written as a default that names the unit's own generics, and VHDL-2008
// subprogram generics. %leftout% says so in a comment line each, as it names the literal
// positions an enumeration port crosses as.
// A generic set with -g, or one without a default, is never dropped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forge.h"
#include "engine/language_printer.h"
#include "pinforge/ascii.h"

namespace {

bool isIdentifierStart(char c) { return isAsciiWordChar(c) && !isAsciiDigit(c); }

/// The last character before `at` that is no blank, or '\0'.
char previousVisible(std::string_view text, size_t at) {
  while (at > 0 && text[at - 1] == ' ') --at;
  return at > 0 ? text[at - 1] : '\0';
}

/// Skips a string literal that starts at `at` (its opening quote); VHDL doubles a quote inside,
/// Verilog escapes it.
size_t afterString(std::string_view text, size_t at, bool vhdl) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (!vhdl && text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      if (!vhdl || i + 1 >= text.size() || text[i + 1] != '"') return i + 1;
      ++i;
    }
  }
  return text.size();
}

/// Whether `name` refers to an object rather than to a field, a package, a pattern key, an
/// attribute or a choice, judged by what stands around it in `text` at [begin, end).
bool isReference(std::string_view text, size_t begin, size_t end, bool vhdl) {
  const char before = previousVisible(text, begin);
  if (before == '.' || (vhdl && before == '\'')) return false;
  if (!vhdl && before == ':' && begin >= 2 && text.substr(0, begin).ends_with("::")) return false;
  const size_t next = text.find_first_not_of(' ', end);
  const std::string_view rest = next == std::string_view::npos ? "" : text.substr(next);
  if (vhdl) return !rest.starts_with("=>");
  return !rest.starts_with(":") || rest.starts_with(":=");
}

/// The first name of `names` that the expression `text` refers to; letter case is ignored for
/// VHDL. Literals, system names, fields, package members and the keys of patterns and
/// aggregates are no references.
std::optional<std::string> firstReference(std::string_view text,
                                          const std::vector<const std::string*>& names, bool vhdl) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      i = afterString(text, i, vhdl);
    } else if (c == '\'') {
      // VHDL: a character literal, or the tick of an attribute. Verilog: the base of a
      // literal, whose digits may look like a name (8'hFACE), or a pattern, cast or fill.
      if (vhdl) {
        i += i + 2 < text.size() && text[i + 2] == '\'' ? 3 : 1;
        continue;
      }
      ++i;
      if (i < text.size() && (text[i] == 's' || text[i] == 'S')) ++i;
      if (i < text.size() && std::string_view("bBoOdDhH").find(text[i]) != std::string_view::npos) {
        i = text.find_first_not_of(' ', i + 1);
        while (i < text.size() && (isAsciiWordChar(text[i]) || text[i] == '?')) ++i;
      }
    } else if (isAsciiDigit(c)) {
      while (i < text.size() && (isAsciiWordChar(text[i]) || text[i] == '.' || text[i] == '#')) ++i;
    } else if (c == '$' || isIdentifierStart(c) || c == '\\') {
      const size_t begin = i;
      if (c == '\\') {
        const size_t close = vhdl ? text.find('\\', i + 1) : text.find(' ', i);
        i = close == std::string_view::npos ? text.size() : close + (vhdl ? 1 : 0);
      } else {
        while (i < text.size() && (isAsciiWordChar(text[i]) || (!vhdl && text[i] == '$'))) ++i;
      }
      // A VHDL bit-string literal: x"0F", 8ub"1".
      if (vhdl && i < text.size() && text[i] == '"') {
        i = afterString(text, i, true);
        continue;
      }
      const std::string_view word = text.substr(begin, i - begin);
      if (c == '$' || !isReference(text, begin, i, vhdl)) continue;
      for (const std::string* name : names)
        if (vhdl ? equalsIgnoringCase(word, *name) : word == *name) return *name;
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

}  // namespace

bool Forge::mayLeaveOut(const std::vector<GenericRecord>& generics) const {
  return &generics == &m_DataList->m_Generics && (translating() || m_Style.m_Instance);
}

Forge::FateOf Forge::fateOf(const GenericRecord& generic, bool report) {
  Printed problem;
  if (translating()) {
    const bool toVhdl = m_Style.m_OutputLanguage == OutputLanguage::Vhdl;
    if (const std::string why = identifierProblem(generic.m_Name, m_Style.m_OutputLanguage);
        !why.empty()) {
      problem.reason = "its name is " + why;
      problem.problem = (toVhdl ? "Parameter " : "Generic ") + generic.m_Name +
                        " cannot be written in " + (toVhdl ? "VHDL: " : "Verilog: ") +
                        problem.reason;
    } else {
      problem = toVhdl ? vhdlGenericType(generic) : verilogGenericType(generic);
      // A generic without any value is still declared; writing its value is what fails.
      if (problem.ok() && !generic.m_Value.empty())
        problem =
            toVhdl ? vhdlGenericValue(generic, generic.m_Value)
                   : verilogGenericValue(generic, generic.m_Value,
                                         m_Style.m_OutputLanguage == OutputLanguage::SystemVerilog);
    }
  } else if (m_Style.m_Instance && (generic.m_Kind == GenericKind::Package ||
                                    generic.m_Kind == GenericKind::Subprogram)) {
    // Its actual is a package instance or a subprogram that only the instance's parent can
    // declare; no value stands for it.
    problem.reason = std::string("it is a VHDL-2008 generic ") +
                     (generic.m_Kind == GenericKind::Package ? "package" : "subprogram") +
                     ", whose actual the parent of the instance declares";
    problem.problem = "Generic " + generic.m_Name +
                      " cannot be mapped in an instance: " + problem.reason + "; map it by hand (" +
                      generic.m_Name + " => NAME)";
  } else if (m_Style.m_Instance && !generic.m_Overridden && generic.m_Value == generic.m_Default) {
    // The value is the default's text: it was not evaluated, and a default that names the
    // unit's generics means nothing where the instance stands.
    std::vector<const std::string*> names;
    for (const std::vector<GenericRecord>* list :
         {&m_DataList->m_Generics, &m_DataList->m_Localparams})
      for (const GenericRecord& other : *list) names.push_back(&other.m_Name);
    const bool vhdl = m_DataList->m_Language == DesignLanguage::Vhdl;
    if (const std::optional<std::string> name = firstReference(generic.m_Default, names, vhdl))
      problem.reason = "its default " + generic.m_Default + " uses the unit's own " + *name +
                       ", and its value could not be evaluated";
  }
  if (problem.reason.empty() && problem.problem.empty()) return {Fate::Written, {}};
  if (!generic.m_Overridden && !generic.m_Default.empty()) return {Fate::LeftOut, problem.reason};
  if (report)
    reportError(problem.problem +
                (generic.m_Default.empty()
                     ? "; it has no default to keep instead"
                     : "; without -g " + generic.m_Name + " the unit would keep its default"));
  return {Fate::Refused, {}};
}

bool Forge::writeLeftOut() {
  const OutputLanguage language =
      m_Style.m_OutputLanguage != OutputLanguage::Design ? m_Style.m_OutputLanguage
      : m_DataList->m_Language == DesignLanguage::Vhdl   ? OutputLanguage::Vhdl
                                                         : OutputLanguage::Verilog;
  const std::string comment = language == OutputLanguage::Vhdl ? "-- " : "// ";
  const std::string what =
      m_DataList->m_Language == DesignLanguage::Vhdl ? "Generic " : "Parameter ";
  if (!mayLeaveOut(m_DataList->m_Generics)) return true;
  for (const GenericRecord& generic : m_DataList->m_Generics) {
    const FateOf fate = fateOf(generic, true);
    if (fate.fate == Fate::Refused) return false;
    if (fate.fate == Fate::LeftOut &&
        !writeText(comment + what + generic.m_Name + " is left out, so " + m_DataList->m_Module +
                       " keeps its own default: " + fate.reason + "\n",
                   false))
      return false;
  }
  // An enumeration port crosses as a number, so the text says which number is which literal.
  if (!translating() || language == OutputLanguage::Vhdl) return true;
  for (size_t index = 0; index < m_DataList->size(); ++index) {
    const PortRecord& port = (*m_DataList)[index];
    const std::string encoding = positionEncoding(port);
    if (!encoding.empty() &&
        !writeText(comment + "Port " + port.m_Name + " carries its enumeration " +
                       port.m_DeclaredType + " as the position of the literal: " + encoding + "\n",
                   false))
      return false;
  }
  return true;
}
