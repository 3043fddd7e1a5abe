/*
 * Draws documents through Document's calls, saves them and reads the finished file back, so that
 * places, colours, fonts and texts are judged by what a reader finds there. The calls measure in
 * millimetres from the top left of the page while the file holds points, and the constants and two
 * helpers below redo that arithmetic for comparison. Later tests send the output to sinks that
 * collect, count or fail, and compare bytes instead. Two orders matter: the total pages alias is
 * set before the first page, and a document given to streamTo must be finished by output to that
 * same sink.
 */
#include "pdf/page/document.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "file_bytes.h"
#include "page_raster.h"
#include "pdf/file/pdf_file.h"
#include "pdf_reader.h"
#include "platform.h"
#include "png_maker.h"
#include "scratch_folder.h"
#include "system_error.h"
#include "unicode/utf.h"

namespace pricelist::pdf {
namespace {

using testing::PdfContent;
using testing::TextRun;

// Points in a millimetre, about 2.8346. Divided by it, the margin of 28.35 pt is 10.00 mm, the gap
// between a cell's edge and its text 1.00 mm, and the page width of 595.28 pt 210.00 mm.
constexpr double k = 72.0 / 25.4;
constexpr double margin = 28.35 / k;
constexpr double cellMargin = margin / 10;
constexpr double pageWidth = 595.28 / k;
// Rounding to 0.01 pt moves an operand by at most 0.005 pt, about 0.0018 mm, so a value made of
// two rounded operands still passes.
constexpr double tolerance = 0.005;  // millimetres; operands carry 0.01 pt

// Width in millimetres of WinAnsi text from the widths table, for alignment checks.
double widthOf(std::string_view text, CoreFont font, double sizePt)
{
    int units = 0;
    for (char c : text) {
        // The cast keeps a byte such as \xE9 from becoming a negative index where char is signed.
        // The text must already be WinAnsi: the UTF-8 form of the same letter would count as two
        // characters.
        units += fontWidths(font)[static_cast<unsigned char>(c)];
    }
    return units * sizePt / 1000 / k;
}

// The baseline lies 0.3 of the font size below the middle of the cell. For a cell at 30, 8 high,
// in size 11: 30 + 4 + 3.3 / 2.8346 = 35.164 mm.
double baselineOf(double top, double height, double sizePt)
{
    return top + height / 2 + 0.3 * sizePt / k;
}

class DocumentTest : public ::testing::Test {
protected:
    PdfContent write(Document& document)
    {
        std::string path = m_directory.file("out.pdf");
        Status status = document.save(path);
        // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and this
        // function has one to return.
        EXPECT_TRUE(status.ok()) << status.message();
        return testing::readPdf(path);
    }

    testing::ScratchFolder m_directory;
};

// Follows the pen through the three ways to advance: Right adds the width (20 + 90 = 110) and
// keeps y, NextLine returns to the left margin one height down (30 + 8 = 38), and Below keeps x
// and adds only the height (38 + 4 = 42).
TEST_F(DocumentTest, CellsAlignTextOnTheBaselineAndAdvance)
{
    Document document;
    document.setFont("Arial", "", 11);
    document.addPage();
    document.setXY(20, 30);
    document.cell(90, 8, "Left", "1", Advance::Right, "L");
    EXPECT_NEAR(document.x(), 110, 1e-9);
    EXPECT_NEAR(document.y(), 30, 1e-9);
    document.cell(50, 8, "Mid", "", Advance::Right, "C");
    document.cell(0, 8, "Right", "", Advance::NextLine, "R");
    EXPECT_NEAR(document.x(), margin, 1e-9);
    EXPECT_NEAR(document.y(), 38, 1e-9);
    document.setX(40);
    document.cell(10, 4, "Below", "", Advance::Below);
    EXPECT_NEAR(document.x(), 40, 1e-9);
    EXPECT_NEAR(document.y(), 42, 1e-9);
    PdfContent content = write(document);

    double baseline = baselineOf(30, 8, 11);
    const TextRun& left = content.require("Left");
    EXPECT_EQ(left.font, "Helvetica");
    EXPECT_EQ(left.size, 11);
    EXPECT_NEAR(left.x, 20 + cellMargin, tolerance);
    EXPECT_NEAR(left.baseline, baseline, tolerance);
    const TextRun& middle = content.require("Mid");
    EXPECT_NEAR(middle.x, 110 + (50 - widthOf("Mid", CoreFont::Helvetica, 11)) / 2, tolerance);
    // Width 0 reaches the right margin.
    const TextRun& right = content.require("Right");
    // A right-aligned text is checked by where it ends, so its measured width is added to the
    // start that the file gives.
    EXPECT_NEAR(right.x + widthOf("Right", CoreFont::Helvetica, 11), pageWidth - margin - cellMargin,
                tolerance);
    EXPECT_NEAR(right.baseline, baseline, tolerance);
    EXPECT_NEAR(content.require("Below").x, 40 + cellMargin, tolerance);

    ASSERT_EQ(content.rectangles.size(), 1u);
    const auto& frame = content.rectangles[0];
    EXPECT_EQ(frame.paint, "S");
    EXPECT_NEAR(frame.x, 20, tolerance);
    EXPECT_NEAR(frame.y, 30, tolerance);
    EXPECT_NEAR(frame.width, 90, tolerance);
    EXPECT_NEAR(frame.height, 8, tolerance);
    // The default line width: 0.2 mm times 2.8346 is 0.567 pt.
    EXPECT_NE(content.qdf.find("0.567 w"), std::string::npos);
}

// A full border with a fill is one rectangle painted "B", a fill alone is "f", and a border named
// by letters is drawn as separate lines. The grey is 240 / 255 = 0.941.
TEST_F(DocumentTest, BordersAndFillDrawWhatTheyName)
{
    Document document;
    document.setFont("Arial", "B", 11);
    document.addPage();
    document.setFillColor(240, 240, 240);
    document.setXY(20, 50);
    document.cell(40, 10, "Grey", "1", Advance::Right, "C", true);
    document.cell(40, 10, "", "", Advance::Right, "", true);
    // Two cells of 40 mm from x 20 put this one at 100. L is its left edge from y 50 to 60, B its
    // bottom edge from x 100 to 140.
    document.cell(40, 10, "", "LB", Advance::Right);
    PdfContent content = write(document);

    ASSERT_EQ(content.rectangles.size(), 2u);
    EXPECT_EQ(content.rectangles[0].paint, "B");
    EXPECT_EQ(content.rectangles[0].fillColor, "0.941 g");
    EXPECT_EQ(content.rectangles[1].paint, "f");
    EXPECT_EQ(content.rectangles[1].fillColor, "0.941 g");
    // Text stays black while the fill colour is grey.
    EXPECT_EQ(content.require("Grey").color, "0 g");

    ASSERT_EQ(content.rules.size(), 2u);
    const auto& left = content.rules[0];
    EXPECT_NEAR(left.x1, 100, tolerance);
    EXPECT_NEAR(left.y1, 50, tolerance);
    EXPECT_NEAR(left.x2, 100, tolerance);
    EXPECT_NEAR(left.y2, 60, tolerance);
    const auto& bottom = content.rules[1];
    EXPECT_NEAR(bottom.x1, 100, tolerance);
    EXPECT_NEAR(bottom.y1, 60, tolerance);
    EXPECT_NEAR(bottom.x2, 140, tolerance);
    EXPECT_NEAR(bottom.y2, 60, tolerance);
}

TEST_F(DocumentTest, PageBreakRunsTheFooterAndRestoresTheState)
{
    Document document;
    document.setFooter([&document] {
        // A negative y counts up from the bottom edge of the page.
        document.setY(-15);
        // The footer leaves another font, size and position behind; the cell that caused the break
        // must not be drawn with them.
        document.setFont("Arial", "I", 9);
        // Below the page-break line, yet no break while the footer runs.
        document.cell(0, 6, "Footer " + std::to_string(document.pageNumber()), "", Advance::NextLine, "C");
    });
    document.setFont("Arial", "", 11);
    document.addPage();
    document.setFillColor(240, 240, 240);
    document.setXY(50, 270);
    // The cell would end at 270 + 8 = 278 mm, too low for the page, so the break comes first and
    // the cell moves whole to page 2: y becomes the top margin, while x stays 50 and the font and
    // grey fill carry over.
    document.cell(30, 8, "Breaks", "1", Advance::Right, "", true);
    document.cell(30, 8, "Follows", "1", Advance::NextLine);
    EXPECT_EQ(document.pageNumber(), 2);
    PdfContent content = write(document);

    EXPECT_EQ(content.pageCount, 2);
    EXPECT_EQ(content.require("Footer 1").page, 1);
    // No break follows page 2, so its footer runs only when the document is finished for saving.
    EXPECT_EQ(content.require("Footer 2").page, 2);
    EXPECT_EQ(content.require("Footer 2").font, "Helvetica-Oblique");
    const TextRun& broken = content.require("Breaks");
    EXPECT_EQ(broken.page, 2);
    EXPECT_EQ(broken.font, "Helvetica");
    EXPECT_EQ(broken.size, 11);
    EXPECT_NEAR(broken.x, 50 + cellMargin, tolerance);
    EXPECT_NEAR(broken.baseline, baselineOf(margin, 8, 11), tolerance);
    const TextRun& follows = content.require("Follows");
    EXPECT_EQ(follows.page, 2);
    EXPECT_NEAR(follows.x, 80 + cellMargin, tolerance);
    ASSERT_EQ(content.rectangles.size(), 2u);
    EXPECT_EQ(content.rectangles[0].page, 2);
    EXPECT_EQ(content.rectangles[0].fillColor, "0.941 g");
    EXPECT_NEAR(content.rectangles[0].y, margin, tolerance);
}

// The footer runs in the middle of the cell call, between taking the cell's text and drawing it.
// Both texts need converting to WinAnsi, so a conversion kept across the break would be
// overwritten by the footer's.
TEST_F(DocumentTest, ACellBreakingThePageKeepsItsTextWhileTheFooterConvertsItsOwn)
{
    std::string accents;
    // Forty accents make the footer's text 44 bytes once converted, against 10 for the cell's, so
    // it would cover the whole of the cell's text in a shared buffer.
    for (int i = 0; i < 40; ++i) {
        accents += "\xC3\xA9";
    }
    Document document;
    document.setFooter([&document, &accents] { document.cell(0, 6, "Fu\xC3\x9F " + accents); });
    document.setFont("Arial", "", 11);
    document.addPage();
    document.setY(275);
    document.cell(0, 8, "Caf\xC3\xA9 cr\xC3\xA8me");
    PdfContent content = write(document);
    EXPECT_EQ(content.require("Caf\xE9 cr\xE8me").page, 2);
    EXPECT_EQ(content.require("Fu\xDF " + std::string(40, '\xE9')).page, 1);
}

// The page count waits for the last page in a tail of each page's content;
// pages whose content after the count reads the same share one tail.
TEST_F(DocumentTest, PagesThatEndAlikeShareTheTailWithTheirCount)
{
    Document document;
    document.setTotalPagesAlias("{nb}");
    document.setFont("Arial", "", 11);
    for (int page = 1; page <= 4; ++page) {
        document.addPage();
        document.cell(40, 8, "Page " + std::to_string(page) + " of {nb}", "", pdf::Advance::Right);
        // Only page 4 has anything after its count, which gives it an ending unlike the other
        // three.
        if (page == 4) {
            document.cell(40, 8, "after the count");
        }
    }
    PdfContent content = write(document);
    ASSERT_EQ(content.pageCount, 4);
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(content.textsOn(page).at(0).text, "Page " + std::to_string(page) + " of 4");
    }
    EXPECT_EQ(content.textsOn(4).at(1).text, "after the count");

    // Each page's contents: its body, then its tail.
    const std::string file = testing::readFile(m_directory.file("out.pdf"));
    // The second object number in each page's /Contents pair is its tail. A set keeps a shared
    // number once, so its size is the number of different tails.
    std::set<std::string> tails;
    static const std::regex contents(R"(/Contents \[\d+ 0 R (\d+) 0 R\])");
    for (auto it = std::sregex_iterator(file.begin(), file.end(), contents); it != std::sregex_iterator();
         ++it) {
        tails.insert((*it)[1].str());
    }
    EXPECT_EQ(tails.size(), 2u) << "pages 1 to 3 share a tail, page 4 has its own";
}

TEST_F(DocumentTest, TotalPagesAliasIsReplacedOnEveryPage)
{
    Document document;
    document.setTotalPagesAlias("{nb}");
    document.setFont("Arial", "", 11);
    for (int page = 0; page < 3; ++page) {
        document.addPage();
        // Three aliases in one text, two of them side by side: with three pages, {nb}{nb} becomes
        // 33, so each place is replaced and nothing between them is lost or added.
        document.cell(0, 8, "Page {nb} of {nb}{nb}");
    }
    PdfContent content = write(document);
    ASSERT_EQ(content.pageCount, 3);
    for (int page = 1; page <= 3; ++page) {
        ASSERT_EQ(content.textsOn(page).size(), 1u);
        EXPECT_EQ(content.textsOn(page)[0].text, "Page 3 of 33");
    }

    // A page count longer than the alias.
    Document shortAlias;
    shortAlias.setTotalPagesAlias("#");
    shortAlias.setFont("Arial", "", 11);
    // Ten pages turn the one-character alias into two characters, so a replacement that relied on
    // the alias's own length would cut the count or damage the text after it.
    for (int page = 0; page < 10; ++page) {
        shortAlias.addPage();
        shortAlias.cell(0, 8, "# pages");
    }
    EXPECT_EQ(write(shortAlias).textsOn(10).at(0).text, "10 pages");

    Document withoutAlias;
    withoutAlias.setFont("Arial", "", 11);
    withoutAlias.addPage();
    // With no alias set, the braces are ordinary text and print as typed.
    withoutAlias.cell(0, 8, "{nb}");
    EXPECT_NE(write(withoutAlias).find("{nb}"), nullptr);
}

#if PRICELIST_CHECKS
// An alias the content would hold escaped, or in other bytes than typed,
// could never be found there to be replaced.
TEST(DocumentDeathTest, AnAliasTheContentWouldNotHoldAsSetIsCaught)
{
    for (std::string_view alias : {"(nb)", "{nb\\}", "\xE2\x84\x96"}) {
        Document document;
        // EXPECT_DEATH runs the call in a child process, so the loop goes on to the next alias
        // after each abort. Parentheses and backslashes are escaped in a PDF string, and the third
        // alias is a character outside WinAnsi.
        EXPECT_DEATH(document.setTotalPagesAlias(std::string(alias)), "alias") << alias;
    }
}
#endif

struct Wrapping {
    // Also the suffix of the test's name, so it has to be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    // The expected lines from top to bottom; an empty string is a line that takes up height only.
    std::vector<std::string> lines;
};

// Printed by its name, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const Wrapping& c, std::ostream* out)
{
    *out << c.name;
}

// Bold 13 in a 70 mm cell leaves 14828 thousandths of the font size per line;
// a bold "W" is 944, "0" 556, "z" 500, "y" 556 and a space 278.
const Wrapping wrappings[] = {
    {"ExactlyTheLimitFits", "WWWWWWWWWWWWWW00z", {"WWWWWWWWWWWWWW00z"}},
    {"OneUnitMoreBreaksBeforeTheLastCharacter", "WWWWWWWWWWWWWW00y", {"WWWWWWWWWWWWWW00", "y"}},
    {"BreaksAtTheLastSpace", "WWWWW WWWW WWWWWWWW", {"WWWWW WWWW", "WWWWWWWW"}},
    {"LongWordWithoutSpace",
     std::string(40, 'W'),
     {std::string(15, 'W'), std::string(15, 'W'), std::string(10, 'W')}},
    {"LineFeedsAndEmptyLines", "A\r\n\nB\n", {"A", "", "B"}},
    {"EmptyText", "", {""}},
};

class MultiCellTest : public DocumentTest, public ::testing::WithParamInterface<Wrapping> {};

// The widths decide the cases: fourteen W, two 0 and a z are 13216 + 1112 + 500 = 14828, exactly
// the limit, while a y in place of the z makes 14884 and moves down. Fifteen W are 14160 and
// sixteen 15104, hence the long word's pieces of 15, 15 and 10. A carriage return before a line
// feed is dropped, and a final line feed opens no further line.
TEST_P(MultiCellTest, BreaksLinesAtTheInnerWidth)
{
    const Wrapping& wrapping = GetParam();
    Document document;
    document.setFont("Arial", "B", 13);
    document.addPage();
    document.setXY(130, 10);
    // From x 130 and 70 wide, the cell ends at 200, which is why the right-aligned lines below are
    // checked against 200 less the cell margin.
    document.multiCell(70, 6, wrapping.text, "", "R");
    EXPECT_NEAR(document.x(), margin, 1e-9);
    // Empty lines count in full: three lines of 6 mm take y from 10 to 28.
    EXPECT_NEAR(document.y(), 10 + 6.0 * static_cast<double>(wrapping.lines.size()), 1e-9);
    PdfContent content = write(document);

    // Empty lines take their place but draw nothing.
    std::size_t run = 0;
    // i counts the wrapped lines and sets the expected height, while run counts the texts found in
    // the file; they part after the first empty line.
    for (std::size_t i = 0; i < wrapping.lines.size(); ++i) {
        if (wrapping.lines[i].empty()) {
            continue;
        }
        ASSERT_LT(run, content.texts.size());
        const TextRun& line = content.texts[run++];
        EXPECT_EQ(line.text, wrapping.lines[i]);
        EXPECT_NEAR(line.baseline, baselineOf(10 + 6.0 * static_cast<double>(i), 6, 13), tolerance) << i;
        EXPECT_NEAR(line.x + widthOf(line.text, CoreFont::HelveticaBold, 13), 200 - cellMargin, tolerance);
    }
    // Catches texts drawn beyond the expected ones, which the loop would not see.
    EXPECT_EQ(run, content.texts.size());
}

INSTANTIATE_TEST_SUITE_P(Texts, MultiCellTest, ::testing::ValuesIn(wrappings),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(DocumentTest, SpecialCharactersPrintAsTyped)
{
    Document document;
    document.setFont("Arial", "", 11);
    document.addPage();
    document.cell(0, 8, "Tea (large) \\ 2 cups", "", Advance::NextLine);
    document.cell(0, 8, "Return\rhere", "", Advance::NextLine);
    document.cell(0, 8, "Caf\xC3\xA9 cr\xC3\xA8me, Jalape\xC3\xB1o, \xE2\x82\xAC 5", "", Advance::NextLine);
    document.cell(0, 8, "\xE6\x97\xA5\xE6\x9C\xAC and bad \xFF\xC3", "", Advance::NextLine);
    // Measured after conversion: "é" is one glyph as wide as "e".
    document.cell(50, 8, "\xC3\xA9", "", Advance::NextLine, "R");
    document.cell(50, 8, "e", "", Advance::NextLine, "R");
    PdfContent content = write(document);

    // A bare carriage return inside a PDF string is read as a line feed, so finding it unchanged
    // shows that it was written escaped.
    EXPECT_NE(content.find("Return\rhere"), nullptr);
    // Both letters are right-aligned in cells of 50 mm. Measuring the two UTF-8 bytes of the
    // accented one would have started it further left.
    EXPECT_NEAR(content.require("\xE9").x, content.require("e").x, tolerance);
    std::string seen = testing::extractText(m_directory.file("out.pdf"));
    EXPECT_NE(seen.find("Tea (large) \\ 2 cups"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Caf\xC3\xA9 cr\xC3\xA8me, Jalape\xC3\xB1o, \xE2\x82\xAC 5"), std::string::npos)
        << seen;
    // Japanese is drawn with an embedded font; malformed bytes still print "?".
    EXPECT_NE(seen.find("\xE6\x97\xA5\xE6\x9C\xAC and bad ??"), std::string::npos) << seen;
}

TEST_F(DocumentTest, InformationFontsAndVersion)
{
    // The clock is read before and after the document is made, so the creation date must fall
    // between the two whatever second it was taken in.
    std::time_t before = std::time(nullptr);
    Document document;
    document.setFont("Arial", "B", 11);
    document.addPage();
    document.cell(0, 8, "x");
    PdfContent content = write(document);
    std::time_t after = std::time(nullptr);

    EXPECT_EQ(content.version, "1.3");
    EXPECT_EQ(content.pageCount, 1);
    EXPECT_NE(content.qdf.find("/Producer (vorir-ivode-vadu PDF writer)"), std::string::npos);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(content.qdf, match, std::regex(R"(/CreationDate \((D:\d{14})\))")));
    // Copied out at once, because the next search overwrites match.
    std::string created = match[1];
    ASSERT_TRUE(std::regex_search(content.qdf, match, std::regex(R"(/ModDate \((D:\d{14})\))")));
    EXPECT_EQ(match[1], created);
    const std::tm first = testing::localTime(before);
    const std::tm last = testing::localTime(after);
    // The dates compare as strings because year, month, day and time stand in that order with
    // fixed widths.
    EXPECT_GE(created, pdfDate(first));
    EXPECT_LE(created, pdfDate(last));

    EXPECT_NE(content.qdf.find("/BaseFont /Helvetica-Bold"), std::string::npos);
    EXPECT_NE(content.qdf.find("/Encoding /WinAnsiEncoding"), std::string::npos);
    EXPECT_NE(content.qdf.find("/Subtype /Type1"), std::string::npos);
    EXPECT_EQ(content.qdf.find("/FontFile"), std::string::npos);
    EXPECT_NE(content.qdf.find("/MediaBox [\n    0\n    0\n    595.28\n    841.89\n  ]"), std::string::npos);
}

// Every character of WinAnsiEncoding, as UTF-8.
std::string everyWinAnsiCharacter()
{
    // The characters that WinAnsi keeps at codes 0x80 to 0x9F. Their Unicode values are scattered,
    // so they are listed, while the ranges on either side match Unicode code for code and can be
    // counted through.
    const std::u32string high = U"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152"
                                U"\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
                                U"\u0153\u017E\u0178";
    std::string text;
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        unicode::appendUtf8(text, c);
    }
    unicode::appendUtf8(text, high);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        unicode::appendUtf8(text, c);
    }
    return text;
}

// The core fonts carry the widths the cells are laid out with, so that no
// reader's own metrics move a character; a reader that had the same
// metrics draws the page as before, to the pixel.
TEST_F(DocumentTest, CoreFontsCarryTheWidthsOfTheLayout)
{
    Document document;
    document.addPage();
    for (const char* style : {"", "B", "I"}) {
        document.setFont("Arial", style, 9);
        document.multiCell(0, 5, everyWinAnsiCharacter(), "1");
        document.cell(0, 5, "Caf\xC3\xA9 \xE2\x82\xAC 12,50 \xC2\xAB x \xC2\xBB \xE2\x80\xBA y", "",
                      Advance::NextLine);
    }
    std::string path = m_directory.file("widths.pdf");
    ASSERT_TRUE(document.save(path).ok()) << document.status().message();
    PdfContent content = testing::readPdf(path);

    const std::map<std::string, CoreFont> expected = {{"Helvetica", CoreFont::Helvetica},
                                                      {"Helvetica-Bold", CoreFont::HelveticaBold},
                                                      {"Helvetica-Oblique", CoreFont::HelveticaOblique}};
    std::set<std::string> seen;
    // Finds each Type 1 font and cuts out the object around it, from the nearest " obj" before the
    // match to the next "endobj", so that the searches below cannot pick up another font's
    // entries.
    for (std::size_t at = content.qdf.find("/Subtype /Type1"); at != std::string::npos;
         at = content.qdf.find("/Subtype /Type1", at + 1)) {
        std::size_t start = content.qdf.rfind(" obj\n", at);
        std::string font = content.qdf.substr(start, content.qdf.find("endobj", at) - start);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(font, match, std::regex(R"(/BaseFont /([A-Za-z-]+))"))) << font;
        std::string name = match[1];
        SCOPED_TRACE(name);
        ASSERT_TRUE(expected.count(name));
        seen.insert(name);
        ASSERT_TRUE(std::regex_search(font, match, std::regex(R"(/FirstChar (\d+))"))) << font;
        const int first = std::stoi(match[1]);
        ASSERT_TRUE(std::regex_search(font, match, std::regex(R"(/LastChar (\d+))"))) << font;
        EXPECT_EQ(first, 32);
        EXPECT_EQ(std::stoi(match[1]), 255);
        ASSERT_TRUE(std::regex_search(font, match, std::regex(R"(/Widths \[([\s\d]*)\])"))) << font;
        std::istringstream numbers(match[1].str());
        std::vector<int> widths{std::istream_iterator<int>(numbers), std::istream_iterator<int>()};
        const FontWidths& ours = fontWidths(expected.at(name));
        // Codes 32 to 255 make 224 widths, compared in order with the layout's own table from code
        // 32 on.
        EXPECT_EQ(widths, std::vector<int>(ours.begin() + first, ours.end()));
    }
    // Without this, a file in which the loop found no font, or only some of the three, would pass.
    EXPECT_EQ(seen.size(), expected.size());

    // The same file with the widths blanked out by spaces, which keep every
    // offset of the cross-reference table, draws the same pixels.
    static const std::regex widthsEntries(R"( /FirstChar [^\]]*\])");
    std::string rest = testing::readFile(path);
    std::string blanked;
    int fonts = 0;
    // Each round moves the text up to a match into blanked, puts as many spaces as the match was
    // long, and goes on with what follows it. The suffix is copied before rest is replaced, since
    // found points into rest.
    for (std::smatch found; std::regex_search(rest, found, widthsEntries); ++fonts) {
        blanked += found.prefix().str() + std::string(static_cast<std::size_t>(found.length(0)), ' ');
        rest = found.suffix().str();
    }
    blanked += rest;
    EXPECT_EQ(fonts, 3);
    ASSERT_EQ(blanked.find("/Widths"), std::string::npos);
    std::string withoutWidths = m_directory.file("no-widths.pdf");
    testing::writeFile(withoutWidths, blanked);
    testing::PageRaster now(path, 1, 150);
    testing::PageRaster before(withoutWidths, 1, 150);
    ASSERT_TRUE(now.valid() && before.valid()) << now.toolOutput() << before.toolOutput();
    // Two blank pages would also differ in no pixel, so there must first be ink.
    EXPECT_GT(now.inkIn(10, 10, 200, 80), 1000);
    EXPECT_EQ(now.differingPixels(before), 0);
}

// After the first error the document stays in that state: later drawing calls add nothing, and
// save and output both return the same message.
TEST_F(DocumentTest, TheFirstErrorIsKeptAndNothingIsWritten)
{
    std::string path = m_directory.file("out.pdf");
    testing::writeFile(path, "previous price list");
    Document document;
    document.setFont("Arial", "", 11);
    document.addPage();
    document.setFont("Courier", "", 11);
    // Also an invalid call, with a style that does not exist, yet the message stays that of
    // Courier.
    document.setFont("Arial", "Z", 11);
    document.cell(0, 8, "after the error");
    document.addPage();
    document.setXY(50, 60);
    // The second addPage did nothing, but the position can still be set and read.
    EXPECT_EQ(document.pageNumber(), 1);
    EXPECT_NEAR(document.x(), 50, 1e-9);
    EXPECT_NEAR(document.y(), 60, 1e-9);

    Status saved = document.save(path);
    EXPECT_EQ(saved.message(), "undefined font: Courier");
    StringSink sink;
    EXPECT_EQ(document.output(sink).message(), "undefined font: Courier");
    EXPECT_TRUE(sink.bytes().empty());
    // The failed save leaves the earlier file as it was, and the folder listing shows that no
    // partial file stays beside it.
    EXPECT_EQ(testing::readFile(path), "previous price list");
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"out.pdf"});
}

// The style follows the family after a space only when there is one.
TEST_F(DocumentTest, AnUndefinedFontIsNamedWithItsStyle)
{
    struct Case {
        const char* family;
        const char* style;
        const char* message;
    };
    for (const Case& c :
         {Case{"Courier", "", "undefined font: Courier"}, Case{"Courier", "B", "undefined font: Courier B"},
          Case{"Symbol", "BI", "undefined font: Symbol BI"}}) {
        Document document;
        document.setFont(c.family, c.style, 11);
        EXPECT_EQ(document.status().message(), c.message) << c.family << " " << c.style;
    }
}

TEST_F(DocumentTest, MisuseIsAnError)
{
    Document noPage;
    noPage.setFont("Arial", "", 11);
    noPage.cell(0, 8, "no page");
    StringSink sink;
    EXPECT_EQ(noPage.output(sink).message(), "no page has been added");

    Document lateAlias;
    // The page is added first on purpose: the alias is refused once a page exists.
    lateAlias.addPage();
    lateAlias.setTotalPagesAlias("{nb}");
    EXPECT_EQ(lateAlias.output(sink).message(), "the total pages alias must be set before the first page");

    Document streamed;
    StringSink first;
    streamed.streamTo(first);
    streamed.addPage();
    // The document was bound to the sink named first by streamTo, so a different one is refused.
    EXPECT_EQ(streamed.output(sink).message(), "the document is already being written elsewhere");
}

// Fails like a full disk once `limit` bytes went through.
class FailingSink : public Sink {
public:
    explicit FailingSink(std::size_t limit) : m_limit(limit) {}
    Status write(std::string_view bytes) override
    {
        // The min keeps the unsigned subtraction from going below zero. With a limit of 100 and 60
        // bytes kept, a write of 50 has room for 40: those are kept, and the write then fails. A
        // write that fits exactly succeeds.
        std::size_t room = m_limit - std::min(m_limit, m_written.size());
        m_written += bytes.substr(0, room);
        if (bytes.size() > room) {
            return fileError("write", "Pricelist.pdf", testing::errorCode(testing::Fault::diskFull));
        }
        return Status::success();
    }
    const std::string& written() const { return m_written; }

private:
    std::size_t m_limit;
    std::string m_written;
};

TEST_F(DocumentTest, AFailingSinkIsTheResult)
{
    Document document;
    document.setFont("Arial", "", 11);
    document.addPage();
    FailingSink sink(100);
    EXPECT_EQ(document.output(sink).message(),
              "write Pricelist.pdf: " + testing::reason(testing::Fault::diskFull));
    EXPECT_EQ(sink.written().substr(0, 9), "%PDF-1.3\n");

    // The finished document can still go elsewhere, unchanged.
    StringSink memory;
    ASSERT_TRUE(document.output(memory).ok());
    // The failed sink holds the first 100 bytes and the second attempt starts with the same ones:
    // an error from output's sink does not stick to the document, unlike one from a stream.
    EXPECT_EQ(memory.bytes().substr(0, 100), sink.written());
}

// Keeps what it is given, and counts the writes.
class PiecesSink : public StringSink {
public:
    Status write(std::string_view bytes) override
    {
        ++m_writes;
        return StringSink::write(bytes);
    }
    int writes() const { return m_writes; }

private:
    int m_writes = 0;
};

// A thousand pages of numbered rows, some hundreds of kilobytes compressed,
// with the image at `logo` on the first page when given.
void composeLongTable(Document& document, const std::string& logo = "")
{
    // Has to come before the first addPage, which is in the loop below.
    document.setTotalPagesAlias("{nb}");
    document.setFont("Arial", "", 11);
    for (int page = 1; page <= 1000; ++page) {
        document.addPage();
        if (page == 1 && !logo.empty()) {
            document.image(logo, 10, 10, 10, 10);
        }
        // Thirty rows and the last line, at 8 mm each, are 248 mm, so each turn of the outer loop
        // fills one page without a break of its own.
        for (int row = 0; row < 30; ++row) {
            document.cell(90, 8, "Row " + std::to_string(page * 1000 + row * 7919), "1", Advance::Right);
            document.cell(90, 8, std::to_string(page * row) + ".50", "1", Advance::NextLine, "R");
        }
        document.cell(0, 8, "Page " + std::to_string(page) + " of {nb}");
    }
}

std::string withoutDates(std::string file)
{
    // The two documents may be finished in different seconds. The digits go from both files alike,
    // and the rest can then be compared byte for byte.
    static const std::regex date("D:[0-9]{14}");
    return std::regex_replace(file, date, "D:");
}

TEST_F(DocumentTest, AStreamedDocumentIsTheSameFileInPieces)
{
    Document whole;
    composeLongTable(whole);
    StringSink once;
    ASSERT_TRUE(whole.output(once).ok());

    Document streamed;
    PiecesSink pieces;
    streamed.streamTo(pieces);
    composeLongTable(streamed);
    ASSERT_TRUE(streamed.output(pieces).ok());
    // More than two writes show that the file really went out in pieces and was not held back to
    // the end.
    EXPECT_GT(pieces.writes(), 2);
    EXPECT_EQ(withoutDates(pieces.bytes()), withoutDates(once.bytes()));

    std::string path = m_directory.file("streamed.pdf");
    testing::writeFile(path, pieces.bytes());
    PdfContent content = testing::readPdf(path);
    EXPECT_EQ(content.pageCount, 1000);
    // The total is known only after the last page, when much of the file has already gone out, and
    // the count must still be filled in.
    EXPECT_EQ(content.textsOn(1000).back().text, "Page 1000 of 1000");
}

// The header names the version a soft mask needs while it is still in
// memory; once it went, the catalog names it.
TEST_F(DocumentTest, ASoftMaskRaisesTheVersionOfAStreamedFile)
{
    std::string logo = m_directory.file("alpha.png");
    testing::writeFile(
        logo, testing::encodePng({.width = 1, .height = 1, .colorType = 6, .pixels = {0, 0, 255, 128}}));
    // The pixel's alpha of 128 is what calls for a soft mask. Placed on page 1, it is known while
    // the header can still say 1.4; placed after a thousand pages, it comes when 1.3 has already
    // been sent, and /Version in the catalog has to raise it.
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "placed on the last page" : "placed on the first page");
        Document document;
        StringSink sink;
        document.streamTo(sink);
        composeLongTable(document, late ? "" : logo);
        if (late) {
            document.image(logo, 10, 10, 10, 10);
        }
        ASSERT_TRUE(document.output(sink).ok()) << document.status().message();
        EXPECT_EQ(sink.bytes().substr(0, 8), late ? "%PDF-1.3" : "%PDF-1.4");
        // Checks both ways: the catalog entry must be there in the late case and absent in the
        // early one.
        EXPECT_EQ(sink.bytes().find("/Version /1.4") != std::string::npos, late);
        std::string path = m_directory.file("masked.pdf");
        testing::writeFile(path, sink.bytes());
        EXPECT_NE(testing::readPdf(path).qdf.find("/SMask"), std::string::npos);
    }
}

// A page lists the fonts, images and forms its content draws with, and no
// others: the logo of page 1, and the soft mask with it, stays out of the
// pages after, and a font used on one page only is listed there alone.
TEST_F(DocumentTest, EachPageListsTheResourcesItDrawsWithAlone)
{
    std::string logo = m_directory.file("alpha.png");
    testing::writeFile(
        logo, testing::encodePng({.width = 1, .height = 1, .colorType = 6, .pixels = {0, 0, 255, 128}}));
    const std::string greek = "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1";
    Document document;
    document.setTotalPagesAlias("{nb}");
    document.setFooter([&] {
        document.setFont("Arial", "I", 8);
        document.setY(-10);
        document.cell(0, 5, "Page " + std::to_string(document.pageNumber()) + " of {nb}");
    });
    document.setFont("Arial", "", 11);
    document.addPage();
    document.image(logo, 10, 10, 10, 10);
    document.cell(90, 8, greek, "1", Advance::NextLine);
    // At 8 mm each, 200 rows are 1600 mm, more than five whole sheets of 297 mm, so full pages lie
    // between the first and the last.
    for (int row = 0; row < 200; ++row) {
        document.cell(90, 8, "Row " + std::to_string(row), "1", Advance::Right);
        document.cell(90, 8, std::to_string(row) + ".50", "1", Advance::NextLine, "R");
    }
    document.setFont("Arial", "B", 11);
    // The only text in bold, and Greek, so its embedded font is needed on the last page alone, as
    // the regular one is on the first.
    document.cell(90, 8, greek, "1", Advance::NextLine);
    PdfContent content = write(document);

    const auto& listed = content.listedResources;
    ASSERT_GE(content.pageCount, 5);
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(content.pageCount));
    for (std::size_t page = 0; page < listed.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        // Compares what the page's dictionary names with what its content uses, so both a missing
        // and a needless entry fail.
        EXPECT_EQ(listed[page], content.drawnResources[page]);
        EXPECT_EQ(listed[page].count("I1"), page == 0 ? 1u : 0u);
        EXPECT_EQ(listed[page].count("U1"), page == 0 ? 1u : 0u);
        EXPECT_EQ(listed[page].count("U2"), page + 1 == listed.size() ? 1u : 0u);
    }
    EXPECT_EQ(listed[0], (std::set<std::string>{"F1", "F2", "I1", "U1"}));
    // From page 3 on the full pages' frames recur and are drawn by a form;
    // such pages name the same resources and share one dictionary.
    EXPECT_EQ(listed[2], (std::set<std::string>{"F1", "F2", "X1"}));
    EXPECT_EQ(listed[3], listed[2]);
    std::smatch third, fourth;
    // [^>]* cannot pass the end of a dictionary, so the /Resources number found belongs to the
    // page named and not to a later object.
    ASSERT_TRUE(std::regex_search(content.qdf, third, std::regex(R"(%% Page 3\n[^>]*/Resources (\d+) 0 R)")));
    ASSERT_TRUE(
        std::regex_search(content.qdf, fourth, std::regex(R"(%% Page 4\n[^>]*/Resources (\d+) 0 R)")));
    EXPECT_EQ(third[1], fourth[1]);
}

TEST_F(DocumentTest, AStreamThatFailsStopsTheDocument)
{
    Document document;
    FailingSink sink(1000);
    document.streamTo(sink);
    composeLongTable(document);
    const std::string diskFull = "write Pricelist.pdf: " + testing::reason(testing::Fault::diskFull);
    // The error shows in the status while pages are still being composed, before output is called,
    // and output then returns the same one.
    EXPECT_EQ(document.status().message(), diskFull);
    EXPECT_EQ(document.output(sink).message(), diskFull);
    // Exactly the limit: the write that failed filled the last of the room, and none of the later
    // pages added to it.
    EXPECT_EQ(sink.written().size(), 1000u);
}

}  // namespace
}  // namespace pricelist::pdf
