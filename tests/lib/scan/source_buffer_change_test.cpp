// Design files that another program changes while the run holds them: a buffer is the file as
// it was when it was read, and a file that changes during the read is refused, never a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "scan/common/source_buffer.h"
#include "support/scratch_dir.h"

namespace {

/// Several pages of numbered lines, so a shrunk file loses whole pages.
std::string numberedLines(size_t count) {
  std::string text;
  for (size_t line = 1; line <= count; ++line)
    text += "-- line " + std::to_string(line) + " of the design file\n";
  return text;
}

TEST(SourceBufferChange, AFileTruncatedAfterItWasOpenedStaysReadable) {
  pinforge_test::ScratchDir dir;
  const std::string text = numberedLines(20000);
  ASSERT_TRUE(dir.write("shrinks.vhd", text));
  std::string error;
  auto buffer = scan::SourceBuffer::open(dir.file("shrinks.vhd"), error);
  ASSERT_NE(buffer, nullptr) << error;
  ASSERT_EQ(::truncate(dir.file("shrinks.vhd").c_str(), 100), 0);
  // Every byte is touched: a mapping of the file would fault past its new end here.
  EXPECT_EQ(buffer->text(), text);
  EXPECT_EQ(buffer->locate(text.size()).line, 20001u);
  EXPECT_EQ(buffer->text().data()[text.size()], '\0');
}

TEST(SourceBufferChange, AFileRewrittenDuringTheReadIsReadWholeOrRefused) {
  pinforge_test::ScratchDir dir;
  const std::string path = dir.file("rewritten.vhd");
  const std::string text = numberedLines(200000);  // about 8 MB, so reads and writes overlap
  ASSERT_TRUE(dir.write("rewritten.vhd", text));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) {
      if (::truncate(path.c_str(), 0) != 0) return;
      pinforge_test::writeFile(path, text);
    }
  });
  size_t refused = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    std::string error;
    auto buffer = scan::SourceBuffer::open(path, error);
    if (buffer == nullptr) {
      EXPECT_EQ(error, "file changed while it was read");
      ++refused;
      continue;
    }
    // The writer only ever appends to an emptied file, so a consistent copy is a prefix.
    EXPECT_EQ(text.compare(0, buffer->text().size(), buffer->text()), 0);
    EXPECT_EQ(buffer->text().data()[buffer->text().size()], '\0');
  }
  stop = true;
  writer.join();
  RecordProperty("refused", static_cast<int>(refused));
}

TEST(SourceBufferChange, HolesOfASparseFileReadAsZeroes) {
  pinforge_test::ScratchDir dir;
  const std::string path = dir.file("sparse.vhd");
  ASSERT_TRUE(dir.write("sparse.vhd", "entity head is end;\n"));
  ASSERT_EQ(::truncate(path.c_str(), 1 << 24), 0);
  {
    pinforge_test::FilePtr out(std::fopen(path.c_str(), "ab"));
    ASSERT_NE(out, nullptr);
    std::fputs("entity tail is end;\n", out.get());
  }
  std::string error;
  auto buffer = scan::SourceBuffer::open(path, error);
  ASSERT_NE(buffer, nullptr) << error;
  const std::string_view read = buffer->text();
  ASSERT_EQ(read.size(), (1u << 24) + 20);
  EXPECT_TRUE(read.starts_with("entity head is end;\n"));
  EXPECT_TRUE(read.ends_with("entity tail is end;\n"));
  EXPECT_EQ(read.find_first_not_of('\0', 20), (1u << 24));
}

}  // namespace
