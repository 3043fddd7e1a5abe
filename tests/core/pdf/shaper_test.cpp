// The shaper's shortcuts, reusing words and skipping the shaper for words no
// lookup touches, must give exactly what shaping every run whole gives.
#include "pdf/text/shaper.h"

#include "pdf/text/font_subsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_samples.h"

namespace pricelist::pdf::text {
namespace {

using testing::ScriptSample;
using testing::scriptSamples;

std::vector<std::string> texts()
{
    std::vector<std::string> all = {
        "\xCC\x81"
        "a leading mark",  // a mark with nothing before it
        "1\xE2\x81\x84"
        "2 kg, 3/4 l, 0,5 \xD0\xBB",                // fraction slash
        "office \xEF\xAC\x81 AV To Wa 1234567890",  // ligatures, kerning, digits
        // Beside a space: a mark, and bidi controls the shaper removes
        "a \xCC\x81"
        "b \xE2\x80\xAB\xD7\xA9\xD7\x9C \xD0\x91",
        "\xD8\xB1\xD8\xA8\xD9\x8A\xE2\x80\xAC def",
        // Ligatures of plain digits and letters: slashed zeros (the digit and a
        // selector), tone letters (a contour of two)
        "0\xEF\xB8\x80 10\xEF\xB8\x80 100 \xD0\x91 \xCB\xA5\xCB\xA9 \xCB\xA5",
        "\xD9\x83\xD9\x8E\xD8\xAA\xD9\x8E\xD8\xA8\xD9\x8E \xD9\x84\xD8\xA7 123",  // harakat, lam-alef
        "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 \xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0 "
        "\xE0\xA4\xB6\xE0\xA5\x8D\xE0\xA4\xB0",
        "\xCE\x86\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xB1  \xCE\xAC\xCE\xAD  double  spaces ",
        "\xE4\xB8\xAD\xE6\x96\x87 \xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A 100\xE5\x85\x83",
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D (abc) [\xD7\x90] 12.5%",
        "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2",
    };
    for (const ScriptSample& sample : scriptSamples) {
        for (const char* text : {sample.name, sample.address, sample.word, sample.mixed}) {
            all.emplace_back(text);
        }
    }
    return all;
}

TEST(ShaperTest, ShortcutsGiveWhatWholeRunsGive)
{
    Shaper quick;
    Shaper whole(false);
    for (bool bold : {false, true}) {
        for (const std::string& text : texts()) {
            // Twice: the second time words come from the cache.
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(text + (bold ? " bold" : "") + " pass " + std::to_string(pass));
                const ShapedText& expected = whole.shape(text, bold);
                std::vector<GlyphRun> runs = expected.runs;
                const ShapedText& actual = quick.shape(text, bold);
                EXPECT_EQ(actual.text, expected.text);
                EXPECT_DOUBLE_EQ(actual.advance, expected.advance);
                ASSERT_EQ(actual.runs.size(), runs.size());
                for (std::size_t r = 0; r < runs.size(); ++r) {
                    EXPECT_EQ(actual.runs[r].font, runs[r].font);
                    ASSERT_EQ(actual.runs[r].glyphs.size(), runs[r].glyphs.size()) << "run " << r;
                    for (std::size_t g = 0; g < runs[r].glyphs.size(); ++g) {
                        const Glyph& a = actual.runs[r].glyphs[g];
                        const Glyph& e = runs[r].glyphs[g];
                        EXPECT_EQ(a.id, e.id) << "run " << r << " glyph " << g;
                        EXPECT_DOUBLE_EQ(a.advance, e.advance) << "run " << r << " glyph " << g;
                        EXPECT_DOUBLE_EQ(a.xOffset, e.xOffset);
                        EXPECT_DOUBLE_EQ(a.yOffset, e.yOffset);
                        EXPECT_EQ(a.cluster, e.cluster);
                        EXPECT_EQ(a.textStart, e.textStart);
                        EXPECT_EQ(a.textLength, e.textLength);
                    }
                }
            }
        }
    }
}

// A run may start with the empty glyph (a character its font lacks): its
// face still gets its resource, and the glyph its width.
TEST(FontSubsetsTest, EmptyGlyphFirstStillRegistersTheFace)
{
    FontSubsets subsets;
    const FontId face = FontChain::instance().face(1, true);
    EXPECT_EQ(subsets.code(face, 0, U"\u0603"), 0);
    ASSERT_FALSE(subsets.empty());
    EXPECT_GT(subsets.width(face, 0), 0);
    EXPECT_EQ(subsets.resource(face), 1);
}

}  // namespace
}  // namespace pricelist::pdf::text
