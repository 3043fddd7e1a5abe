// parseFloat: the grammar it accepts, the rounding, the ranges, and that the
// user's locale changes nothing.
#include "numbers/parse_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "locale_guard.h"

namespace pricelist {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct ParseCase {
    const char* text;
    double expected;  // compared bit for bit, so -0.0 and 0.0 differ; any NaN matches NaN
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

const ParseCase parseCases[] = {
    // Decimal forms.
    {"200", 200.0},
    {"19.99", 19.99},
    {"150.50", 150.5},
    {"+5", 5.0},
    {"-5", -5.0},
    {"-0", -0.0},
    {".5", 0.5},
    {"5.", 5.0},
    {"1e3", 1000.0},
    {"1E+3", 1000.0},
    {"2.5e-3", 0.0025},
    {"0.1234567890123456789", 0.12345678901234568},
    // Hexadecimal with its binary exponent.
    {"0x1p-2", 0.25},
    {"0x1.8p1", 3.0},
    {"0X1P+2", 4.0},
    {"-0xAbp0", -171.0},
    {"0x.8p1", 1.0},
    {"0x1", 0.0},
    {"0x1.8", 0.0},
    {"0xp1", 0.0},
    {"0x1p", 0.0},
    // Single underscores between digits only.
    {"1_000", 1000.0},
    {"1_000.000_5", 1000.0005},
    {"1e1_0", 1e10},
    {"0x1_0p0", 16.0},
    {"1__0", 0.0},
    {"_1", 0.0},
    {"1_", 0.0},
    {"1_.5", 0.0},
    {"1._5", 0.0},
    {"1e_5", 0.0},
    {"0x_1p0", 0.0},
    // Words.
    {"inf", inf},
    {"+inf", inf},
    {"Infinity", inf},
    {"-INF", -inf},
    {"-iNfInItY", -inf},
    {"NaN", nan},
    {"nan", nan},
    {"+nan", 0.0},
    {"-nan", 0.0},
    {"infin", 0.0},
    // Beyond the range: infinity with the sign; below it the rounded tiny value or zero.
    {"1e400", inf},
    {"-1e400", -inf},
    {"1e99999999999999999999", inf},
    {"0x1p1024", inf},
    {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"1.7976931348623159e308", inf},
    {"1e-400", 0.0},
    {"-1e-400", -0.0},
    {"0x1p-2000", 0.0},
    {"4.9406564584124654e-324", 0x1p-1074},
    {"2.4703282292062328e-324", 0x1p-1074},
    {"2.4703282292062327e-324", 0.0},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
    // Halfway cases go to the even neighbour.
    {"9007199254740993", 9007199254740992.0},
    {"9007199254740995", 9007199254740996.0},
    {"0x1p-1075", 0.0},
    {"0x1.8p-1074", 0x1p-1073},
    {"0x1.fffffffffffff8p1023", inf},
    // Not a number at all.
    {"", 0.0},
    {" 200", 0.0},
    {"200 ", 0.0},
    {"1,200", 0.0},
    {"1,5", 0.0},
    {"$5", 0.0},
    {"Ksh 200", 0.0},
    {"200/=", 0.0},
    {"abc", 0.0},
    {"1.2.3", 0.0},
    {"--1", 0.0},
    {"+-1", 0.0},
    {".", 0.0},
    {"e5", 0.0},
    {"1e", 0.0},
    {"1e+", 0.0},
    {"0x", 0.0},
};

void expectParses(const ParseCase& c)
{
    const double value = parseFloat(c.text);
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(value)) << '"' << c.text << "\" gave " << value;
    } else {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.expected))
            << '"' << c.text << "\" gave " << value << ", expected " << c.expected;
    }
}

class ParseFloat : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFloat, GivesTheNearestDoubleOrZero)
{
    expectParses(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseFloat, ::testing::ValuesIn(parseCases));

// Qt sets the C locale from the environment at start-up; a comma-decimal
// locale must not change any result.
TEST(ParseFloatLocale, SameUnderACommaDecimalLocale)
{
    // The shared guard, which also knows the locale's name on Windows.
    pricelist::testing::ScopedLocale locale;
    if (!locale.set("de_DE.UTF-8")) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    }
    for (const ParseCase& c : parseCases) {
        expectParses(c);
    }
}

}  // namespace
}  // namespace pricelist

namespace pricelist {
namespace {

// parseNumber tells a written zero from a text that only reads as 0.
TEST(ParseNumber, TellsAZeroFromNoNumber)
{
    for (const char* zero : {"0", "-0.0", "0e5", "0x0p0", "0_0", "1e-400"}) {
        EXPECT_EQ(parseNumber(zero), 0.0) << zero;
    }
    for (const char* junk : {"", "abc", " 0", "0 ", "1,0", "0x0", "_0"}) {
        EXPECT_EQ(parseNumber(junk), std::nullopt) << junk;
    }
    EXPECT_EQ(parseNumber("12.5"), 12.5);
}

}  // namespace
}  // namespace pricelist
