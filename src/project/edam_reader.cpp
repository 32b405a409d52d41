// Reads EDAM files through the parsed tree of the file.
#include "project/edam_reader.h"

#include <filesystem>
#include <system_error>

#include "project/data_tree.h"

namespace {

// Holds the file, project and message list by reference, so it must not outlive them; read() walks
// the root once, and each reader appends to the project and reports shape errors at the node's
// place.
class EdamReader {
 public:
  EdamReader(const DescriptionText& file, ProjectSource& project,
             std::vector<ProjectMessage>& messages)
      : m_File(file), m_Project(project), m_Messages(messages), m_Folder(folderOf(file.path())) {}

  // A root that is not a map gives one error and nothing else is read; each missing member is
  // skipped without a message.
  void read(const DataNode& root) {
    if (root.kind != DataNode::Kind::Map) {
      fail(root, "an EDAM file is a map with files, toplevel and parameters");
      return;
    }
    if (const DataNode* files = root.member("files")) readFiles(*files);
    if (const DataNode* top = root.member("toplevel")) readTopLevel(*top);
    if (const DataNode* parameters = root.member("parameters")) readParameters(*parameters);
  }

 private:
  const DescriptionText& m_File;
  ProjectSource& m_Project;
  std::vector<ProjectMessage>& m_Messages;
  // The EDAM file's own folder, against which every file name and include_path is resolved.
  const std::string m_Folder;

  void fail(const DataNode& at, std::string text) {
    m_Messages.push_back(m_File.messageAt(true, at.line, at.column, std::move(text)));
  }

  /// The text of member `key` of `node`; empty when it has none or it is no text.
  static std::string textOf(const DataNode& node, std::string_view key) {
    const DataNode* member = node.member(key);
    return member != nullptr && member->kind == DataNode::Kind::Text ? member->text : std::string();
  }

  void readFiles(const DataNode& files) {
    if (files.kind == DataNode::Kind::Null) return;
    if (files.kind != DataNode::Kind::List) {
      fail(files, "files is a list of maps, each with a name and a file_type");
      return;
    }
    for (const DataNode& file : files.items) readFile(file);
  }

  void readFile(const DataNode& file) {
    const std::string name = textOf(file, "name");
    // textOf gives empty text for a node that is no map and for a name that is no text, so this
    // one test covers both.
    if (file.kind != DataNode::Kind::Map || name.empty()) {
      fail(file, "each entry of files is a map with a name and a file_type");
      return;
    }
    const std::string path = resolvedPath(m_Folder, name);
    const DataNode* include = file.member("is_include_file");
    // The include test comes before the type test, so an include file never becomes a design file,
    // whatever its file_type.
    if (include != nullptr && include->isTrue()) {
      const std::string folder = textOf(file, "include_path");
      // Without include_path the folder of the file itself is used: name inc/defs.vh adds the EDAM
      // folder's inc.
      m_Project.includeDirectories.push_back(folder.empty() ? folderOf(path)
                                                            : resolvedPath(m_Folder, folder));
      return;
    }
    const std::string type = textOf(file, "file_type");
    ScanExtractor::Language language = ScanExtractor::Vhdl;
    // Prefixes match, so vhdlSource-2008 is VHDL; any other type, a missing one included, is left
    // out without a message.
    if (type.starts_with("verilogSource") || type.starts_with("systemVerilogSource"))
      language = ScanExtractor::Verilog;
    else if (!type.starts_with("vhdlSource"))
      return;
    std::error_code status;
    // The error_code overload keeps a filesystem failure from throwing; it counts as a missing
    // file. member("name") is not null here, as name was non-empty.
    if (!std::filesystem::is_regular_file(path, status)) {
      fail(*file.member("name"), "design file " + path + " does not exist");
      return;
    }
    const std::string library = textOf(file, "logical_name");
    m_Project.files.push_back({path, library.empty() ? "work" : library, language});
  }

  void readTopLevel(const DataNode& top) {
    // Only the first entry of a list is used; an empty list is checked as the list itself and
    // fails.
    const DataNode* first =
        top.kind == DataNode::Kind::List && !top.items.empty() ? &top.items.front() : &top;
    if (first->kind != DataNode::Kind::Text) {
      fail(top, "toplevel is the name of the top unit");
      return;
    }
    const std::string& names = first->text;
    // Takes the first blank-separated word: "  top other" gives "top". Blank text leaves topLevel
    // unchanged; npos minus begin only makes substr run to the end.
    const size_t begin = names.find_first_not_of(" \t");
    if (begin != std::string::npos)
      m_Project.topLevel = names.substr(begin, names.find_first_of(" \t", begin) - begin);
  }

  void readParameters(const DataNode& parameters) {
    if (parameters.kind == DataNode::Kind::Null) return;
    if (parameters.kind != DataNode::Kind::Map) {
      fail(parameters,
           "parameters is a map from each name to its datatype, paramtype and "
           "default");
      return;
    }
    for (const DataNode& parameter : parameters.members) {
      const std::string& name = parameter.key;
      const DataNode* value = parameter.member("default");
      // A parameter without a text default is skipped, and paramtypes other than the three below
      // are ignored.
      if (value == nullptr || value->kind != DataNode::Kind::Text) continue;
      const std::string paramtype = textOf(parameter, "paramtype");
      const std::string datatype = textOf(parameter, "datatype");
      if (paramtype == "vlogparam" || paramtype == "generic") {
        m_Project.generics.emplace_back(
            name, edamGenericValue(datatype, paramtype, value->text, value->isTrue()));
      } else if (paramtype == "vlogdefine") {
        m_Project.macros.emplace_back(
            name, datatype == "bool" ? std::string(value->isTrue() ? "1" : "0") : value->text);
      }
    }
  }
};

}  // namespace

std::string edamGenericValue(const std::string& datatype, const std::string& paramtype,
                             const std::string& value, bool valueIsTrue) {
  // Only paramtype generic takes VHDL forms; every other paramtype takes Verilog ones.
  const bool vhdl = paramtype == "generic";
  if (datatype == "bool")
    return vhdl ? (valueIsTrue ? "true" : "false") : (valueIsTrue ? "1" : "0");
  // Types other than bool, str and file (int, real) pass through as written.
  if (datatype != "str" && datatype != "file") return value;
  // A quote inside is doubled in VHDL and escaped in Verilog.
  std::string quoted = "\"";
  for (char c : value) {
    // a"b becomes "a""b" for VHDL and "a\"b" for Verilog; a backslash is doubled only for Verilog.
    if (c == '"') quoted += vhdl ? "\"" : "\\";
    if (c == '\\' && !vhdl) quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

bool readEdam(const std::string& path, ProjectSource& project,
              std::vector<ProjectMessage>& messages) {
  const std::optional<DescriptionText> file = openDescription(path, "EDAM file", messages);
  DataNode root;
  // A parse failure has already been reported by parseYaml, and the project is left untouched.
  if (!file || !parseYaml(*file, root, messages)) return false;
  project.descriptionFiles.push_back(path);
  // Only messages this reader adds decide the result; errors already in the list do not.
  const size_t before = messages.size();
  EdamReader(*file, project, messages).read(root);
  return !hasProjectErrors(messages, before);
}
