// The advice a failed run gives: which names come closest to a unit that was not found (ranked
// by a bounded comparison, so a megabyte-long -module or a huge design gives its hint at once),
// and which -lang a design file seems to need. What a -g could have meant is told by the
// cli_generic_* and cli_parameter_* golden cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_hints.h"
#include "support/scratch_dir.h"

namespace {

using pinforge_test::ScratchDir;

TEST(RunHints, ClosestNamesByEditDistanceIgnoringCase) {
  const std::vector<std::string> names = {"fifo_sync", "FIFO", "top", "fifo",
                                          "uart_tx",   "Top2", "fif", "alu"};
  const struct {
    const char* wanted;
    size_t most;
    std::vector<std::string> closest;
  } cases[] = {
      // Ties keep the listing order; a name listed twice counts once.
      {"fifo", 3, {"FIFO", "fifo", "fif"}},
      {"TOP", 2, {"top", "Top2"}},
      {"x", 0, {}},
      {"uart_rx", 1, {"uart_tx"}},
      {"", 20, {"top", "fif", "alu", "FIFO", "fifo", "Top2", "uart_tx", "fifo_sync"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(closestNames(c.wanted, names, c.most), c.closest);
  }
  EXPECT_EQ(closestNames("a", {"b", "b", "c"}, 5), (std::vector<std::string>{"b", "c"}));
}

// Only finishes in its time when the work is bounded: huge names are compared by their
// leading bytes, and many units are still ranked.
TEST(RunHints, HugeNamesAndManyUnits) {
  const std::string wanted = "core_" + std::string(1 << 20, 'x');
  std::vector<std::string> names;
  for (char c = 'a'; c <= 'h'; ++c) names.push_back("core_" + std::string(1 << 20, c));
  names.insert(names.end(), {"core_x", wanted});
  EXPECT_EQ(closestNames(wanted, names, 2), (std::vector<std::string>{wanted, "core_x"}));
  names.clear();
  for (int i = 0; i < 200000; ++i) names.push_back("unit_" + std::to_string(i));
  names.push_back("fifo_sync");
  EXPECT_EQ(closestNames("fifo_sycn", names, 1), (std::vector<std::string>{"fifo_sync"}));
}

TEST(RunHints, NotFoundHintCountsUnitsAndOffersOnlyUnitsWithPorts) {
  auto unit = [](const char* kind, const char* name) {
    return ScanUnitInfo{"work", kind, name, "d.vhd", 1};
  };
  const struct {
    const char* what;
    std::vector<ScanUnitInfo> units;
    const char* hint;
  } cases[] = {
      {"nothing read", {}, ""},
      {"no entity among them",
       {unit("package", "top_pkg"), unit("package body", "top_pkg")},
       "2 design units were read, none of them an entity or a module."},
      {"five of seven, architectures and packages left out",
       {unit("entity", "a1"), unit("architecture", "top"), unit("module", "tap"),
        unit("interface", "tip"), unit("program", "t"), unit("entity", "xyzzy"),
        unit("entity", "top_tb"), unit("package", "top")},
       "8 design units were read; the closest names are: tap, tip, t, a1, top_tb."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(unitNotFoundHint("top", c.units), c.hint);
  }
}

/// The language hint once `names` (in `dir`) were read as Verilog or as VHDL. The readers'
/// complaints about files in the other language stay out of the test's output.
std::string hintAfterReading(const ScratchDir& dir, const std::vector<std::string>& names,
                             bool verilog) {
  ScanExtractor extractor;
  const ScanExtractor::Language language = verilog ? ScanExtractor::Verilog : ScanExtractor::Vhdl;
  for (const std::string& name : names)
    extractor.addDesignFile("work", dir.file(name).c_str(), language);
  testing::internal::CaptureStderr();
  extractor.Parse();
  testing::internal::GetCapturedStderr();
  return languageHint(extractor);
}

TEST(RunHints, LanguageHintFromExtensionsAndEntityDeclarations) {
  ScratchDir dir;
  ASSERT_TRUE(dir.write("ent.txt", "-- a comment\n\n  ENTITY Top IS\n  end;\n"));
  ASSERT_TRUE(dir.write("words.txt", "entity is\nthe entity x isn't\n"));
  ASSERT_TRUE(dir.write("m.v", "module m; endmodule\n"));
  ASSERT_TRUE(dir.write("late.txt", std::string(64 * 1024, '\n') + "entity late is\n"));
  const std::string at = dir.path() + "/";
  const struct {
    const char* what;
    std::vector<std::string> names;
    bool verilog;
    std::string hint;
  } cases[] = {
      {"VHDL files read as VHDL", {"a.vhd", "ent.txt"}, false, ""},
      {"a .V file read as VHDL",
       {"a.vhd", "b.V"},
       false,
       at + "b.V looks like Verilog; read it with -lang verilog."},
      {"a header read as VHDL",
       {"x.svh", "b.v"},
       false,
       at + "x.svh looks like SystemVerilog; read it with -lang sv."},
      {"a .vhdl file read as Verilog",
       {"m.v", "c.vhdl"},
       true,
       at + "c.vhdl looks like VHDL; read it with -lang vhdl."},
      {"an entity read as Verilog",
       {"m.v", "ent.txt"},
       true,
       at + "ent.txt looks like VHDL (it declares entity Top); read it with -lang vhdl."},
      {"words that are no entity declaration, an entity past 64 KiB, a missing file",
       {"words.txt", "m.v", "late.txt", "gone.txt"},
       true,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hintAfterReading(dir, c.names, c.verilog), c.hint);
  }
}

TEST(RunHints, LanguageHintDescribesTheFilesAsTheReadersReadThem) {
  ScratchDir dir;
  ASSERT_TRUE(dir.write("ent.txt", "entity top is\nend;\n"));
  ScanExtractor extractor;
  extractor.addDesignFile("work", dir.file("ent.txt").c_str(), ScanExtractor::Verilog);
  testing::internal::CaptureStderr();
  extractor.Parse();
  testing::internal::GetCapturedStderr();
  // A file changed after the run read it: the advice is about what the run read. Windows
  // refuses the change while the reader maps the file, which keeps the same promise.
  static_cast<void>(dir.write("ent.txt", "module top; endmodule\n"));
  EXPECT_EQ(
      languageHint(extractor),
      dir.file("ent.txt") + " looks like VHDL (it declares entity top); read it with -lang vhdl.");
}

}  // namespace
