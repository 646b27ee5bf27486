// The target the "Safe rates" dialog reads from its field: a whole
// percent, read whole or not at all.
#include <gtest/gtest.h>

#include "dialog/safe_rates_dlg.h"

namespace kestrum {
namespace {

TEST(ReadSurvivalTarget, AWholePercentFromOneToAHundred) {
  EXPECT_EQ(ReadSurvivalTarget("100"), 100);
  EXPECT_EQ(ReadSurvivalTarget(" 95% "), 95);
  EXPECT_EQ(ReadSurvivalTarget("1"), 1);
  for (const char* refused : {"", " ", "0", "101", "95.5", "9o", "%", "-5", "1e2"}) {
    EXPECT_EQ(ReadSurvivalTarget(refused), std::nullopt) << refused;
  }
}

}  // namespace
}  // namespace kestrum
