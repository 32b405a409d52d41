// Names that are no plain identifiers in generated text. A Verilog escaped identifier
// (`\a+b `) ends at white space, so it keeps a blank wherever text follows it; a VHDL extended
// identifier (`\my ent\`) cannot be glued to other characters. A name written next to
// identifier characters of the template ("tb_%module%", "%module%_wrapper") is therefore
// built as one escaped or extended name of all of them (`\tb_my ent\`). To see where a word
// ends, identifier characters are held back until the next other character is written; this
// happens only for designs that have such a name.
#include "engine/forge.h"
#include "pinforge/ascii.h"

namespace {

// Bytes that continue a plain identifier in the output's language.
bool continuesWord(char c, DesignLanguage language, OutputStyle::NameStyle style) {
  return isAsciiWordChar(c) || (c == '$' && language == DesignLanguage::Verilog &&
                                style == OutputStyle::NameStyle::Design);
}

// The name without the delimiters of an escaped (Verilog) or extended (VHDL) identifier;
// false for a plain name.
bool escapedBody(std::string_view name, DesignLanguage language, std::string_view& body) {
  if (name.size() < 2 || name.front() != '\\') return false;
  if (language == DesignLanguage::Verilog) {
    body = name.substr(1);
    return true;
  }
  if (name.size() < 3 || name.back() != '\\') return false;
  body = name.substr(1, name.size() - 2);
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\f' || c == '\r' || c == '\v'; }

// `name` as the text of a Python string literal (either quote), its bytes unchanged in value.
std::string pythonStringText(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"' || c == '\'') {
      text += '\\';
      text += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

void Forge::watchNames() {
  const DesignLanguage language = m_DataList->m_Language;
  std::string_view body;
  bool found = escapedBody(m_DataList->m_Module, language, body);
  for (const GenericRecord& generic : m_DataList->m_Generics)
    found = found || escapedBody(generic.m_Name, language, body);
  for (const PortRecord& port : *m_DataList) {
    if (found) break;
    found = escapedBody(port.m_Name, language, body) ||
            (port.m_MappedName && escapedBody(*port.m_MappedName, language, body));
  }
  m_Held.m_WatchNames = found;
}

std::string Forge::nameInCase(std::string name) const {
  std::string_view body;
  if (!escapedBody(name, m_DataList->m_Language, body)) applyCase(name);
  return name;
}

bool Forge::writeName(std::string_view name) {
  std::string_view body;
  if (!m_Held.m_WatchNames || !escapedBody(name, m_DataList->m_Language, body))
    return writeText(name, false);
  m_Held.m_WordRaw += name;
  m_Held.m_WordBody += body;
  ++m_Held.m_WordPieces;
  ++m_Held.m_WordEscapes;
  return true;
}

bool Forge::writeText(std::string_view text, bool suppress) {
  if (!m_Held.m_WatchNames) return writeOut(text, suppress);
  const DesignLanguage language = m_DataList->m_Language;
  if (text == m_Style.m_SigDelim)
    return endWord(text.empty() ? '\0' : text.front(), suppress) && writeOut(text, suppress);
  size_t lead = 0;
  while (lead < text.size() && continuesWord(text[lead], language, m_Style.m_NameStyle)) ++lead;
  if (lead > 0) {
    m_Held.m_WordRaw += text.substr(0, lead);
    m_Held.m_WordBody += text.substr(0, lead);
    ++m_Held.m_WordPieces;
  }
  if (lead == text.size()) return true;
  size_t tail = text.size();
  while (continuesWord(text[tail - 1], language, m_Style.m_NameStyle)) --tail;
  if (!endWord(text[lead], suppress) || !writeOut(text.substr(lead, tail - lead), suppress))
    return false;
  if (tail < text.size()) {
    m_Held.m_WordRaw += text.substr(tail);
    m_Held.m_WordBody += text.substr(tail);
    ++m_Held.m_WordPieces;
  }
  return true;
}

bool Forge::finishNames() { return !m_Held.m_WatchNames || endWord('\0', false); }

bool Forge::endWord(char next, bool suppress) {
  if (m_Held.m_WordPieces == 0) return true;
  std::string word;
  if (m_Held.m_WordEscapes == 0) {
    word = std::move(m_Held.m_WordRaw);
  } else if (m_Style.m_NameStyle == OutputStyle::NameStyle::Python && m_Held.m_WordPieces == 1) {
    // A name on its own goes into a string literal (or a comment) as its exact text.
    word = pythonStringText(m_Held.m_WordRaw);
  } else if (m_Style.m_NameStyle == OutputStyle::NameStyle::Python) {
    // Glued to other characters it is part of a Python name, which cannot hold such bytes.
    word = std::move(m_Held.m_WordBody);
    for (char& c : word)
      if (!isAsciiWordChar(c)) c = '_';
  } else if (m_DataList->m_Language == DesignLanguage::Vhdl) {
    word = '\\' + m_Held.m_WordBody + '\\';
  } else {
    // A line break that suppresnewline drops does not end the name.
    const bool ended = isBlank(next) || (!suppress && (next == '\n' || next == '\t'));
    word = '\\' + m_Held.m_WordBody;
    if (!ended) word += ' ';
  }
  m_Held.m_WordRaw.clear();
  m_Held.m_WordBody.clear();
  m_Held.m_WordPieces = 0;
  m_Held.m_WordEscapes = 0;
  return writeOut(word, false);
}
