// readPrice: the one reading of a typed or imported price.
#include "numbers/price_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pricelist {
namespace {

struct PriceTextCase {
    const char* text;
    std::optional<double> expected;
};

// Bytes outside printable ASCII as \xNN, so that test names stay one plain line.
void PrintTo(const PriceTextCase& c, std::ostream* out)
{
    *out << '"';
    for (const char* at = c.text; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte >= 0x20 && byte < 0x7F) {
            *out << *at;
        } else {
            const char* digits = "0123456789ABCDEF";
            *out << "\\x" << digits[byte >> 4] << digits[byte & 0xF];
        }
    }
    *out << '"';
}

const PriceTextCase priceTextCases[] = {
    {"12.50", 12.5},
    {"  12.50\t", 12.5},
    {"\r\n7\n", 7.0},
    {"-3", -3.0},
    {"1_000", 1000.0},
    {"1e3", 1000.0},
    // Unicode's spaces around, as Qt trims them: no-break, ideographic, em.
    {"\xC2\xA0"
     "5\xE3\x80\x80",
     5.0},
    {"\xE2\x80\x83"
     "5\xE2\x80\xAF",
     5.0},
    // Not spaces: a zero-width space and the byte order mark stay, and refuse.
    {"\xE2\x80\x8B"
     "5",
     std::nullopt},
    {"\xEF\xBB\xBF"
     "5",
     std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"12,50", std::nullopt},
    {"1 000", std::nullopt},
    {"inf", std::nullopt},
    {"-Infinity", std::nullopt},
    {"nan", std::nullopt},
    {"1e400", std::nullopt},
    {"5\xC3", std::nullopt},
    {"\xA0"
     "5",
     std::nullopt},
};

class ReadPrice : public ::testing::TestWithParam<PriceTextCase> {};

TEST_P(ReadPrice, ReadsAsTheItemDialogs)
{
    EXPECT_EQ(readPrice(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadPrice, ::testing::ValuesIn(priceTextCases));

}  // namespace
}  // namespace pricelist
