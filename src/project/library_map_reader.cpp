// Reads vhdl_ls.toml library maps through the parsed tree of the file.
#include "project/library_map_reader.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "pinforge/hostkit.h"
#include "project/data_tree.h"
#include "project/file_glob.h"

namespace {

// One reader serves one map: it holds references to the map text, the project, the message list
// and the environment, and `read` is called once with the parsed tree. `m_Files` is shared by
// every library of the map, so a file already taken by one library is skipped when a later one
// names it.
class LibraryMapReader {
 public:
  LibraryMapReader(const DescriptionText& map, ProjectSource& project,
                   std::vector<ProjectMessage>& messages, const EnvironmentLookup& environment)
      : m_Map(map),
        m_Project(project),
        m_Messages(messages),
        m_Environment(environment),
        m_Folder(folderOf(map.path())) {}

  // A missing `libraries` is only a warning, so `readLibraryMap` still returns true. A `libraries`
  // that is not a table is an error.
  void read(const DataNode& root) {
    const DataNode* libraries = root.member("libraries");
    if (libraries == nullptr) {
      warn(root, "the map has no [libraries] table, so it names no design file");
      return;
    }
    if (libraries->kind != DataNode::Kind::Map) {
      fail(*libraries,
           "libraries is a table of libraries, such as [libraries] "
           "lib.files = ['rtl/*.vhd']");
      return;
    }
    for (const DataNode& library : libraries->members) readLibrary(library.key, library);
  }

 private:
  const DescriptionText& m_Map;
  ProjectSource& m_Project;
  std::vector<ProjectMessage>& m_Messages;
  const EnvironmentLookup& m_Environment;
  const std::string m_Folder;
  std::set<std::string> m_Files;

  // Only messages made with `fail` carry `error` set, and those are what `hasProjectErrors` counts
  // in `readLibraryMap`.
  void fail(const DataNode& at, std::string text) {
    m_Messages.push_back(m_Map.messageAt(true, at.line, at.column, std::move(text)));
  }
  void warn(const DataNode& at, std::string text) {
    m_Messages.push_back(m_Map.messageAt(false, at.line, at.column, std::move(text)));
  }

  // Errors here do not stop the walk. A bad library is reported and the next one is read. A
  // non-text item is reported and skipped, and the other patterns of the same library are still
  // read.
  void readLibrary(const std::string& name, const DataNode& library) {
    const DataNode* files = library.member("files");
    if (library.kind != DataNode::Kind::Map || files == nullptr) {
      fail(library, "library " + name + " names its files as " + name + ".files = ['rtl/*.vhd']");
      return;
    }
    if (files->kind != DataNode::Kind::List) {
      fail(*files, name + ".files is a list of file names or patterns");
      return;
    }
    const DataNode* thirdParty = library.member("is_third_party");
    // An absent `is_third_party` means false, as does any value for which `isTrue` does not hold.
    const bool isThirdParty = thirdParty != nullptr && thirdParty->isTrue();
    for (const DataNode& pattern : files->items) {
      if (pattern.kind != DataNode::Kind::Text) {
        fail(pattern, name + ".files is a list of file names or patterns");
        continue;
      }
      readPattern(name, pattern, isThirdParty);
    }
  }

  void readPattern(const std::string& library, const DataNode& pattern, bool thirdParty) {
    std::string expanded;
    std::string undefined;
    size_t at = 0;
    // The `at` offset is not used. The message is placed at the pattern's own node instead.
    if (!expandVariables(pattern.text, m_Environment, expanded, undefined, at)) {
      fail(pattern, "environment variable " + undefined + " is not set; set it before the run");
      return;
    }
    const std::string path = resolvedPath(m_Folder, expanded);
    // The pattern test runs on the expanded text, so a variable whose value holds '*' or '?' turns
    // the entry into a pattern. A plain name must be a regular file (an error otherwise), while a
    // pattern that matches nothing is only a warning.
    if (!isFilePattern(expanded)) {
      std::error_code status;
      if (!std::filesystem::is_regular_file(path, status)) {
        fail(pattern, "design file " + path + " does not exist");
        return;
      }
      add(library, path, thirdParty);
      return;
    }
    const std::vector<std::string> found = expandFilePattern(path);
    if (found.empty()) warn(pattern, "no file matches " + path);
    for (const std::string& file : found) add(library, file, thirdParty);
  }

  // Files are keyed by what `Host::File::identity` returns for the path. A second path giving the
  // same key is dropped, so the first library that names the file keeps it.
  void add(const std::string& library, const std::string& path, bool thirdParty) {
    bool regular = false;
    if (!m_Files.insert(Host::File::identity(path.c_str(), regular)).second) return;
    // A name `languageOfName` does not recognise is read as VHDL.
    const ScanExtractor::Language language =
        ScanExtractor::languageOfName(path).value_or(ScanExtractor::Vhdl);
    m_Project.files.push_back({path, library, language, thirdParty});
  }
};

}  // namespace

// A map that cannot be opened or parsed returns false at once, with the message already added.
// `before` limits the error check to messages from this map's walk, so errors that other readers
// put in `messages` earlier do not fail it.
bool readLibraryMap(const std::string& path, ProjectSource& project,
                    std::vector<ProjectMessage>& messages, const EnvironmentLookup& environment) {
  const std::optional<DescriptionText> map = openDescription(path, "library map", messages);
  DataNode root;
  if (!map || !parseToml(*map, root, messages)) return false;
  project.descriptionFiles.push_back(path);
  const size_t before = messages.size();
  LibraryMapReader(*map, project, messages, environment).read(root);
  return !hasProjectErrors(messages, before);
}

// The current folder wins. After that, only the first of HOME and USERPROFILE that is set and
// non-empty is tried. For example, if HOME is set but holds no .vhdl_ls.toml, the result is empty
// even when USERPROFILE's folder has one.
std::string findLibraryMap(const EnvironmentLookup& environment) {
  std::error_code status;
  if (std::filesystem::is_regular_file("vhdl_ls.toml", status)) return "vhdl_ls.toml";
  for (const char* home : {"HOME", "USERPROFILE"}) {
    const std::optional<std::string> folder = environment(home);
    if (!folder || folder->empty()) continue;
    const std::string path = resolvedPath(*folder, ".vhdl_ls.toml");
    return std::filesystem::is_regular_file(path, status) ? path : std::string();
  }
  return std::string();
}
