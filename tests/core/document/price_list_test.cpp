#include "document/price_list.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "document/price_list_layout.h"
#include "file_bytes.h"
#include "pdf/file/number_format.h"
#include "pdf/fonts/core_fonts.h"
#include "pdf_reader.h"
#include "platform.h"
#include "png_maker.h"
#include "scratch_folder.h"
#include "write_refusals.h"

namespace pricelist {
namespace {

namespace fs = std::filesystem;
using testing::PdfContent;
using testing::TextRun;

constexpr double k = 72.0 / 25.4;
constexpr double margin = 10.00125;
constexpr double cellMargin = 1.000125;
constexpr double rightMargin = 200.0003;  // page width less the margin
constexpr double tolerance = 0.005;       // millimetres

double widthOf(std::string_view text, pdf::CoreFont font, double sizePt)
{
    int units = 0;
    for (char c : text) {
        units += pdf::fontWidths(font)[static_cast<unsigned char>(c)];
    }
    return units * sizePt / 1000 / k;
}

double baselineOf(double top, double height, double sizePt)
{
    return top + height / 2 + 0.3 * sizePt / k;
}

std::vector<Item> numberedItems(int count)
{
    std::vector<Item> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back({std::to_string(i), "Item " + std::to_string(i), std::to_string(i) + ".5"});
    }
    return rows;
}

const BusinessDetails shop = {"Mama Mboga Shop", "Moi Avenue 12, Nairobi", "+254 711 222 333",
                              "P.O. Box 42-00100", ""};

// Each test writes "Pricelist.pdf" in a directory of its own, as the program
// writes it in its working directory.
class PriceListTest : public ::testing::Test {
protected:
    PdfContent generate(const BusinessDetails& details, const std::vector<Item>& rows)
    {
        Status status = writePriceList(details, rows, "Pricelist.pdf");
        EXPECT_TRUE(status.ok()) << status.message();
        return testing::readPdf("Pricelist.pdf");
    }

    static void expectText(const PdfContent& content, std::string_view wanted, int page, const char* font,
                           double size, double x, double baseline)
    {
        SCOPED_TRACE(std::string(wanted));
        const TextRun& run = content.require(wanted);
        EXPECT_EQ(run.page, page);
        EXPECT_EQ(run.font, font);
        EXPECT_EQ(run.size, size);
        EXPECT_NEAR(run.x, x, tolerance);
        EXPECT_NEAR(run.baseline, baseline, tolerance);
        EXPECT_EQ(run.color, "0 g");
    }

    testing::ScratchFolder m_directory;
};

struct PageCount {
    int entries;
    int pages;
};

// Test listings show the case, not the struct's raw bytes.
void PrintTo(const PageCount& c, std::ostream* out)
{
    *out << c.entries << " entries";
}

class PageCountTest : public PriceListTest, public ::testing::WithParamInterface<PageCount> {};

TEST_P(PageCountTest, TwentyFourRowsOnTheFirstPageAndThirtyThreeOnEachLater)
{
    const PageCount& expected = GetParam();
    PdfContent content = generate(shop, numberedItems(expected.entries));
    ASSERT_EQ(content.pageCount, expected.pages);
    for (int page = 1; page <= expected.pages; ++page) {
        std::string pageLine = "Page " + std::to_string(page) + " of " + std::to_string(expected.pages);
        EXPECT_EQ(content.require(pageLine).page, page);
    }
    if (expected.entries > 0) {
        EXPECT_EQ(content.require("Item " + std::to_string(expected.entries)).page, expected.pages);
    }
    // Nothing is repeated on later pages.
    std::size_t headers = 0;
    for (const TextRun& run : content.texts) {
        headers += run.text == "ITEM" || run.text == "PRICE LIST";
    }
    EXPECT_EQ(headers, 2u);
}

INSTANTIATE_TEST_SUITE_P(Entries, PageCountTest,
                         // 20,000 entries go to the file in pieces as the pages complete.
                         ::testing::Values(PageCount{0, 1}, PageCount{24, 1}, PageCount{25, 2},
                                           PageCount{57, 2}, PageCount{58, 3}, PageCount{20000, 607}),
                         [](const auto& instance) { return std::to_string(instance.param.entries); });

// Pages 2 to 4 are full; the file keeps their frames once, as a form that
// pages 3 and 4 draw, and every row is still framed where it stands.
TEST_F(PriceListTest, FullPagesShareTheirFramesAndEveryRowIsFramed)
{
    constexpr int entries = 24 + 3 * 33 + 5;
    PdfContent content = generate(shop, numberedItems(entries));
    ASSERT_EQ(content.pageCount, 5);
    std::size_t forms = 0;
    for (auto at = content.qdf.find("/Subtype /Form"); at != std::string::npos;
         at = content.qdf.find("/Subtype /Form", at + 1)) {
        ++forms;
    }
    EXPECT_EQ(forms, 1u);
    for (int i = 1; i <= entries; ++i) {
        const TextRun& name = content.require("Item " + std::to_string(i));
        int frames = 0;
        for (const testing::Rectangle& frame : content.rectangles) {
            frames += frame.page == name.page && frame.paint == "S" &&
                      std::abs(baselineOf(frame.y, 8, 11) - name.baseline) < tolerance &&
                      std::abs(frame.height - 8) < tolerance &&
                      (std::abs(frame.x - margin) < tolerance || std::abs(frame.x - margin - 90) < tolerance);
        }
        EXPECT_EQ(frames, 2) << "Item " << i << " on page " << name.page;
    }
    EXPECT_EQ(content.rectangles.size(), 2u + 2u * entries);
}

// "Generated On: DD-MM-YYYY HH:MM:SS" for every second from `first` to `last`.
std::set<std::string> generationLines(std::time_t first, std::time_t last)
{
    std::set<std::string> lines;
    for (std::time_t moment = first; moment <= last; ++moment) {
        const std::tm local = testing::localTime(moment);
        std::string line = "Generated On: ";
        for (auto [value, width, separator] : {std::tuple{local.tm_mday, 2, "-"},
                                               {local.tm_mon + 1, 2, "-"},
                                               {local.tm_year + 1900, 4, " "},
                                               {local.tm_hour, 2, ":"},
                                               {local.tm_min, 2, ":"},
                                               {local.tm_sec, 2, ""}}) {
            pdf::appendInteger(line, static_cast<unsigned>(value), width);
            line += separator;
        }
        lines.insert(line);
    }
    return lines;
}

TEST_F(PriceListTest, FirstPageLayout)
{
    std::time_t before = std::time(nullptr);
    PdfContent content = generate(shop, numberedItems(25));
    std::time_t after = std::time(nullptr);
    using pdf::CoreFont;

    const char* bold = "Helvetica-Bold";
    double blockEnd = 200 - cellMargin;
    expectText(content, shop.name, 1, bold, 13, blockEnd - widthOf(shop.name, CoreFont::HelveticaBold, 13),
               baselineOf(10, 6, 13));
    expectText(content, shop.address, 1, bold, 13,
               blockEnd - widthOf(shop.address, CoreFont::HelveticaBold, 13), baselineOf(16, 6, 13));
    expectText(content, shop.phone, 1, bold, 13, blockEnd - widthOf(shop.phone, CoreFont::HelveticaBold, 13),
               baselineOf(22, 6, 13));
    expectText(content, shop.postal, 1, bold, 13,
               blockEnd - widthOf(shop.postal, CoreFont::HelveticaBold, 13), baselineOf(28, 6, 13));

    double fullWidth = rightMargin - margin;
    expectText(content, "PRICE LIST", 1, bold, 16,
               margin + (fullWidth - widthOf("PRICE LIST", CoreFont::HelveticaBold, 16)) / 2,
               baselineOf(45, 10, 16));

    const TextRun* generated = nullptr;
    for (const TextRun& run : content.texts) {
        if (run.text.rfind("Generated On: ", 0) == 0) {
            generated = &run;
        }
    }
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generationLines(before, after).count(generated->text), 1u) << generated->text;
    expectText(content, generated->text, 1, "Helvetica", 11, margin + cellMargin, baselineOf(60, 8, 11));

    expectText(content, "ITEM", 1, bold, 11, margin + (90 - widthOf("ITEM", CoreFont::HelveticaBold, 11)) / 2,
               baselineOf(73, 8, 11));
    expectText(content, "PRICE (KES)", 1, bold, 11,
               margin + 90 + (90 - widthOf("PRICE (KES)", CoreFont::HelveticaBold, 11)) / 2,
               baselineOf(73, 8, 11));
    ASSERT_GE(content.rectangles.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& header = content.rectangles[static_cast<std::size_t>(i)];
        EXPECT_EQ(header.paint, "B");
        EXPECT_EQ(header.fillColor, "0.941 g");
        EXPECT_NEAR(header.x, margin + 90 * i, tolerance);
        EXPECT_NEAR(header.y, 73, tolerance);
        EXPECT_NEAR(header.width, 90, tolerance);
        EXPECT_NEAR(header.height, 8, tolerance);
        const auto& row = content.rectangles[static_cast<std::size_t>(i + 2)];
        EXPECT_EQ(row.paint, "S");
        EXPECT_NEAR(row.x, margin + 90 * i, tolerance);
        EXPECT_NEAR(row.y, 81, tolerance);
    }
    expectText(content, "Item 1", 1, "Helvetica", 11, margin + cellMargin, baselineOf(81, 8, 11));
    expectText(content, "1.50", 1, "Helvetica", 11,
               margin + 180 - cellMargin - widthOf("1.50", CoreFont::Helvetica, 11), baselineOf(81, 8, 11));
    expectText(content, "Item 24", 1, "Helvetica", 11, margin + cellMargin, baselineOf(81 + 23 * 8, 8, 11));

    // The 25th row opens page 2 at the top margin, in the same font.
    expectText(content, "Item 25", 2, "Helvetica", 11, margin + cellMargin, baselineOf(margin, 8, 11));
    expectText(content, "25.50", 2, "Helvetica", 11,
               margin + 180 - cellMargin - widthOf("25.50", CoreFont::Helvetica, 11),
               baselineOf(margin, 8, 11));
    bool framedOnPageTwo = false;
    for (const auto& rectangle : content.rectangles) {
        framedOnPageTwo |= rectangle.page == 2 && std::abs(rectangle.y - margin) < tolerance;
    }
    EXPECT_TRUE(framedOnPageTwo);
    EXPECT_TRUE(content.images.empty());
}

TEST_F(PriceListTest, FooterOnEveryPage)
{
    PdfContent content = generate(shop, numberedItems(25));
    using pdf::CoreFont;
    const char* italic = "Helvetica-Oblique";
    double fullWidth = rightMargin - margin;
    std::string note = "Note: Prices are subject to change without prior notice.";
    double noteX = margin + (fullWidth - widthOf(note, CoreFont::HelveticaOblique, 9)) / 2;
    double vendorX = margin + (fullWidth - widthOf(footerText(), CoreFont::HelveticaOblique, 9)) / 2;
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        std::vector<TextRun> texts = content.textsOn(page);
        ASSERT_GE(texts.size(), 3u);
        const TextRun& noteRun = texts[texts.size() - 3];
        const TextRun& vendorRun = texts[texts.size() - 2];
        const TextRun& pageRun = texts[texts.size() - 1];
        EXPECT_EQ(noteRun.text, note);
        EXPECT_EQ(noteRun.font, italic);
        EXPECT_EQ(noteRun.size, 9);
        EXPECT_NEAR(noteRun.x, noteX, tolerance);
        EXPECT_NEAR(noteRun.baseline, baselineOf(277.0001, 6, 9), tolerance);
        EXPECT_EQ(vendorRun.text, footerText());
        EXPECT_NEAR(vendorRun.x, vendorX, tolerance);
        EXPECT_NEAR(vendorRun.baseline, baselineOf(283.0001, 8, 9), tolerance);
        // Right-aligned on the width of the placeholder, before it was replaced.
        std::string placeholderLine = "Page " + std::to_string(page) + " of {nb}";
        EXPECT_EQ(pageRun.text, "Page " + std::to_string(page) + " of 2");
        EXPECT_EQ(pageRun.font, italic);
        EXPECT_NEAR(pageRun.x + widthOf(placeholderLine, CoreFont::HelveticaOblique, 9),
                    rightMargin - cellMargin, tolerance);
        EXPECT_NEAR(pageRun.baseline, baselineOf(287.0001, 6, 9), tolerance);
    }
    ASSERT_EQ(content.rules.size(), 2u);
    for (const auto& rule : content.rules) {
        EXPECT_NEAR(rule.x1, margin, tolerance);
        EXPECT_NEAR(rule.x2, rightMargin, tolerance);
        EXPECT_NEAR(rule.y1, 283.0001, tolerance);
        EXPECT_NEAR(rule.y2, 283.0001, tolerance);
    }
    EXPECT_EQ(content.rules[0].page, 1);
    EXPECT_EQ(content.rules[1].page, 2);
}

TEST_F(PriceListTest, ThePageNumberOfAOnePageListEndsShortOfTheMargin)
{
    PdfContent content = generate({}, {});
    const TextRun& pageRun = content.require("Page 1 of 1");
    double end = pageRun.x + widthOf("Page 1 of 1", pdf::CoreFont::HelveticaOblique, 9);
    EXPECT_NEAR(rightMargin - cellMargin - end, 3.886, 0.005);
    // Without stored details the block is empty, and the rest is complete.
    EXPECT_EQ(content.find(""), nullptr);
    EXPECT_NE(content.find("PRICE LIST"), nullptr);
    EXPECT_NE(content.find("ITEM"), nullptr);
}

struct BusinessName {
    const char* name;
    std::vector<std::string> lines;
};

// Printed by its name, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const BusinessName& c, std::ostream* out)
{
    *out << c.name;
}

const BusinessName businessNames[] = {
    {"Wanjiru Wholesale Hardware and General Supplies",
     {"Wanjiru Wholesale Hardware", "and General Supplies"}},
    {"SUPERCALIFRAGILISTICEXPIALIDOCIOUSSHOP", {"SUPERCALIFRAGILISTICEXPI", "ALIDOCIOUSSHOP"}},
};

class BusinessBlockTest : public PriceListTest, public ::testing::WithParamInterface<BusinessName> {};

TEST_P(BusinessBlockTest, AWideNameWrapsAndPushesTheLinesBelowDown)
{
    BusinessDetails details = shop;
    details.name = GetParam().name;
    details.phone = "";
    PdfContent content = generate(details, numberedItems(1));
    double top = 10;
    for (const std::string& line : GetParam().lines) {
        SCOPED_TRACE(line);
        EXPECT_NEAR(content.require(line).baseline, baselineOf(top, 6, 13), tolerance);
        EXPECT_NEAR(content.require(line).x + widthOf(line, pdf::CoreFont::HelveticaBold, 13),
                    200 - cellMargin, tolerance);
        top += 6;
    }
    EXPECT_NEAR(content.require(shop.address).baseline, baselineOf(22, 6, 13), tolerance);
    // The empty phone line keeps its place.
    EXPECT_NEAR(content.require(shop.postal).baseline, baselineOf(34, 6, 13), tolerance);
    EXPECT_NEAR(content.require("PRICE LIST").baseline, baselineOf(45, 10, 16), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Names, BusinessBlockTest, ::testing::ValuesIn(businessNames));

TEST_F(PriceListTest, PricesAsStoredPrint)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"200.0", "200.00"}, {"12.5", "12.50"}, {"-3.0", "-3.00"}, {"2.675", "2.67"},
        {"0.125", "0.12"},   {"Inf", "+Inf"},   {"-Inf", "-Inf"},  {"NaN", "NaN"},
        {"", "0.00"},        {"abc", "0.00"},   {"1,200", "0.00"}, {"1e6", "1000000.00"},
    };
    std::vector<Item> rows;
    for (const auto& [stored, printed] : cases) {
        rows.push_back({"1", "Price " + stored, stored});
    }
    PdfContent content = generate(shop, rows);
    std::vector<std::string> printed;
    for (const TextRun& run : content.texts) {
        if (run.size == 11 && std::abs(run.x + widthOf(run.text, pdf::CoreFont::Helvetica, 11) -
                                       (margin + 180 - cellMargin)) < tolerance) {
            printed.push_back(run.text);
        }
    }
    std::vector<std::string> expected;
    for (const auto& stored : cases) {
        expected.push_back(stored.second);
    }
    EXPECT_EQ(printed, expected);
}

TEST_F(PriceListTest, TextsPrintAsTyped)
{
    BusinessDetails details = shop;
    details.name = "Duka (Main) \\ Branch of {nb}";
    std::vector<Item> rows = numberedItems(30);
    rows[0].Item = "Tea (500g) \\ loose";
    rows[1].Item = "Caf\xC3\xA9 cr\xC3\xA8me";
    rows[2].Item = "Jalape\xC3\xB1o \xE2\x82\xAC 3";
    rows[3].Item = "Pages: {nb}";
    PdfContent content = generate(details, rows);

    std::string seen = testing::extractText("Pricelist.pdf", 1);
    for (const char* expected : {"Duka (Main) \\ Branch of 2", "Tea (500g) \\ loose",
                                 "Caf\xC3\xA9 cr\xC3\xA8me", "Jalape\xC3\xB1o \xE2\x82\xAC 3", "Pages: 2"}) {
        EXPECT_NE(seen.find(expected), std::string::npos) << expected << " in\n" << seen;
    }
}

TEST_F(PriceListTest, ALongNameRunsOnInsideItsFrame)
{
    std::string name(120, 'M');
    PdfContent content = generate(shop, {{"1", name, "5"}});
    EXPECT_EQ(content.require(name).page, 1);
    EXPECT_NEAR(content.rectangles[2].width, 90, tolerance);
    EXPECT_NEAR(content.rectangles[2].height, 8, tolerance);
}

TEST_F(PriceListTest, TheLogoIsStretchedIntoItsSquare)
{
    testing::PngPicture picture{3, 1, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {}, {}};
    testing::writeFile("LOGO.PNG", testing::encodePng(picture));
    BusinessDetails details = shop;
    details.logo = m_directory.file("LOGO.PNG");
    PdfContent content = generate(details, numberedItems(2));
    ASSERT_EQ(content.images.size(), 1u);
    EXPECT_NEAR(content.images[0].x, 15, tolerance);
    EXPECT_NEAR(content.images[0].y, 10, tolerance);
    EXPECT_NEAR(content.images[0].width, 30, tolerance);
    EXPECT_NEAR(content.images[0].height, 30, tolerance);
    EXPECT_NE(content.find("Item 2"), nullptr);
}

TEST_F(PriceListTest, AMissingLogoWritesNothing)
{
    testing::writeFile("Pricelist.pdf", "previous");
    BusinessDetails details = shop;
    details.logo = m_directory.file("gone.png");
    Status status = writePriceList(details, numberedItems(3), "Pricelist.pdf");
    EXPECT_EQ(status.message(), "open " + details.logo + ": " + testing::reason(testing::Fault::fileMissing));
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "previous");
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
}

TEST_F(PriceListTest, ALogoThatIsNoSmallPictureWritesNothing)
{
    testing::writeFile("Pricelist.pdf", "previous");
    testing::writeFile("huge.jpg", "");
    fs::resize_file("huge.jpg", std::uintmax_t{1} << 30);
#ifdef _WIN32
    // Windows' never-ending device.
    const auto logos = {"NUL", "huge.jpg"};
#else
    fs::create_symlink("/dev/zero", "zero.png");
    ASSERT_EQ(::mkfifo("fifo.png", 0644), 0);
    const auto logos = {"zero.png", "fifo.png", "huge.jpg"};
#endif
    for (const char* logo : logos) {
        BusinessDetails details = shop;
        details.logo = logo;
        EXPECT_FALSE(writePriceList(details, numberedItems(3), "Pricelist.pdf").ok()) << logo;
        EXPECT_EQ(testing::readFile("Pricelist.pdf"), "previous") << logo;
    }
}

// The price list's own error comes before the file's: a bad logo is named
// even where the output file cannot be opened either.
TEST_F(PriceListTest, ABadLogoIsNamedBeforeAnUnopenableFile)
{
    fs::create_directory("Pricelist.pdf");
    testing::writeFile("logo", "no picture");
    const std::string missing = m_directory.file("gone.png");
    const std::pair<std::string, std::string> logos[] = {
        {missing, "open " + missing + ": " + testing::reason(testing::Fault::fileMissing)},
        {"logo", "image file has no extension and no type was specified: logo"},
    };
    for (const auto& [logo, message] : logos) {
        BusinessDetails details = shop;
        details.logo = logo;
        EXPECT_EQ(writePriceList(details, numberedItems(3), "Pricelist.pdf").message(), message);
        EXPECT_TRUE(fs::is_directory("Pricelist.pdf"));
    }
}

TEST_F(PriceListTest, AnUnwritableFileIsReportedAndTheOldOneKept)
{
    fs::create_directory("Pricelist.pdf");
    EXPECT_EQ(writePriceList(shop, numberedItems(3), "Pricelist.pdf").message(),
              "open Pricelist.pdf: " + testing::reason(testing::Fault::isAFolder));
    fs::remove("Pricelist.pdf");

#ifndef _WIN32
    // Windows has no file size limit to make the write fail part way.
    testing::writeFile("Pricelist.pdf", "previous");
    Status status;
    {
        testing::ScopedFileSizeLimit limit(2000);
        status = writePriceList(shop, numberedItems(100), "Pricelist.pdf");
    }
    EXPECT_EQ(status.message(), "write Pricelist.pdf: File too large");
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "previous");
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});

    // A long list goes to the file while it is composed, and fails there.
    {
        testing::ScopedFileSizeLimit limit(300'000);
        status = writePriceList(shop, numberedItems(20'000), "Pricelist.pdf");
    }
    EXPECT_EQ(status.message(), "write Pricelist.pdf: File too large");
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "previous");
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
#endif
}

TEST_F(PriceListTest, ReplacesThePreviousList)
{
    testing::writeFile("Pricelist.pdf", "previous");
    PdfContent content = generate(shop, numberedItems(3));
    EXPECT_EQ(content.pageCount, 1);
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
}

}  // namespace
}  // namespace pricelist
