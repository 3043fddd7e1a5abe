#include "unicode/utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pricelist::unicode {
namespace {

TEST(UtfTest, CodePointsAtEveryLengthBoundaryRoundTripThroughUtf8)
{
    for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
        std::string encoded;
        appendUtf8(encoded, c);
        char32_t decoded = 0;
        EXPECT_EQ(decodeUtf8(encoded, 0, decoded), static_cast<int>(encoded.size()))
            << std::hex << static_cast<std::uint32_t>(c);
        EXPECT_EQ(decoded, c);
    }
}

TEST(UtfTest, MalformedSequencesDecodeToNothing)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"overlong slash", "\xC0\xAF"},   {"overlong three bytes", "\xE0\x80\xAF"},
        {"surrogate", "\xED\xA0\x80"},    {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"cut short", "\xE2\x82"},        {"lone continuation", "\x80"},
        {"bad continuation", "\xC3\x28"},
    };
    for (const Case& c : cases) {
        char32_t decoded = 0;
        EXPECT_EQ(decodeUtf8(c.bytes, 0, decoded), 0) << c.name;
    }
}

TEST(UtfTest, CodePointsAboveTheBasicPlaneTakeASurrogatePair)
{
    std::u16string units;
    appendUtf16(units, U'€');
    appendUtf16(units, U'\x1F600');
    EXPECT_EQ(units, (std::u16string{u'\x20AC', u'\xD83D', u'\xDE00'}));
}

}  // namespace
}  // namespace pricelist::unicode
