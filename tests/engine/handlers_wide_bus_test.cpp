// Bus expansion walked one bit at a time: the bit order and bounds, the one record reused for
// every bit, the parts of an array or record without bits, and wide buses written through port
// lists and iterations.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/expansion_list.h"
#include "engine/handlers_fixture.h"

namespace {

TEST(ExpansionWalk, OneRecordVisitsEveryBitAndStaysDone) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // The edges of the 64-bit range: the walk stops there instead of stepping past them.
  const std::tuple<int64_t, int64_t, std::vector<int64_t>> ranges[] = {
      {2, 0, {2, 1, 0}},
      {0, 2, {0, 1, 2}},
      {4, 4, {4}},
      {kMax - 1, kMax, {kMax - 1, kMax}},
      {kMin + 1, kMin, {kMin + 1, kMin}}};
  for (const auto& [left, right, expected] : ranges) {
    SCOPED_TRACE(left);
    PortRecord bus("bus", left, right, 'O');
    bus.setMappedName("before");
    ExpansionList bits(bus);
    bus.setMappedName("after");             // the bits keep the name the bus had when made
    for (int pass = 0; pass < 2; ++pass) {  // first() starts the walk over
      PortRecord* const record = bits.first();
      std::vector<int64_t> seen;
      for (PortRecord* bit = record; bit != nullptr; bit = bits.next()) {
        EXPECT_EQ(bit, record);
        EXPECT_EQ(bit->m_Right, bit->m_Left);
        EXPECT_EQ(bit->m_Name, "bus");
        EXPECT_EQ(bit->m_Dir, 'O');
        EXPECT_EQ(bit->m_MappedName.value_or(""), "before");
        seen.push_back(bit->m_Left);
      }
      EXPECT_EQ(seen, expected);
      EXPECT_EQ(bits.next(), nullptr);
    }
  }
}

// A part without bits is passed whole, however many elements it has: the one bit after four
// billion billion empty elements comes at once, and the walk then stays done.
TEST(ExpansionWalk, PartsWithoutBitsArePassedWhole) {
  ScanLayout empty;
  empty.kind = ScanLayout::Kind::Vector;
  empty.ranges = {{-1, 0, false}};
  ScanLayout huge;
  huge.kind = ScanLayout::Kind::Array;
  huge.ranges = {{0, INT32_MAX, true}, {INT32_MAX, 0, false}};
  huge.parts = {empty};
  huge.name = "z";
  ScanLayout bit;
  bit.kind = ScanLayout::Kind::Bit;
  bit.name = "b";
  ScanLayout record;
  record.kind = ScanLayout::Kind::Record;
  record.parts = {huge, bit, huge};
  PortRecord port("p", -1, -1, 'I');
  port.m_Layout = std::make_shared<const ScanLayout>(record);
  ASSERT_TRUE(ExpansionList::walksLayout(port));
  ExpansionList bits(port);
  for (int pass = 0; pass < 2; ++pass) {
    const PortRecord* first = bits.first();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_BitPath, std::vector<std::string>{"b"});
    EXPECT_EQ(first->m_Left, -1);
    EXPECT_TRUE(bits.atFirst());
    EXPECT_EQ(bits.next(), nullptr);
    EXPECT_EQ(bits.next(), nullptr);
  }
}

// Every bit of a wide bus in order, then the port after it, in both kinds of walk.
TEST(WideBus, ListAndIterationWriteEveryBit) {
  constexpr int32_t kWidth = 100000;
  std::string expected;
  for (int32_t i = kWidth - 1; i >= 0; --i) expected += "w_" + std::to_string(i) + "_, ";
  expected += "z";
  const handlers_test::Design design{{{"w", kWidth - 1, 0, 'I'}, {"z", -1, -1, 'O'}}};
  for (const char* templateText :
       {"@SET OUTLINEWIDTH=2000000000@@EXPANDBUS@%port%",
        "@SET OUTLINEWIDTH=2000000000@@EXPANDBUS@@ITERATE@%PORT%@ITERATOR@@ENDITERATE@"}) {
    const handlers_test::Run run = handlers_test::runOn(templateText, design);
    EXPECT_TRUE(run.completed) << templateText;
    EXPECT_TRUE(run.output == expected) << templateText;
  }
}

}  // namespace
