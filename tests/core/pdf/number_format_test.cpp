#include "pdf/file/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <string>
#include <tuple>

#include "locale_guard.h"

namespace pricelist::pdf {
namespace {

struct Fixed {
    double value;
    int decimals;
    const char* text;
};

// Test listings show the case, not the struct's raw bytes.
void PrintTo(const Fixed& fixed, std::ostream* out)
{
    *out << std::setprecision(12) << fixed.value << " to " << fixed.decimals << " decimals";
}

const Fixed fixedCases[] = {
    {0.0, 2, "0.00"},
    {28.35, 2, "28.35"},
    {841.89 - 10.00125 * 72 / 25.4, 2, "813.54"},
    {-22.677165354330711, 2, "-22.68"},
    {255.11811023622047, 2, "255.12"},
    {0.567, 3, "0.567"},
    {240.0 / 255, 3, "0.941"},
    {0.004, 2, "0.00"},
    {-0.004, 2, "0.00"},
    {-0.0, 2, "0.00"},
    {1234567.5, 0, "1234568"},
    // At and around every bound of the two-decimal path, whose integer part
    // grows from 7 to 10 digits below its 1e9 bound.
    {9999999.99, 2, "9999999.99"},
    {12345678.9, 2, "12345678.90"},
    {99999999.99, 2, "99999999.99"},
    {100000000.0, 2, "100000000.00"},
    {123456789.25, 2, "123456789.25"},
    {-123456789.25, 2, "-123456789.25"},
    {999999999.99, 2, "999999999.99"},
    {999999999.996, 2, "1000000000.00"},
    {-999999999.996, 2, "-1000000000.00"},
    // The general path from the bound up to the clamp.
    {1e9, 2, "1000000000.00"},
    {-1e9, 2, "-1000000000.00"},
    {1234567890.5, 2, "1234567890.50"},
    {999999999999.99, 2, "999999999999.99"},
    {1e12, 2, "1000000000000.00"},
    {2e12, 3, "1000000000000.000"},
    {-2e12, 0, "-1000000000000"},
    {12, 0, "12"},
    {1e300, 2, "1000000000000.00"},
    {-std::numeric_limits<double>::infinity(), 2, "-1000000000000.00"},
    {std::numeric_limits<double>::quiet_NaN(), 2, "0.00"},
};

// Each case runs in the C locale and again in a comma-decimal one, where
// printf("%.2f") would write "28,35".
class FixedTest : public testing::LocaleParamTest<Fixed> {};

TEST_P(FixedTest, WritesPdfOperands)
{
    const Fixed& fixed = std::get<1>(GetParam());
    std::string out = "x ";
    appendFixed(out, fixed.value, fixed.decimals);
    EXPECT_EQ(out, std::string("x ") + fixed.text);
}

INSTANTIATE_TEST_SUITE_P(Locales, FixedTest,
                         ::testing::Combine(::testing::Values(std::string("C"), std::string("de_DE.UTF-8")),
                                            ::testing::ValuesIn(fixedCases)));

TEST(IntegerFormatTest, PadsAndAppends)
{
    std::string out;
    appendInteger(out, 3031);
    out.push_back(' ');
    appendInteger(out, 7, 2);
    out.push_back(' ');
    appendInteger(out, 1234, 10);
    out.push_back(' ');
    appendInteger(out, 123, 2);
    EXPECT_EQ(out, "3031 07 0000001234 123");
}

}  // namespace
}  // namespace pricelist::pdf
