/*
 * Checks both outcomes of PRICELIST_EXPECT: a false condition ends the process with its reason, a
 * true one lets execution go on.
 */
#include "expect.h"

#include <gtest/gtest.h>

namespace pricelist {
namespace {

#if PRICELIST_CHECKS && GTEST_HAS_DEATH_TEST
TEST(ExpectDeathTest, AFailedExpectationStopsTheProgramWithItsReason)
{
    const int answer = 41;
    EXPECT_DEATH(PRICELIST_EXPECT(answer == 42, "the answer is 42"), "the answer is 42");
}
#endif

TEST(ExpectTest, AKeptExpectationLetsTheProgramGoOn)
{
    int evaluated = 0;
    PRICELIST_EXPECT(++evaluated == 1, "evaluated once");
    // With checks off the condition is never evaluated, so the count stays 0.
    EXPECT_EQ(evaluated, PRICELIST_CHECKS ? 1 : 0);
}

}  // namespace
}  // namespace pricelist
