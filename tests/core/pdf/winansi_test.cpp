#include "pdf/winansi.h"

#include <gtest/gtest.h>

namespace pricelist::pdf {
namespace {

struct Conversion {
    const char* name;
    std::string utf8;
    std::string winAnsi;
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
    {"OutsideWinAnsi", "\xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", "? ?? ?"},
    {"C1Control", "a\xC2\x85z", "a?z"},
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
    EXPECT_EQ(toWinAnsi(GetParam().utf8, buffer), GetParam().winAnsi);
}

INSTANTIATE_TEST_SUITE_P(Texts, WinAnsiTest, ::testing::ValuesIn(conversions),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(WinAnsiPlainTest, AsciiIsNotCopied)
{
    std::string buffer;
    std::string_view text = "PRICE LIST";
    EXPECT_EQ(toWinAnsi(text, buffer).data(), text.data());
}

}  // namespace
}  // namespace pricelist::pdf
