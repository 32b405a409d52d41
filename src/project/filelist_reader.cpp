// Reads filelists word by word. Comments and quotes are settled while the list is split into
// words, variables when a word is complete, and each word is then a switch of the list (with
// its argument) or a design file.
#include "project/filelist_reader.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "pinforge/hostkit.h"

namespace {

/// Switches of other tools' lists that take the next word as their argument: skipping the
/// switch alone would make that word a design file.
constexpr std::string_view kSwitchesWithArgument[] = {
    "-timescale", "--timescale", "-top",  "--top-module", "--top",   "-o",
    "-l",         "-L",          "-work", "-Mdir",        "--Mdir",  "-j",
    "-CFLAGS",    "-LDFLAGS",    "-s",    "-sv_lib",      "-sv_root"};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

/// One word of a list, quotes removed and variables replaced.
struct Word {
  std::string text;
  size_t offset = 0;
  /// Quoted in part or whole: never a switch.
  bool quoted = false;
};

/// "a/b.f -> c.f -> a/b.f": the open lists from the one that is named again.
std::string chainText(const std::vector<std::pair<std::string, std::string>>& open,
                      const std::string& identity, const std::string& again) {
  std::string chain;
  bool inCycle = false;
  for (const auto& [openIdentity, openPath] : open) {
    inCycle = inCycle || openIdentity == identity;
    if (inCycle) chain += openPath + " -> ";
  }
  return chain + again;
}

class FilelistReader {
 public:
  FilelistReader(ProjectSource& project, std::vector<ProjectMessage>& messages,
                 const EnvironmentLookup& environment)
      : m_Project(project), m_Messages(messages), m_Environment(environment) {}

  /// Reads the list at `path`; `parent` and `at` place a message about the list itself in
  /// the list that names it (null for one named on the command line).
  void read(const std::string& path, FilelistBase base, const DescriptionText* parent, size_t at) {
    bool regular = false;
    const std::string identity = Host::File::identity(path.c_str(), regular);
    const auto open = std::find_if(m_Open.begin(), m_Open.end(),
                                   [&](const auto& entry) { return entry.first == identity; });
    if (!identity.empty() && open != m_Open.end()) {
      fail(parent, at,
           "filelist " + path + " is already being read: " + chainText(m_Open, identity, path));
      return;
    }
    std::string text;
    std::string why;
    if (!readDescriptionFile(path, text, why)) {
      if (parent == nullptr)
        m_Messages.push_back({true, path, 0, 0, {}, "cannot read the filelist: " + why});
      else
        fail(parent, at, "cannot read filelist " + path + ": " + why);
      return;
    }
    const DescriptionText list(path, std::move(text));
    m_Project.descriptionFiles.push_back(path);
    m_Open.emplace_back(identity, path);
    const std::vector<Word> words = split(list);
    const std::string folder = base == FilelistBase::ListFolder ? folderOf(path) : std::string();
    for (size_t i = 0; i < words.size(); ++i) i = take(list, folder, words, i);
    m_Open.pop_back();
  }

 private:
  ProjectSource& m_Project;
  std::vector<ProjectMessage>& m_Messages;
  const EnvironmentLookup& m_Environment;
  /// The lists being read, outermost first: identity and name.
  std::vector<std::pair<std::string, std::string>> m_Open;
  /// The design files registered so far; a file named twice is read once.
  std::set<std::string> m_Files;

  void fail(const DescriptionText* list, size_t at, std::string text) {
    if (list == nullptr)
      m_Messages.push_back({true, {}, 0, 0, {}, std::move(text)});
    else
      m_Messages.push_back(list->message(true, at, std::move(text)));
  }
  void warn(const DescriptionText& list, size_t at, std::string text) {
    m_Messages.push_back(list.message(false, at, std::move(text)));
  }

  /// The list's words. `//` and `/* */` comments begin where a word could begin, a `#`
  /// comment at the first word of a line; '...' and "..." quote blanks, and only "..." and
  /// unquoted text have their variables replaced.
  std::vector<Word> split(const DescriptionText& list) {
    const std::string& text = list.text();
    std::vector<Word> words;
    bool lineStart = true;
    for (size_t at = 0; at < text.size();) {
      const char c = text[at];
      if (isBlank(c)) {
        lineStart = lineStart || c == '\n' || c == '\r';
        ++at;
        continue;
      }
      const std::string_view rest = std::string_view(text).substr(at);
      if (rest.starts_with("//") || (lineStart && c == '#')) {
        at = std::min(text.find_first_of("\r\n", at), text.size());
        continue;
      }
      if (rest.starts_with("/*")) {
        const size_t end = text.find("*/", at + 2);
        if (end == std::string::npos) {
          fail(&list, at, "this /* comment is not closed");
          return words;
        }
        at = end + 2;
        continue;
      }
      lineStart = false;
      Word word;
      word.offset = at;
      if (!readWord(list, at, word)) return words;
      if (!word.text.empty() || word.quoted) words.push_back(std::move(word));
    }
    return words;
  }

  /// Reads the word at `at` into `word`, moving `at` past it. False after an error that ends
  /// the list (an unclosed quote); an unset variable drops the word only.
  bool readWord(const DescriptionText& list, size_t& at, Word& word) {
    const std::string& text = list.text();
    bool defined = true;
    while (at < text.size() && !isBlank(text[at])) {
      const char quote = text[at] == '"' || text[at] == '\'' ? text[at] : '\0';
      const size_t begin = quote != '\0' ? at + 1 : at;
      size_t end = begin;
      if (quote != '\0') {
        end = text.find_first_of(std::string{quote, '\n', '\r'}, begin);
        if (end == std::string::npos || text[end] != quote) {
          fail(&list, at, "this quoted name is not closed on its line");
          return false;
        }
        word.quoted = true;
      } else {
        while (end < text.size() && !isBlank(text[end]) && text[end] != '"' && text[end] != '\'')
          ++end;
      }
      const std::string_view piece = std::string_view(text).substr(begin, end - begin);
      if (quote == '\'') {
        word.text += piece;
      } else if (defined) {
        defined = appendExpanded(list, piece, begin, word.text);
      }
      at = quote != '\0' ? end + 1 : end;
    }
    if (!defined) word = Word{};
    if (word.text.find('\0') != std::string::npos) {
      fail(&list, word.offset, "a word holds a NUL byte");
      word = Word{};
    }
    return true;
  }

  bool appendExpanded(const DescriptionText& list, std::string_view piece, size_t offset,
                      std::string& text) {
    std::string expanded;
    std::string undefined;
    size_t at = 0;
    if (!expandVariables(piece, m_Environment, expanded, undefined, at)) {
      fail(&list, offset + at,
           "environment variable " + undefined + " is not set; set it before the run");
      return false;
    }
    text += expanded;
    return true;
  }

  /// The argument of the switch at words[i], or null (after an error) when the list ends.
  const Word* argument(const DescriptionText& list, const std::vector<Word>& words, size_t i,
                       std::string_view what) {
    if (i + 1 < words.size()) return &words[i + 1];
    fail(&list, words[i].offset, words[i].text + " needs " + std::string(what) + " after it");
    return nullptr;
  }

  /// Takes the word at words[i] and the argument it needs; the index of the last word used.
  size_t take(const DescriptionText& list, const std::string& folder,
              const std::vector<Word>& words, size_t i) {
    const Word& word = words[i];
    const std::string& text = word.text;
    if (word.quoted || (text.front() != '-' && text.front() != '+')) {
      addDesignFile(list, word, resolvedPath(folder, text));
      return i;
    }
    if (text == "-f" || text == "-F" || text == "-y" || text == "-v" || text == "-I" ||
        text == "-D") {
      const std::string_view what = text == "-y" || text == "-I" ? "a folder"
                                    : text == "-D"               ? "a macro"
                                                                 : "a file name";
      const Word* next = argument(list, words, i, what);
      if (next == nullptr) return i;
      takeWithArgument(list, folder, text, *next);
      return i + 1;
    }
    if (text.starts_with("-I") || text.starts_with("-D")) {
      takeWithArgument(list, folder, text.substr(0, 2), Word{text.substr(2), word.offset, false});
      return i;
    }
    if (text.starts_with("+incdir+")) {
      for (const std::string& part : plusParts(text, 8))
        m_Project.includeDirectories.push_back(resolvedPath(folder, part));
      return i;
    }
    if (text.starts_with("+define+")) {
      for (const std::string& part : plusParts(text, 8)) addMacro(list, word.offset, part);
      return i;
    }
    if (text.starts_with("+libext+")) {
      for (std::string& part : plusParts(text, 8))
        m_Project.libraryExtensions.push_back(std::move(part));
      return i;
    }
    const bool hasArgument =
        std::find(std::begin(kSwitchesWithArgument), std::end(kSwitchesWithArgument), text) !=
            std::end(kSwitchesWithArgument) &&
        i + 1 < words.size();
    if (hasArgument) {
      warn(list, word.offset,
           text + " " + words[i + 1].text +
               " is another tool's switch, which pinforge does not use; both words are skipped");
      return i + 1;
    }
    warn(list, word.offset,
         text + " is another tool's switch, which pinforge does not use; it is skipped");
    return i;
  }

  void takeWithArgument(const DescriptionText& list, const std::string& folder,
                        const std::string& option, const Word& argument) {
    const std::string path = resolvedPath(folder, argument.text);
    if (option == "-f" || option == "-F") {
      read(path, option == "-F" ? FilelistBase::ListFolder : FilelistBase::CurrentFolder, &list,
           argument.offset);
    } else if (option == "-y") {
      std::error_code status;
      if (!std::filesystem::is_directory(path, status))
        fail(&list, argument.offset, "library folder " + path + " does not exist");
      else
        m_Project.librarySources.push_back({path, true});
    } else if (option == "-v") {
      if (!existingFile(list, argument.offset, "library file", path).empty())
        m_Project.librarySources.push_back({path, false});
    } else if (option == "-I") {
      m_Project.includeDirectories.push_back(path);
    } else {
      addMacro(list, argument.offset, argument.text);
    }
  }

  /// The '+'-separated parts of `text` after its first `skip` bytes; empty parts are dropped.
  static std::vector<std::string> plusParts(const std::string& text, size_t skip) {
    std::vector<std::string> parts;
    for (size_t at = skip; at <= text.size();) {
      const size_t end = std::min(text.find('+', at), text.size());
      if (end > at) parts.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return parts;
  }

  void addMacro(const DescriptionText& list, size_t at, const std::string& definition) {
    const size_t equals = definition.find('=');
    if (equals == 0) {
      fail(&list, at, "a macro is defined as NAME or NAME=TEXT, for example +define+SYNTHESIS");
    } else if (equals == std::string::npos) {
      m_Project.macros.emplace_back(definition, std::nullopt);
    } else {
      m_Project.macros.emplace_back(definition.substr(0, equals), definition.substr(equals + 1));
    }
  }

  /// The identity of the regular file `path` names (see Host::File::identity); else empty,
  /// after an error at `at`.
  std::string existingFile(const DescriptionText& list, size_t at, std::string_view what,
                           const std::string& path) {
    bool regular = false;
    std::string identity = Host::File::identity(path.c_str(), regular);
    if (regular) return identity;
    std::error_code status;
    const bool exists = std::filesystem::exists(path, status);
    fail(&list, at,
         std::string(what) + " " + path + (exists ? " is not a regular file" : " does not exist"));
    return std::string();
  }

  void addDesignFile(const DescriptionText& list, const Word& word, const std::string& path) {
    std::string identity = existingFile(list, word.offset, "design file", path);
    if (identity.empty() || !m_Files.insert(std::move(identity)).second) return;
    const ScanExtractor::Language language =
        ScanExtractor::languageOfName(path).value_or(ScanExtractor::Verilog);
    m_Project.files.push_back({path, "work", language});
  }
};

}  // namespace

bool readFilelist(const std::string& path, FilelistBase base, ProjectSource& project,
                  std::vector<ProjectMessage>& messages, const EnvironmentLookup& environment) {
  const size_t before = messages.size();
  FilelistReader(project, messages, environment).read(path, base, nullptr, 0);
  return !hasProjectErrors(messages, before);
}
