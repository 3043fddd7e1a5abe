/*
 * Checks the character widths of the core PDF fonts and the lookup that picks such a font by
 * family and style. Each row of a table names a font, a character code and the width expected at
 * that index of the font's widths. The lookup has a plain test of its own that uses none of the
 * rows.
 */
#include "pdf/fonts/core_fonts.h"

#include <gtest/gtest.h>

namespace pricelist::pdf {
namespace {

struct KnownWidth {
    CoreFont font;
    // Unsigned, so that 0xE9 indexes the widths as 233; a signed char would make it negative.
    unsigned char code;
    int width;
};

// Test listings show the font and code, not the struct's raw bytes.
void PrintTo(const KnownWidth& known, std::ostream* out)
{
    *out << baseFontName(known.font) << " code " << static_cast<int>(known.code);
}

// Widths from the published Helvetica metrics, by WinAnsiEncoding code.
const KnownWidth knownWidths[] = {
    {CoreFont::Helvetica, ' ', 278},
    {CoreFont::Helvetica, 'A', 667},
    {CoreFont::Helvetica, 'i', 222},
    {CoreFont::Helvetica, 'W', 944},
    {CoreFont::Helvetica, '{', 334},
    {CoreFont::Helvetica, '\'', 191},  // quotesingle, not quoteright
    {CoreFont::Helvetica, '`', 333},   // grave
    {CoreFont::Helvetica, 0x80, 556},  // Euro
    {CoreFont::Helvetica, 0x95, 350},  // bullet
    {CoreFont::Helvetica, 0xA0, 278},  // no-break space
    {CoreFont::Helvetica, 0xAD, 333},  // soft hyphen
    {CoreFont::Helvetica, 0xE9, 556},  // eacute
    {CoreFont::HelveticaOblique, 'A', 667},
    {CoreFont::HelveticaOblique, 'i', 222},
    {CoreFont::HelveticaBold, 'A', 722},
    {CoreFont::HelveticaBold, 'i', 278},
    {CoreFont::HelveticaBold, 'm', 889},
    {CoreFont::HelveticaBold, '\'', 238},
    {CoreFont::HelveticaBold, 0xB5, 611},  // mu
    // Codes without a glyph.
    {CoreFont::Helvetica, 0x00, 278},
    {CoreFont::Helvetica, 0x1F, 278},
    {CoreFont::Helvetica, 0x7F, 350},
    {CoreFont::HelveticaBold, 0x81, 350},
    {CoreFont::Helvetica, 0x8D, 350},
    {CoreFont::Helvetica, 0x8F, 350},
    {CoreFont::Helvetica, 0x90, 350},
    {CoreFont::HelveticaBold, 0x9D, 350},
};

class FontWidthTest : public ::testing::TestWithParam<KnownWidth> {};

TEST_P(FontWidthTest, MatchesTheStandardMetrics)
{
    const KnownWidth& known = GetParam();
    EXPECT_EQ(fontWidths(known.font)[known.code], known.width);
}

// Each row becomes a test of its own, so one wrong width doesn't keep the others from being
// checked.
INSTANTIATE_TEST_SUITE_P(CoreFonts, FontWidthTest, ::testing::ValuesIn(knownWidths));

TEST(CoreFontTest, ArialStandsForHelveticaInEachStyle)
{
    EXPECT_EQ(findCoreFont("Arial", ""), CoreFont::Helvetica);
    EXPECT_EQ(findCoreFont("Arial", "B"), CoreFont::HelveticaBold);
    // Letter case doesn't matter, nor does the order of the style letters: "ib" finds the bold
    // oblique font.
    EXPECT_EQ(findCoreFont("arial", "I"), CoreFont::HelveticaOblique);
    EXPECT_EQ(findCoreFont("Arial", "ib"), CoreFont::HelveticaBoldOblique);
    EXPECT_EQ(baseFontName(CoreFont::HelveticaOblique), "Helvetica-Oblique");
    // Courier as a family and U as a style yield no font at all, not a fallback to Helvetica.
    EXPECT_FALSE(findCoreFont("Courier", ""));
    EXPECT_FALSE(findCoreFont("Arial", "U"));
}

}  // namespace
}  // namespace pricelist::pdf
