// The main loop and the dispatcher: every token of the template goes through doToken, which
// drops it inside a failed conditional block, copies plain text, and hands each word to the
// handler of its row in the keyword table.
#include <string>

#include "engine/forge.h"
#include "engine/keyword_table.h"
#include "pinforge/ascii.h"

bool Forge::processTemplate() {
  watchNames();
  bool stop = false;
  std::string_view token;
  if (!readToken(token)) return false;
  while (!m_Reader.atEnd()) {
    if (doToken(token, nullptr, nullptr) == Flow::Stop) {
      stop = true;
      break;
    }
    if (!readToken(token)) return false;
  }
  // The read that met the end still returned a token (often empty); it is handled too.
  if (!stop) stop = doToken(m_Reader.current(), nullptr, nullptr) == Flow::Stop;
  // A word held back for the name rules is written even after an error, as text before it was.
  if (!finishNames()) stop = true;
  if (!stop) warnAboutOpenBlock();
  return !stop;
}

bool Forge::readToken(std::string_view& token) {
  const int32_t startLine = m_Reader.line();
  token = m_Reader.nextToken();
  if (!m_Reader.tooLong()) return true;
  std::string message = "Token: the token that starts on line ";
  message += std::to_string(startLine);
  message += " is longer than the limit of ";
  message += std::to_string(TokenReader::kMaxTokenSize);
  message += " bytes (16 MB).";
  reportError(message);
  return false;
}

Flow Forge::doToken(std::string_view token, TokList* list, PortRecord* port) {
  const int size = static_cast<int>(token.size());
  trace("doToken() called: szToken=%.*s|pTokList=%d\n", size, token.data(),
        list != nullptr ? 1 : 0);

  if (inFailedBlock()) {
    trace("doToken() processing token=%.*s| with condition test failed.\n", size, token.data());
    const Word* word = lookupKeyword(token);
    if (word == nullptr || word->kind != WordKind::Block) return Flow::Continue;
    return word->handler(*this, WordUse{*word, token, list, port});
  }

  if (token.empty() || (token[0] != '%' && token[0] != '@'))
    return continueIf(writeText(token, m_Style.m_SuppresNewLine));
  const Word* word = lookupKeyword(token);
  if (word == nullptr) {
    std::string message = "Keyword: ";
    message += token;
    message += " is not a valid Variable or Directive name.";
    reportError(message);
    return Flow::Stop;
  }
  return word->handler(*this, WordUse{*word, token, list, port});
}

Flow Forge::refuseOutside(const Word& word, std::string_view where) {
  std::string message(word.text);
  for (char& c : message) c = asciiUpper(c);
  message += " may only occur inside an @ITERATE@";
  message += where;
  reportError(message);
  return Flow::Stop;
}
