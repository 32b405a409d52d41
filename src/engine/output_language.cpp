// The words in the output language: @SET lang makes the generic and port words write VHDL for a
// Verilog unit or Verilog for a VHDL unit through the language printers, and %library% names
// the library the unit was read into.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/forge.h"
#include "engine/language_printer.h"

std::string Forge::flatContext() const {
  std::string text = m_DataList->m_Context;
  std::unordered_set<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.insert(std::string_view(m_DataList->m_Context).substr(at, end - at));
    at = end + 1;
  }
  for (size_t index = 0; index < m_DataList->size(); ++index) {
    for (const PortRecord& field : (*m_DataList)[index].m_Fields) {
      const std::string_view context = field.m_FieldContext;
      for (size_t at = 0; at < context.size();) {
        const size_t end = std::min(context.find('\n', at), context.size());
        const std::string_view line = context.substr(at, end - at);
        if (lines.insert(line).second) text += (text.empty() ? "" : "\n") + std::string(line);
        at = end + 1;
      }
    }
  }
  return text;
}

bool Forge::writesVerilog() const {
  if (!translating()) return m_DataList->m_Language == DesignLanguage::Verilog;
  return m_Style.m_OutputLanguage == OutputLanguage::Verilog ||
         m_Style.m_OutputLanguage == OutputLanguage::SystemVerilog;
}

bool Forge::writeLibrary() { return writeText(m_DataList->m_Library, false); }

bool Forge::translating() const {
  switch (m_Style.m_OutputLanguage) {
    case OutputLanguage::Design:
      return false;
    case OutputLanguage::Vhdl:
      return m_DataList->m_Language != DesignLanguage::Vhdl;
    default:
      return m_DataList->m_Language != DesignLanguage::Verilog;
  }
}

bool Forge::writePrinted(const Printed& printed, const PortRecord* port) {
  if (printed.needsRange && port != nullptr) {
    reportRangeError(*port);
    return false;
  }
  if (!printed.problem.empty()) {
    reportError(printed.problem);
    return false;
  }
  return writeText(printed.text, false);
}

bool Forge::writeTranslatedGenericField(GenericField field) {
  const GenericRecord& generic = *m_Iteration.m_CurrentGeneric;
  const bool toVhdl = m_Style.m_OutputLanguage == OutputLanguage::Vhdl;
  const bool sv = m_Style.m_OutputLanguage == OutputLanguage::SystemVerilog;
  if (field == GenericField::Type)
    return writePrinted(toVhdl ? vhdlGenericType(generic) : verilogGenericType(generic), nullptr);
  // A VHDL generic has no unpacked dimensions; a Verilog parameter array has no VHDL form
  // without a named array type, which the type printer explains.
  if (field == GenericField::Unpacked) {
    if (toVhdl && !generic.m_Unpacked.empty())
      return writePrinted(vhdlGenericType(generic), nullptr);
    return writeText(generic.m_Unpacked, false);
  }
  // Translated text fixes every width at this run's values, so the default it declares is the
  // run's value too, for a generic declared without one as well: a wrapper whose generic kept
  // another default, or needed one from its parent, would not match its ports.
  const std::string_view value = generic.m_Value;
  if (field == GenericField::Default && generic.m_Default.empty() && value.empty()) return true;
  return writePrinted(
      toVhdl ? vhdlGenericValue(generic, value) : verilogGenericValue(generic, value, sv), nullptr);
}

bool Forge::writeGenericDeclaration() {
  if (!nameWritable(nullptr)) return false;
  const GenericRecord& generic = *m_Iteration.m_CurrentGeneric;
  std::string name = generic.m_Name;
  applyCase(name);
  if (writesVerilog()) {
    if (!writeText("parameter ", false)) return false;
    if (translating()) {
      const Printed type = verilogGenericType(generic);
      if (!type.ok()) return writePrinted(type, nullptr);
      if (!type.text.empty() && !writeText(type.text + " ", false)) return false;
    } else if (!generic.m_Type.empty() && !writeText(generic.m_Type + " ", false)) {
      return false;
    }
    if (!writeText(name, false)) return false;
    if (!generic.m_Unpacked.empty() && !writeText(" " + generic.m_Unpacked, false)) return false;
    // Verilog needs a value for every parameter: a generic without default takes the run's.
    if (generic.m_Default.empty() && !generic.m_Overridden && !translating()) return true;
    return writeText(" = ", false) &&
           writeGenericField(generic.m_Default.empty() ? GenericField::Value
                                                       : GenericField::Default);
  }
  switch (translating() ? GenericKind::Constant : generic.m_Kind) {
    case GenericKind::Type:
      return writeText("type " + name, false);
    case GenericKind::Package:
      return writeText("package " + name + " is " + generic.m_Type, false);
    case GenericKind::Subprogram:
      // Without its default (`is <>`) the declaration would oblige every instance to map it.
      return writeText(
          generic.m_Default.empty() ? generic.m_Type : generic.m_Type + " is " + generic.m_Default,
          false);
    case GenericKind::Constant:
      break;
  }
  if (!writeText(name + " : ", false) || !writeGenericField(GenericField::Type)) return false;
  if (generic.m_Default.empty() && !generic.m_Overridden) return true;
  return writeText(" := ", false) && writeGenericField(GenericField::Default);
}

Printed Forge::translatedPortType(const PortRecord& port) const {
  if (m_Style.m_OutputLanguage == OutputLanguage::Vhdl)
    return vhdlPortType(port, m_Style.m_Flatten);
  const bool sv = m_Style.m_OutputLanguage == OutputLanguage::SystemVerilog;
  // The subtype's type mark is what the printer can name in the other language.
  if (const std::optional<PortRecord> actual = ofGivenSubtype(port))
    return verilogPortType(*actual, sv);
  return verilogPortType(port, sv);
}

bool Forge::writeTranslatedPortType(const PortRecord& port) {
  if (translating()) return writePrinted(translatedPortType(port), &port);
  // Evaluated text stands outside the unit, where its generic type has no name.
  const std::optional<PortRecord> actual = ofGivenSubtype(port);
  return writePrinted(evaluatedPortType(actual ? *actual : port, m_DataList->m_Language), &port);
}

bool Forge::typeWritable(const PortRecord& port) {
  // The range rule gives a record, enum or array port no range or one of its own making:
  // `logic req;` in the other language would look like a declaration and not be one.
  if (!translating()) return true;
  const Printed type = translatedPortType(port);
  if (type.ok() || (type.needsRange && !m_Style.m_ShowRange)) return true;
  return writePrinted(type, &port);
}

bool Forge::writeTranslatedPortMode(const PortRecord& port) {
  return writePrinted(
      m_Style.m_OutputLanguage == OutputLanguage::Vhdl ? vhdlPortMode(port) : verilogPortMode(port),
      &port);
}

bool Forge::translatedTypeIsEmpty() const {
  // A translated port always has a type; a parameter may take its value's.
  if (m_Iteration.m_CurrentGeneric == nullptr) return false;
  const Printed type = m_Style.m_OutputLanguage == OutputLanguage::Vhdl
                           ? vhdlGenericType(*m_Iteration.m_CurrentGeneric)
                           : verilogGenericType(*m_Iteration.m_CurrentGeneric);
  return type.ok() && type.text.empty();
}

bool Forge::writeContext() {
  if (!translating())
    return writeText(m_Style.m_Flatten ? flatContext() : m_DataList->m_Context, false);
  // The design's context is in its own language; VHDL text of a Verilog unit needs only the
  // package of std_logic.
  if (m_Style.m_OutputLanguage != OutputLanguage::Vhdl) return true;
  return writeText("library ieee;\nuse ieee.std_logic_1164.all;", false);
}

bool Forge::nameWritable(const PortRecord* port) {
  if (!translating()) return true;
  const std::string& name = port != nullptr ? port->m_Name : m_Iteration.m_CurrentGeneric->m_Name;
  const std::string why = identifierProblem(name, m_Style.m_OutputLanguage);
  if (why.empty()) return true;
  const bool vhdl = m_Style.m_OutputLanguage == OutputLanguage::Vhdl;
  std::string what = port != nullptr ? "Port " : vhdl ? "Parameter " : "Generic ";
  reportError(what + name + " cannot be written in " + (vhdl ? "VHDL" : "Verilog") +
              ": its name is " + why);
  return false;
}
