// Price changes: percentages and amounts, rounding to a step in decimal as
// the prices are written, and the results that are refused.
#include "transfer/price_change.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "numbers/parse_float.h"

namespace pricelist {
namespace {

constexpr auto Percent = PriceChangeKind::Percent;
constexpr auto Amount = PriceChangeKind::Amount;
constexpr double inf = std::numeric_limits<double>::infinity();

// One row of the table below: changing oldPrice by change must give expected, and an empty
// expected means that the change must be refused. The name also ends up in the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct ChangeCase {
    const char* name;
    double oldPrice;
    PriceChange change;
    std::optional<double> expected;  // compared bit for bit
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing row would be
// shown as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

// A change is written as kind, amount, step and rounding; a step of 0 leaves the sum unrounded, as
// 9.99 less 10 % stays 8.991. The half-cent rows catch rounding done in binary: 2.5 plus 7 % is
// 2.675, whose nearest double lies just below it, yet 2.68 is wanted. The sign counts after
// rounding: 0.004 - 0.005 is -0.001, which gives 0.0 to the nearest cent but is refused when
// rounded down to -0.01.
const ChangeCase changeCases[] = {
    {"FivePercentUp", 10, {Percent, 5, 0, Rounding::Nearest}, 10.5},
    {"TenPercentDown", 9.99, {Percent, -10, 0, Rounding::Nearest}, 8.991},
    {"AmountUp", 0.1, {Amount, 0.2, 0, Rounding::Nearest}, 0.3},  // 0.30000000000000004 in binary
    {"FractionalPercent", 200, {Percent, 2.5, 0, Rounding::Nearest}, 205},
    {"HalfCentRoundsUpAsWritten", 2.675, {Amount, 0, 0.01, Rounding::Nearest}, 2.68},
    {"HalfCentFromAPercent", 2.5, {Percent, 7, 0.01, Rounding::Nearest}, 2.68},
    {"HalfCentOnALongerPrice", 1.005, {Amount, 0, 0.01, Rounding::Nearest}, 1.01},
    {"BelowHalfRoundsDown", 2.674999, {Amount, 0, 0.01, Rounding::Nearest}, 2.67},
    {"NearestFiveCentsDown", 1.02, {Amount, 0, 0.05, Rounding::Nearest}, 1.0},
    {"NearestFiveCentsUp", 1.03, {Amount, 0, 0.05, Rounding::Nearest}, 1.05},
    {"UpToFiveCents", 1.01, {Amount, 0, 0.05, Rounding::Up}, 1.05},
    {"DownToFiveCents", 1.04, {Amount, 0, 0.05, Rounding::Down}, 1.0},
    {"OnTheStepStays", 1.1, {Amount, 0, 0.10, Rounding::Up}, 1.1},
    {"UpToFifty", 19.99, {Percent, 10, 0.5, Rounding::Up}, 22.0},
    {"NearestWhole", 21.5, {Amount, 0, 1, Rounding::Nearest}, 22},
    {"DownToTen", 99.99, {Amount, 0, 10, Rounding::Down}, 90},
    {"NearestHundredDown", 149.99, {Amount, 0, 100, Rounding::Nearest}, 100},
    {"NearestHundredUp", 150, {Amount, 0, 100, Rounding::Nearest}, 200},
    {"ToZero", 5, {Percent, -100, 0, Rounding::Nearest}, 0.0},
    {"RoundsToZeroNotBelow", 0.004, {Amount, -0.005, 0.01, Rounding::Nearest}, 0.0},
    {"BelowZero", 1, {Amount, -2, 0, Rounding::Nearest}, std::nullopt},
    {"BelowZeroAfterRoundingDown", 0.004, {Amount, -0.005, 0.01, Rounding::Down}, std::nullopt},
    {"NegativeOldPriceRaised", -5, {Amount, 10, 0, Rounding::Nearest}, 5},
    {"HugePriceInBinary", 1e300, {Percent, 100, 0.01, Rounding::Nearest}, 2e300},
    {"Overflow", 1e308, {Percent, 100, 0, Rounding::Nearest}, std::nullopt},
    {"NotANumberPrice", std::nan(""), {Percent, 5, 0, Rounding::Nearest}, std::nullopt},
    {"InfinitePrice", inf, {Amount, 1, 0, Rounding::Nearest}, std::nullopt},
    {"InfiniteChange", 1, {Amount, inf, 0, Rounding::Nearest}, std::nullopt},
};

class ChangePrice : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangePrice, GivesTheExpectedPrice)
{
    const ChangeCase& c = GetParam();
    const std::optional<double> price = changedPrice(c.oldPrice, c.change);
    // Ends the test on a mismatch, so that the block below may dereference both optionals.
    ASSERT_EQ(price.has_value(), c.expected.has_value()) << (price ? *price : 0.0);
    if (price) {
        EXPECT_EQ(*price, *c.expected);
        // -0.0 == 0.0 holds, so the comparison above would let a negative zero through.
        EXPECT_FALSE(std::signbit(*price)) << "a negative zero would be stored as -0.0";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangePrice, ::testing::ValuesIn(changeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The price of `cents` hundredths as the store would read it back from its text.
double fromCents(long long cents)
{
    // Cents must not be negative, or the remainder would put a second minus sign into the text.
    // The extra zero keeps two decimals: 1005 gives 10.05, not 10.5.
    const std::string text =
        std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    return parseFloat(text);
}

// Every price up to 2,000.00: a rise of 7 % to the nearest cent against the
// same sum in whole numbers, where halves round up.
TEST(ChangePriceExactly, PercentToTheCentMatchesWholeNumberSums)
{
    for (long long cents = 0; cents <= 200'000; ++cents) {
        // Adding 50 before the truncating division rounds halves up: 50 cents give 5350 + 50 =
        // 5400, so 54 for an exact 53.5.
        const long long expected = (cents * 107 + 50) / 100;
        const std::optional<double> price =
            changedPrice(fromCents(cents), {Percent, 7, 0.01, Rounding::Nearest});
        ASSERT_TRUE(price.has_value());
        ASSERT_EQ(*price, fromCents(expected)) << "from " << fromCents(cents);
    }
}

// Every price up to 2,000.00 rounded to five cents each way.
TEST(ChangePriceExactly, StepsOfFiveCentsMatchWholeNumbers)
{
    for (long long cents = 0; cents <= 200'000; ++cents) {
        const long long down = cents / 5 * 5;
        const long long up = (cents + 4) / 5 * 5;
        // For 102 cents down is 100 and up is 105, and the remainder 2 picks 100; 103 leaves 3 and
        // picks 105. On a multiple of five both are the same.
        const long long nearest = cents % 5 >= 3 ? up : down;  // 2.5 cents never occurs
        const double old = fromCents(cents);
        // An empty optional equals no double, so a refused price fails here too.
        ASSERT_EQ(changedPrice(old, {Amount, 0, 0.05, Rounding::Down}), fromCents(down)) << old;
        ASSERT_EQ(changedPrice(old, {Amount, 0, 0.05, Rounding::Up}), fromCents(up)) << old;
        ASSERT_EQ(changedPrice(old, {Amount, 0, 0.05, Rounding::Nearest}), fromCents(nearest)) << old;
    }
}

}  // namespace
}  // namespace pricelist
