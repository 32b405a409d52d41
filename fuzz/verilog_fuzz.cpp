// libFuzzer entry for the Verilog reader: any bytes are indexed as one file, then the units the
// text names after "module " are looked up and their ports read. It must never crash, hang or
// grow without bound.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/common/diagnostics.h"
#include "scan/verilog/verilog_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  scan::Diagnostics diagnostics(nullptr);
  scan::verilog::VerilogReader reader(diagnostics);
  reader.indexText("fuzz.v", text, "work");
  // A unit read once covers what reading it again would: each name is read at most once.
  std::vector<std::string_view> read;
  size_t at = 0;
  for (int looked = 0; looked < 4; ++looked) {
    at = text.find("module ", at);
    if (at == std::string::npos) break;
    at += 7;
    size_t end = at;
    while (end < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
      ++end;
    std::string_view name = std::string_view(text).substr(at, end - at);
    if (std::find(read.begin(), read.end(), name) != read.end()) continue;
    read.push_back(name);
    if (reader.selectUnit("work", name)) {
      scan::UnitDescription unit;
      // A header in error still describes what it could read: that is fuzzed too.
      (void)reader.readUnit(unit);
    }
  }
  return 0;
}
