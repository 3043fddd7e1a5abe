/*
 * Feeds UTF-8 strings to toWinAnsiLosslessly and checks both what comes back and where it is kept.
 * A table of conversions drives one parameterized test, which compares whether a result exists
 * before it compares bytes. A separate test covers plain ASCII by pointer, since equal contents
 * would not reveal a copy.
 */
#include "pdf/fonts/winansi.h"

#include <gtest/gtest.h>

#include <optional>

namespace pricelist::pdf {
namespace {

struct Conversion {
    const char* name;
    std::string utf8;
    std::optional<std::string> winAnsi;  // none where a character is lost
};

// Printed by its name, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const Conversion& c, std::ostream* out)
{
    *out << c.name;
}

const Conversion conversions[] = {
    {"Ascii", "Item (1) \\ {nb}", "Item (1) \\ {nb}"},
    {"Latin1", "Caf\xC3\xA9 cr\xC3\xA8me", "Caf\xE9 cr\xE8me"},
    {"Jalapeno", "Jalape\xC3\xB1o", "Jalape\xF1o"},
    {"Euro", "\xE2\x82\xAC 5", "\x80 5"},
    {"Typography", "\xE2\x80\x9Cok\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\xA6", "\x93ok\x94 \x97 \x85"},
    {"NoBreakSpaceAndYDieresis", "\xC2\xA0\xC5\xB8\xC3\xBF", "\xA0\x9F\xFF"},
    {"OutsideWinAnsi", "\xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", std::nullopt},
    {"LostAfterLatin1", "Caf\xC3\xA9 \xCE\xA9", std::nullopt},
    {"C1Control", "a\xC2\x85z", std::nullopt},
    {"LoneContinuation", "a\x80z", "a?z"},
    {"TruncatedAtEnd", "ab\xE2\x82", "ab??"},
    {"TruncatedBeforeAscii",
     "\xE2\x82"
     "A",
     "??A"},
    {"Overlong", "\xC0\xAF\xE0\x80\xAF", "?????"},
    {"Surrogate", "\xED\xA0\x80", "???"},
    {"AboveUnicode", "\xF4\x90\x80\x80", "????"},
    {"InvalidLeadBytes", "\xF8\xFF\xFE", "???"},
    {"EmbeddedNul", std::string("a\0b", 3), std::string("a\0b", 3)},
};

class WinAnsiTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(WinAnsiTest, ConvertsUtf8)
{
    std::string buffer;
    std::optional<std::string_view> converted = toWinAnsiLosslessly(GetParam().utf8, buffer);
    // Stops the test on a mismatch, so the expected value below is not dereferenced when empty.
    ASSERT_EQ(converted.has_value(), GetParam().winAnsi.has_value());
    if (converted) {
        EXPECT_EQ(*converted, *GetParam().winAnsi);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, WinAnsiTest, ::testing::ValuesIn(conversions),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(WinAnsiPlainTest, AsciiIsNotCopied)
{
    std::string buffer;
    std::string_view text = "PRICE LIST";
    std::optional<std::string_view> converted = toWinAnsiLosslessly(text, buffer);
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(converted->data(), text.data());
}

}  // namespace
}  // namespace pricelist::pdf
