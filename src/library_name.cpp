// Basic identifiers are checked as the printers check names they write into VHDL; extended
// identifiers by their own rule: graphic characters between backslashes.
#include "library_name.h"

#include "engine/language_printer.h"

namespace {

/// `\...\` holding at least one character, every character graphic (no control byte), and
/// every backslash inside doubled.
bool isExtendedIdentifier(std::string_view name) {
  if (name.size() < 3 || name.front() != '\\' || name.back() != '\\') return false;
  const std::string_view inside = name.substr(1, name.size() - 2);
  for (size_t i = 0; i < inside.size(); ++i) {
    const auto byte = static_cast<unsigned char>(inside[i]);
    if (byte < 0x20 || byte == 0x7f) return false;
    if (inside[i] != '\\') continue;
    if (i + 1 == inside.size() || inside[i + 1] != '\\') return false;
    ++i;
  }
  return true;
}

}  // namespace

std::string libraryNameProblem(std::string_view name) {
  if (isExtendedIdentifier(name)) return std::string();
  const std::string why = identifierProblem(name, OutputLanguage::Vhdl);
  if (why.empty()) return std::string();
  std::string text = "-lib ";
  text += name.empty() ? "''" : name;
  text += ": a library name is a VHDL identifier";
  if (why == "a VHDL reserved word") {
    text += ", and ";
    text += name;
    text += " is a reserved word";
  }
  text += "; for example -lib work";
  // The same name as an extended identifier, unless it was meant as one already or a control
  // byte rules that out too.
  if (name.starts_with('\\')) return text + '.';
  std::string extended = "\\";
  for (char c : name) extended += c == '\\' ? "\\\\" : std::string(1, c);
  extended += '\\';
  if (isExtendedIdentifier(extended)) text += " or -lib " + extended;
  return text + '.';
}
