/*
 * Checks conversions between code points, UTF-8, UTF-16 and Windows-1252 against byte strings
 * written out by hand. The UTF-8 decoder reports its verdict as a number: the bytes it used, or 0
 * for a malformed sequence, so even U+0000 must give 1. Tests of single characters pin the length
 * limits and the surrogate arithmetic; tests of whole texts add NUL bytes, cut-off ends and empty
 * input.
 */
#include "unicode/utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "unicode/windows_1252.h"

namespace pricelist::unicode {
namespace {

TEST(UtfTest, CodePointsAtEveryLengthBoundaryRoundTripThroughUtf8)
{
    // U+007F is the last code point to fit in one byte; U+0080 needs two, U+0800 three and U+10000
    // four.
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
    // C0 AF would spell the slash, U+002F, in two bytes, and F4 90 80 80 would come to U+110000,
    // one past the last code point.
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
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    appendUtf16(units, U'\x1F600');
    EXPECT_EQ(units, (std::u16string{u'\x20AC', u'\xD83D', u'\xDE00'}));
}

TEST(UtfTest, WholeTextsAreUtf8OrNot)
{
    using namespace std::string_literals;
    EXPECT_TRUE(isUtf8(""));
    EXPECT_TRUE(isUtf8("plain ASCII, with a NUL \0 inside"s));
    EXPECT_TRUE(isUtf8("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(isUtf8("Caf\xE9"));                  // Windows-1252
    EXPECT_FALSE(isUtf8("ends cut short \xE2\x82"));  // the last character unfinished
    EXPECT_FALSE(isUtf8("\xED\xA0\x80"));             // a surrogate
}

// UTF-16 in either byte order: pairs joined, and whatever is not a
// character (a surrogate alone, in either order, or a last odd byte) U+FFFD.
TEST(UtfTest, Utf16BytesBecomeUtf8)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string littleEndian;
        std::string utf8;
    };
    // The s suffix or an explicit length keeps the bytes from the first NUL on. "high alone" is
    // split because the A would otherwise be read as one more hex digit of the escape before it.
    const Case cases[] = {
        {"ASCII", std::string("A\0b\0", 4), "Ab"},
        {"euro", "\xAC\x20", "\xE2\x82\xAC"},
        {"pair", "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
        {"high alone",
         "\x3D\xD8"
         "A\0"s,
         "\xEF\xBF\xBD"
         "A"},
        {"high last", "A\0\x3D\xD8"s, "A\xEF\xBF\xBD"},
        {"low first", "\x00\xDE\x3D\xD8\x00\xDE"s, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"odd byte", std::string("A\0B", 3), "A\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8FromUtf16(c.littleEndian, false), c.utf8) << c.name;
        std::string bigEndian = c.littleEndian;
        // An odd last byte stays in place, and the bound written as i + 1 cannot wrap round for
        // the empty text.
        for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2) {
            std::swap(bigEndian[i], bigEndian[i + 1]);
        }
        EXPECT_EQ(utf8FromUtf16(bigEndian, true), c.utf8) << c.name << " (big-endian)";
    }
}

TEST(UtfTest, Windows1252BecomesUtf8)
{
    std::string everyByte;
    for (int b = 1; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    const std::string utf8 = utf8FromWindows1252(everyByte);
    EXPECT_TRUE(isUtf8(utf8));
    // 0xE9 and 0xFF keep their number as code points, while 0x80 becomes U+20AC and 0x9F becomes
    // U+0178.
    EXPECT_EQ(utf8FromWindows1252("Caf\xE9 \x80 \x9F \xFF"), "Caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8 \xC3\xBF");
    // The five codes without a character stay the control characters of their number.
    EXPECT_EQ(utf8FromWindows1252("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(utf8FromWindows1252("plain"), "plain");
}

}  // namespace
}  // namespace pricelist::unicode
