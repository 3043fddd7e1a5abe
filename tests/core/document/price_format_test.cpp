#include "document/price_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <string>
#include <tuple>

#include "document/price_list_layout.h"
#include "locale_guard.h"
#include "numbers/parse_float.h"
#include "vendor_contact.h"

namespace pricelist {
namespace {

struct Price {
    double value;
    const char* text;
};

// Test listings show the value, not the struct's raw bytes.
void PrintTo(const Price& c, std::ostream* out)
{
    *out << std::setprecision(12) << c.value;
}

const Price prices[] = {
    {12.5, "12.50"},
    {-3.0, "-3.00"},
    {200.0, "200.00"},
    {2.675, "2.67"},  // the nearest double lies below 2.675
    {0.125, "0.12"},  // an exact half goes to the even digit
    {0.375, "0.38"},
    {0.005, "0.01"},  // the nearest double lies above 0.005
    {1e21, "1000000000000000000000.00"},
    {1234567.891, "1234567.89"},
    {-0.0, "0.00"},
    {-0.001, "0.00"},
    {std::numeric_limits<double>::infinity(), "+Inf"},
    {-std::numeric_limits<double>::infinity(), "-Inf"},
    {std::numeric_limits<double>::quiet_NaN(), "NaN"},
};

// Each price is printed in the C locale and again under a comma-decimal one.
class PriceFormatTest : public testing::LocaleParamTest<Price> {};

TEST_P(PriceFormatTest, PrintsTwoDecimalsRoundedFromTheExactValue)
{
    const Price& price = std::get<1>(GetParam());
    EXPECT_EQ(formatPrice(price.value), price.text);
}

INSTANTIATE_TEST_SUITE_P(Locales, PriceFormatTest,
                         ::testing::Combine(::testing::Values(std::string("C"), std::string("de_DE.UTF-8")),
                                            ::testing::ValuesIn(prices)));

// The shortcut for plain decimals must print what the reading and the
// formatting print, at its bounds and across many digits.
TEST(PrintedPriceTest, PrintsWhatTheStoredTextReadsAs)
{
    for (const char* stored : {"12.5",
                               "12.50",
                               "0",
                               "00",
                               "007.5",
                               "0.05",
                               "1234567.89",
                               "9999999999999.99",
                               "99999999999999.99",
                               "9007199254740993",
                               "5.",
                               ".5",
                               "0.005",
                               "2.675",
                               "-3",
                               "+3",
                               "1e3",
                               "1_000.5",
                               " 12.5",
                               "12.5 ",
                               "abc",
                               "1.2.3",
                               "NaN",
                               "inf",
                               "0x1p4"}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(printedPrice(stored), formatPrice(parseFloat(stored)));
    }
    // The empty text is how the store gives a NULL price, which the table
    // shows as nothing and the price list too, not as 0.00.
    EXPECT_EQ(printedPrice(""), "");
    std::uint64_t state = 12345;
    auto next = [&state] { return state = state * 6364136223846793005ULL + 1442695040888963407ULL; };
    for (int i = 0; i < 200000; ++i) {
        std::string stored = std::to_string(next() % 10000000000000ULL >> (next() % 40));
        int decimals = static_cast<int>(next() % 3);
        if (decimals > 0) {
            stored += "." + std::to_string(next() % 100 + 100).substr(3 - static_cast<std::size_t>(decimals));
        }
        ASSERT_EQ(printedPrice(stored), formatPrice(parseFloat(stored))) << stored;
    }
}

TEST(HostTest, KeepsOnlyTheHostOfAWebAddress)
{
    EXPECT_EQ(hostOf("https://www.zuduvadozur.example/contact"), "www.zuduvadozur.example");
    EXPECT_EQ(hostOf("http://user:secret@shop.example:8080/a?b#c"), "shop.example");
    EXPECT_EQ(hostOf("shop.example"), "shop.example");
    EXPECT_EQ(hostOf("https://shop.example?q=1"), "shop.example");
    EXPECT_EQ(hostOf("https://[2001:db8::1]:443/"), "2001:db8::1");
}

TEST(FooterTextTest, NamesTheVendorsHostAndPhone)
{
    std::string expected = "Powered by ZuduvAdozur | " + std::string(hostOf(vendor::vendorUrl)) + " | " +
                           std::string(vendor::vendorPhone);
    EXPECT_EQ(footerText(), expected);
    EXPECT_EQ(footerText().find("://"), std::string::npos);
}

}  // namespace
}  // namespace pricelist
