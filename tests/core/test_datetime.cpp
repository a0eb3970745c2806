#include "core/datetime.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(DateTimeTest, EpochAndDaysAroundIt) {
  EXPECT_EQ(DateTime(1899, 12, 30).Value(), 0.0);
  EXPECT_EQ(DateTime(1899, 12, 31).Value(), 1.0);
  EXPECT_EQ(DateTime(1899, 12, 29, 6, 0, 0).Value(), -1.25);
  EXPECT_EQ(DateTime(2009, 1, 1).Value(), 39814.0);
}

}  // namespace
}  // namespace nv
