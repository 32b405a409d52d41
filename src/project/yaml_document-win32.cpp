// The Windows build has no YAML parser: yaml-cpp is not built for MinGW. -edam says so.
#include "project/data_tree.h"

bool parseYaml(const DescriptionText& file, DataNode& /*root*/,
               std::vector<ProjectMessage>& messages) {
  messages.push_back({true,
                      file.path(),
                      0,
                      0,
                      {},
                      "this Windows build of pinforge reads no YAML or JSON (it is built "
                      "without yaml-cpp); read the EDAM file with the Linux build"});
  return false;
}
