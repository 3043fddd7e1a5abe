// What the content writer saves by holding strokes back, placing one text
// from another and drawing recurring strokes by a form must leave the page
// exactly as drawn in full.
#include "pdf/content/content_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "page_raster.h"
#include "pdf/file/pdf_file.h"
#include "scratch_folder.h"
#include "status.h"

namespace pricelist::pdf {
namespace {

double asRead(const std::string& operand)
{
    double value = 0;
    std::from_chars(operand.data(), operand.data() + operand.size(), value);
    return value;
}

// The places where a reader puts each Tj's line, adding up Td operands as
// a reader does, from (0, 0) in each text object.
std::vector<std::pair<double, double>> textPlaces(std::string_view content)
{
    std::vector<std::pair<double, double>> places;
    std::istringstream words{std::string(content)};
    std::vector<std::string> operands;
    double x = 0;
    double y = 0;
    for (std::string word; words >> word;) {
        if (word == "BT") {
            x = y = 0;
        } else if (word == "Td") {
            x += asRead(operands.at(0));
            y += asRead(operands.at(1));
        } else if (word == "Tj") {
            places.emplace_back(x, y);
        }
        operands.push_back(word);
        if (operands.size() > 2) {
            operands.erase(operands.begin());
        }
    }
    return places;
}

TEST(ContentWriterTest, ATextPlacedFromTheOneBeforeLandsExactlyWhereItsOwnPlaceWould)
{
    // Every right-aligned price across a table column, after a name.
    for (long long price = 4000; price < 56000; ++price) {
        ByteBuffer out;
        ContentWriter writer(out);
        writer.beginPage();
        writer.text(31.19, 597.65, "Item");
        writer.text(static_cast<double>(price) / 100, 597.65, "1.00");
        writer.finishPage();
        auto places = textPlaces(out.view());
        ASSERT_EQ(places.size(), 2u);
        ASSERT_EQ(places[1].first, asRead(std::to_string(price / 100) + "." +
                                          std::to_string(price % 100 / 10) + std::to_string(price % 10)))
            << out.view();
        ASSERT_EQ(places[1].second, asRead("597.65"));
    }
}

TEST(ContentWriterTest, StrokesWaitOnlyBehindTextsInTheirOwnColour)
{
    ByteBuffer out;
    ContentWriter writer(out);
    writer.beginPage();
    writer.rectangle(5, 25, 100, -10, Paint::Stroke);
    writer.line(5, 15, 105, 15);
    writer.text(10, 20, "ahead of the black frames");
    writer.rectangle(5, 45, 100, -10, Paint::Fill);
    writer.rectangle(5, 65, 100, -10, Paint::Stroke);
    writer.useFillColor("1 0 0 rg");
    writer.rectangle(5, 85, 100, -10, Paint::Stroke);
    writer.text(10, 80, "red, after a black frame");
    writer.finishPage();
    std::string content(out.view());
    auto at = [&](std::string_view what) { return content.find(what); };
    EXPECT_LT(at("(ahead of the black frames)"), at("l S")) << content;
    EXPECT_LT(at("l S"), at("re f")) << content;
    EXPECT_LT(at("65.00 100.00 -10.00 re S"), at("1 0 0 rg")) << content;
    EXPECT_LT(at("85.00 100.00 -10.00 re S"), at("(red, after a black frame)")) << content;
}

TEST(ContentWriterTest, LinesInEmbeddedFontsGoAheadOfFramesAsTheOtherTextsDo)
{
    ByteBuffer out;
    ContentWriter writer(out);
    writer.beginPage();
    const PlacedGlyph glyphs[] = {{3, 0, 0, 600}, {4, 600, 0, 500}};
    for (double y : {700.0, 680.0}) {
        writer.rectangle(30, y, 250, -20, Paint::Stroke);
        writer.text(32, y - 14, "Item");
        writer.beginGlyphs(300, y - 14);
        writer.glyphRun(1, 11, glyphs);
        writer.endGlyphs();
    }
    writer.finishPage();
    const std::string content(out.view());
    EXPECT_GT(content.find("700.00 250.00 -20.00 re S"), content.rfind("ET Q")) << content;
    // Text objects neither nest nor stay open.
    std::istringstream words(content);
    int open = 0;
    for (std::string word; words >> word;) {
        open += word == "BT" ? 1 : word == "ET" ? -1 : 0;
        ASSERT_TRUE(open == 0 || open == 1) << content;
    }
    EXPECT_EQ(open, 0) << content;
    EXPECT_EQ(textPlaces(content).size(), 2u);
}

// A text object holds no paths: a line's glyph outlines follow its text,
// placed from the line's start at the run's size, and only that line's.
TEST(ContentWriterTest, GlyphOutlinesFollowTheirLinesText)
{
    ByteBuffer out;
    ContentWriter writer(out);
    writer.beginPage();
    const PlacedGlyph glyphs[] = {{3, 0, 0, 600}};
    writer.beginGlyphs(300, 700, u"ab");
    writer.glyphRun(1, 10, glyphs);
    writer.glyphOutline(600, -50, 10, "0 0 m 100 0 l 100 100 l h ");
    writer.glyphOutline(700, 0, 10, "");
    writer.endGlyphs();
    writer.beginGlyphs(300, 680);
    writer.glyphRun(1, 10, glyphs);
    writer.endGlyphs();
    writer.finishPage();
    const std::string content(out.view());

    const std::string outline = "q 0.01000 0 0 0.01000 306.00 699.50 cm 0 0 m 100 0 l 100 100 l h f Q\n";
    std::size_t at = content.find(outline);
    ASSERT_NE(at, std::string::npos) << content;
    EXPECT_EQ(content.find(" cm ", at + outline.size()), std::string::npos) << "drawn twice:\n" << content;
    EXPECT_LT(content.find("ET EMC "), at) << content;
    EXPECT_EQ(content.substr(at + outline.size(), 2), "Q\n") << content;
}

// One page of a table: `rows` framed rows from `top` down, each row's text
// after its frames, the page's footer rule in the footer's own grey.
std::string tablePage(ContentWriter& writer, ByteBuffer& out, int rows, double top = 800)
{
    out.clear();
    writer.beginPage();
    for (int row = 0; row < rows; ++row) {
        double y = top - 20 * row;
        writer.rectangle(30, y, 250, -20, Paint::Stroke);
        writer.rectangle(280, y, 250, -20, Paint::Stroke);
        writer.text(32, y - 14, "Item");
    }
    writer.useStrokeColor("0.5 G");
    writer.line(30, 40, 530, 40);
    writer.finishPage();
    return std::string(out.view());
}

TEST(ContentWriterTest, ARunOfStrokesSeenBeforeIsDrawnByItsForm)
{
    ByteBuffer out;
    StrokeForms forms;
    ContentWriter writer(out, &forms);
    const std::string inPlace = tablePage(writer, out, 30);
    EXPECT_NE(inPlace.find("280.00 800.00 250.00 -20.00 re S"), std::string::npos) << inPlace;
    EXPECT_EQ(inPlace.find(" Do"), std::string::npos) << "a run seen once stays in place";

    const std::string second = tablePage(writer, out, 30);
    const std::string third = tablePage(writer, out, 30);
    for (const std::string& page : {second, third}) {
        EXPECT_EQ(page.find("re S"), std::string::npos) << page;
        // The form goes where the strokes went: after the texts and before
        // the footer's grey.
        EXPECT_GT(page.find("/X1 Do\n"), page.rfind("(Item)")) << page;
        EXPECT_LT(page.find("/X1 Do\n"), page.find("0.5 G")) << page;
        EXPECT_NE(page.find("30.00 40.00 m 530.00 40.00 l S"), std::string::npos) << page;
    }
    ASSERT_EQ(forms.forms().size(), 1u);
    ByteBuffer form;
    writeStrokes(form, forms.forms()[0]);
    EXPECT_NE(inPlace.find(form.view()), std::string::npos) << "the form holds the strokes drawn in place";

    // Another table's frames, and a run too short to pay for a form, stay in place.
    EXPECT_EQ(tablePage(writer, out, 30, 700).find(" Do"), std::string::npos);
    const std::string shortRun = tablePage(writer, out, StrokeForms::minimumRun / 2 - 1);
    EXPECT_EQ(tablePage(writer, out, StrokeForms::minimumRun / 2 - 1), shortRun);
    EXPECT_EQ(shortRun.find(" Do"), std::string::npos);
}

// Random pages drawn by a writer that reorders and by one that writes as
// called: the reordering may save operators, never change a pixel.
class RandomPage {
public:
    explicit RandomPage(unsigned seed) : m_random(seed) {}

    void draw(ContentWriter& writer)
    {
        std::mt19937 random = m_random;
        writer.beginPage();
        writer.setFont(1, 24);
        for (int step = 0; step < 40; ++step) {
            drawOne(writer, random);
        }
        writer.finishPage();
    }

private:
    // Everything lands in a small square, so that most of it overlaps.
    static double place(std::mt19937& random)
    {
        return std::uniform_real_distribution<double>(20, 120)(random);
    }

    static void drawOne(ContentWriter& writer, std::mt19937& random)
    {
        constexpr std::array<std::string_view, 4> fills = {"0 g", "1 0 0 rg", "0 0 1 rg", "0.6 g"};
        constexpr std::array<std::string_view, 4> strokes = {"0 G", "1 0 0 RG", "0 1 0 RG", "0.6 G"};
        constexpr std::array<Paint, 3> paints = {Paint::Stroke, Paint::Fill, Paint::FillAndStroke};
        auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        switch (pick(9)) {
        case 0:
            writer.setLineWidth(0.5 + pick(4) * 2);
            break;
        case 1:
            writer.setFont(1 + pick(2), 12 + pick(3) * 10);
            break;
        case 2:
            writer.useFillColor(fills[static_cast<std::size_t>(pick(4))]);
            break;
        case 3:
            writer.useStrokeColor(strokes[static_cast<std::size_t>(pick(4))]);
            break;
        case 4:
            writer.rectangle(place(random), place(random), place(random) - 60, place(random) - 60,
                             paints[static_cast<std::size_t>(pick(3))]);
            break;
        case 5:
            writer.line(place(random), place(random), place(random), place(random));
            break;
        case 6:
            writer.image(1, place(random), place(random), 30, 20);
            break;
        case 7:
            ignoreResult(writer.textWithCut(place(random), place(random), "Page 1", " of 9"));
            break;
        default:
            // Often on the line of the text before, as a table's row is.
            writer.text(place(random), pick(2) == 0 ? 70 : place(random), "HWX");
            break;
        }
    }

    std::mt19937 m_random;
};

// A 2 by 2 grey image for /I1.
PdfImage checkerboard()
{
    PdfImage image;
    image.width = 2;
    image.height = 2;
    image.colorSpace = "DeviceGray";
    image.data = std::string("\x00\xFF\xFF\x00", 4);
    return image;
}

// The pages as a file of their own, with the fonts /F1 and /F2 and the image /I1.
std::string writePages(const std::vector<std::string>& pages, const PdfImage& image)
{
    PdfFile file;
    PageResources named;
    named.fonts = {1, 2};
    named.images = {1};
    for (const std::string& page : pages) {
        EXPECT_TRUE(file.addPage(page, named).ok());
    }
    FileResources resources;
    resources.fonts = {CoreFont::Helvetica, CoreFont::HelveticaBold};
    resources.images = {&image};
    ByteBuffer bytes = file.finish({}, resources, 150, 150);
    return std::string(bytes.view());
}

TEST(ContentWriterTest, ReorderedPagesLookAsPagesWrittenAsCalled)
{
    constexpr unsigned pageCount = 20;
    std::vector<std::string> reordered;
    std::vector<std::string> asCalled;
    unsigned reorderedPages = 0;
    for (unsigned seed = 1; seed <= pageCount; ++seed) {
        for (auto [order, pages] : {std::pair{ContentWriter::Order::Reordered, &reordered},
                                    std::pair{ContentWriter::Order::AsCalled, &asCalled}}) {
            ByteBuffer out;
            ContentWriter writer(out, nullptr, order);
            RandomPage(seed).draw(writer);
            pages->emplace_back(out.view());
        }
        reorderedPages += reordered.back() != asCalled.back() ? 1 : 0;
    }
    // The comparison is worth something only where the order differs.
    EXPECT_GE(reorderedPages, pageCount / 2);
    testing::ScratchFolder folder;
    PdfImage image = checkerboard();
    std::string reorderedPath = folder.file("reordered.pdf");
    std::string asCalledPath = folder.file("as_called.pdf");
    testing::writeFile(reorderedPath, writePages(reordered, image));
    testing::writeFile(asCalledPath, writePages(asCalled, image));
    for (int page = 1; page <= static_cast<int>(pageCount); ++page) {
        testing::PageRaster expected(asCalledPath, page, 144);
        testing::PageRaster drawn(reorderedPath, page, 144);
        ASSERT_TRUE(expected.valid() && drawn.valid()) << expected.toolOutput() << drawn.toolOutput();
        EXPECT_EQ(drawn.differingPixels(expected), 0) << "page " << page << ":\n" << reordered[page - 1];
    }
}

#if PRICELIST_CHECKS
// A line of glyphs is one text object inside a saved graphics state: an
// operator between its runs would land inside them.
TEST(ContentWriterDeathTest, NothingComesBetweenALinesGlyphRuns)
{
    const PlacedGlyph glyph{1, 0, 0, 500};
    ByteBuffer out;
    ContentWriter writer(out);
    writer.beginPage();
    EXPECT_DEATH(writer.glyphRun(1, 10, {&glyph, 1}), "between beginGlyphs and endGlyphs");
    EXPECT_DEATH(writer.glyphOutline(0, 0, 10, "0 0 m h "), "between beginGlyphs and endGlyphs");
    writer.beginGlyphs(10, 10);
    EXPECT_DEATH(writer.line(0, 0, 10, 10), "nothing comes between");
    EXPECT_DEATH(writer.text(0, 0, "A"), "nothing comes between");
    EXPECT_DEATH(writer.useFillColor("1 0 0 rg"), "nothing comes between");
    writer.glyphRun(1, 10, {&glyph, 1});
    writer.endGlyphs();
    writer.line(0, 0, 10, 10);
    writer.finishPage();
    EXPECT_NE(out.view().find("l S"), std::string_view::npos);
}
#endif

}  // namespace
}  // namespace pricelist::pdf
