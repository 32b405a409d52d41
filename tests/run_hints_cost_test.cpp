// What the closest-name hint costs: a name of any length against units of any length is ranked
// by a bounded comparison, so a megabyte-long -module gives its hint at once instead of after
// hours. The test only finishes in its time when the work is bounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_hints.h"

namespace {

TEST(RunHintsCost, HugeNamesAreComparedByTheirLeadingBytes) {
  const std::string wanted = "core_" + std::string(1 << 20, 'x');
  std::vector<std::string> names;
  for (char c = 'a'; c <= 'h'; ++c) names.push_back("core_" + std::string(1 << 20, c));
  names.push_back("core_x");
  names.push_back(wanted);
  EXPECT_EQ(closestNames(wanted, names, 2), (std::vector<std::string>{wanted, "core_x"}));
}

TEST(RunHintsCost, ManyUnitsStillGiveTheClosestNames) {
  std::vector<std::string> names;
  for (int i = 0; i < 200000; ++i) names.push_back("unit_" + std::to_string(i));
  names.push_back("fifo_sync");
  EXPECT_EQ(closestNames("fifo_sycn", names, 1), (std::vector<std::string>{"fifo_sync"}));
}

}  // namespace
