// Price lists whose item names and business details are in other scripts:
// read back through pdftotext and pdffonts, checked by qpdf, and rendered by
// pdftoppm to see that every text leaves ink where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "document/price_list.h"
#include "document/price_list_layout.h"
#include "page_raster.h"
#include "pdf_reader.h"
#include "scratch_folder.h"
#include "script_samples.h"

namespace pricelist {
namespace {

using testing::PdfContent;
using testing::ScriptSample;
using testing::scriptSamples;

using testing::drawnCodes;
using testing::PageRaster;
using testing::withoutBidiControls;
using testing::words;

class ScriptPriceListTest : public ::testing::TestWithParam<ScriptSample> {
protected:
    std::string write(const BusinessDetails& details, const std::vector<Item>& rows)
    {
        Status status = writePriceList(details, rows, m_directory.file("Pricelist.pdf"));
        EXPECT_TRUE(status.ok()) << status.message();
        return m_directory.file("Pricelist.pdf");
    }

    testing::ScratchFolder m_directory;
};

TEST_P(ScriptPriceListTest, TextsPrintInEmbeddedSubsetsAndReadBack)
{
    const ScriptSample& sample = GetParam();
    BusinessDetails details = {sample.name, sample.address, "+254 700 000 000", "P.O. Box 1234-00100", ""};
    std::vector<Item> rows = {{"1", sample.word, "12.5"}, {"2", sample.mixed, "1500"}, {"3", "Sugar", "3"}};
    std::string path = write(details, rows);
    PdfContent content = testing::readPdf(path);  // qpdf --check passes
    ASSERT_EQ(content.pageCount, 1);

    std::string text = words(withoutBidiControls(testing::extractText(path)));
    // Right-to-left text comes back in the order it reads; in a line that
    // mixes in numbers or Latin words, the reader orders the parts as seen.
    std::vector<const char*> whole = {sample.name, sample.word};
    std::vector<const char*> wordByWord = {sample.address, sample.mixed};
    if (!sample.rightToLeft) {
        whole.insert(whole.end(), wordByWord.begin(), wordByWord.end());
        wordByWord.clear();
    }
    for (const char* wanted : whole) {
        EXPECT_NE(text.find(words(wanted)), std::string::npos) << wanted << " not in: " << text;
    }
    for (const char* wanted : wordByWord) {
        std::istringstream parts(wanted);
        for (std::string word; parts >> word;) {
            EXPECT_NE((" " + text + " ").find(" " + word + " "), std::string::npos)
                << word << " of " << wanted << " not in: " << text;
        }
    }
    // The Latin texts keep the core font.
    EXPECT_NE(content.find("Sugar"), nullptr);
    EXPECT_NE(content.find("P.O. Box 1234-00100"), nullptr);
    EXPECT_NE(content.find("Page 1 of 1"), nullptr);

    testing::ToolRun fonts = testing::runTool({"pdffonts", path});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.output;
    // Bold in the business block, regular in the table.
    for (std::string face : {std::string(sample.face) + "-Bold", std::string(sample.face) + "-Regular"}) {
        if (std::string_view(sample.face) == "DroidSansFallback") {
            face = sample.face;
        }
        std::regex line("[A-Z]{6}\\+" + face + " +CID TrueType +Identity-H +yes +yes +yes");
        EXPECT_TRUE(std::regex_search(fonts.output, line)) << face << " not in:\n" << fonts.output;
    }

    std::vector<std::string> codes = drawnCodes(content.qdf);
    EXPECT_FALSE(codes.empty());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "0000"), 0) << "a glyph missing from its font";

    // Ink where each text stands: the business block's first two lines and
    // the first two item cells (inside their frames).
    PageRaster page(path, 1, 150);
    EXPECT_GT(page.inkIn(130, 10.5, 200, 15.5), 30) << "business name";
    EXPECT_GT(page.inkIn(130, 16.5, 200, 21.5), 30) << "address";
    std::vector<testing::Rectangle> itemCells;
    for (const testing::Rectangle& frame : content.rectangles) {
        if (std::abs(frame.x - 10) < 0.1 && std::abs(frame.width - 90) < 0.1 && frame.paint == "S") {
            itemCells.push_back(frame);
        }
    }
    ASSERT_EQ(itemCells.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        const testing::Rectangle& cell = itemCells[i];
        EXPECT_GT(
            page.inkIn(cell.x + 0.5, cell.y + 0.5, cell.x + cell.width - 0.5, cell.y + cell.height - 0.5), 30)
            << "item " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptPriceListTest, ::testing::ValuesIn(scriptSamples),
                         [](const auto& instance) { return std::string(instance.param.language); });

class RightAlignmentTest : public ::testing::TestWithParam<const char*> {};

// The business block is right-aligned: a line in another script ends where a
// Latin line does.
TEST_P(RightAlignmentTest, BusinessLinesEndAtTheSameRightEdge)
{
    testing::ScratchFolder directory;
    std::string path = directory.file("Pricelist.pdf");
    BusinessDetails details = {GetParam(), "Moi Avenue 12, Nairobi", "+254 700 000 000", "Kiosk 7", ""};
    Status status = writePriceList(details, {}, path);
    ASSERT_TRUE(status.ok()) << status.message();
    PageRaster page(path, 1, 150);
    double script = page.rightmostInk(130, 10.5, 205, 15.5);
    double latin = page.rightmostInk(130, 16.5, 205, 21.5);
    EXPECT_NEAR(latin, 199, 0.6);
    // Side bearings differ from glyph to glyph by a few tenths of a millimetre.
    EXPECT_NEAR(script, latin, 0.6);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RightAlignmentTest,
    ::testing::Values("\xE0\xAE\x9A\xE0\xAF\x86\xE0\xAE\xA9\xE0\xAF\x8D\xE0\xAE\xA9\xE0\xAF\x88"
                      " \xE0\xAE\x95\xE0\xAE\x9F\xE0\xAF\x88",
                      "\xD9\x85\xD8\xAA\xD8\xAC\xD8\xB1 \xD8\xA7\xD9\x84\xD9\x82\xD8\xA7"
                      "\xD9\x87\xD8\xB1\xD8\xA9"),
    [](const auto& instance) { return instance.index == 0 ? "Tamil" : "Arabic"; });

}  // namespace
}  // namespace pricelist
