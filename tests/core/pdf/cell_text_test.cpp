// The text of cells: which texts go to the core font, and the rule of the
// one scratch buffer that converted texts live in.
#include "pdf/page/cell_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pricelist::pdf {
namespace {

// A text made only of characters that WinAnsi holds comes back unshaped and in that encoding: the
// two bytes C3 A9 turn into the single byte E9.
TEST(CellTextTest, AConvertedTextStaysCurrentUntilTheNextConversion)
{
    CellText texts;
    PreparedText cafe = texts.prepare("Caf\xC3\xA9");
    ASSERT_FALSE(cafe.shaped);
    EXPECT_EQ(cafe.bytes, "Caf\xE9");
    EXPECT_TRUE(texts.isCurrent(cafe));

    // Every conversion reuses the scratch: measuring and breaking too.
    struct Conversion {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; one
        // with a capture would not convert to it.
        void (*run)(CellText&);
    };
    const Conversion conversions[] = {
        {"prepare", [](CellText& t) { ignoreResult(t.prepare("cr\xC3\xA8me")); }},
        {"width", [](CellText& t) { ignoreResult(t.width("cr\xC3\xA8me", CoreFont::Helvetica)); }},
        {"breakLines",
         [](CellText& t) {
             std::vector<TextLine> lines;
             t.breakLines("cr\xC3\xA8me", CoreFont::Helvetica, 100000, lines);
         }},
    };
    for (const Conversion& conversion : conversions) {
        // Prepared afresh in each round, since the round before has already made the last text
        // stale and the check would then pass whatever this conversion did.
        PreparedText waiting = texts.prepare("Caf\xC3\xA9");
        conversion.run(texts);
        EXPECT_FALSE(texts.isCurrent(waiting)) << conversion.name;
    }
}

// ASCII reads the same in both encodings, and the omega has no WinAnsi code, so that text stays
// UTF-8 and is shaped; neither needs converting.
TEST(CellTextTest, TextsOutsideTheScratchStayCurrent)
{
    CellText texts;
    PreparedText ascii = texts.prepare("Item 1");
    PreparedText greek = texts.prepare("\xCE\xA9mega");
    EXPECT_FALSE(ascii.shaped);
    EXPECT_TRUE(greek.shaped);
    ignoreResult(texts.prepare("Caf\xC3\xA9"));
    EXPECT_TRUE(texts.isCurrent(ascii));
    EXPECT_TRUE(texts.isCurrent(greek));
    EXPECT_EQ(ascii.bytes, "Item 1");
    EXPECT_EQ(greek.bytes, "\xCE\xA9mega");
}

TEST(CellTextTest, AParagraphKeepsTheCoreFontWhenItCan)
{
    CellText texts;
    std::vector<TextLine> lines;
    // Both calls add to the same vector, and the width is ample, so each gives one line.
    texts.breakLines("Caf\xC3\xA9 cr\xC3\xA8me", CoreFont::Helvetica, 100000, lines);
    texts.breakLines("\xCE\xA9 cr\xC3\xA8me", CoreFont::Helvetica, 100000, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Caf\xE9 cr\xE8me");
    EXPECT_FALSE(lines[0].shaped);
    EXPECT_EQ(lines[1].text, "\xCE\xA9 cr\xC3\xA8me");
    EXPECT_TRUE(lines[1].shaped);
}

}  // namespace
}  // namespace pricelist::pdf
