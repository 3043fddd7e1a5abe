// The same page in every engine: a price list drawn by poppler (Linux
// viewers, CUPS), MuPDF and Ghostscript (printer drivers) leaves its marks
// in the same places, so that no text, frame, glyph or logo shows in one
// and is missing, moved or reversed in another.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "document/price_list.h"
#include "image_fixtures.h"
#include "page_raster.h"
#include "platform.h"
#include "scratch_folder.h"
#include "script_samples.h"
#include "tool_run.h"

namespace pricelist {
namespace {

using testing::PagePoint;
using testing::PageRaster;
using testing::Renderer;

constexpr int dotsPerInch = 100;
// Engines round edges and place antialiased pixels their own way.
constexpr int tolerancePixels = 2;

struct InkCase {
    const char* name;
    bool shaped;       // item names in every script the program prints
    const char* logo;  // an image fixture, or none
};

void PrintTo(const InkCase& c, std::ostream* out)
{
    *out << c.name;
}

const InkCase inkCases[] = {
    {"Latin", false, ""},
    {"Shaped", true, ""},
    {"RgbPng", false, "rgb.png"},
    {"AlphaPng", false, "rgba.png"},
    {"PalettePngWithColourKey", false, "palette_trns.png"},
    {"TransparentGif", false, "transparent.gif"},
    {"RgbJpeg", false, "ycbcr.jpg"},
    {"CmykJpeg", false, "cmyk.jpg"},
};

std::vector<Item> itemsFor(bool shaped)
{
    std::vector<Item> rows;
    int number = 1;
    for (const char* name :
         {"Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC", "Sugar 1 kg", "Bread \xC2\xAB rye \xC2\xBB"}) {
        rows.push_back({std::to_string(number++), name, "12.50"});
    }
    if (shaped) {
        for (const testing::ScriptSample& sample : testing::scriptSamples) {
            rows.push_back({std::to_string(number++), sample.word, "3"});
            rows.push_back({std::to_string(number++), sample.mixed, "1500"});
        }
    }
    return rows;
}

class EnginesInkTest : public ::testing::TestWithParam<InkCase> {
protected:
    testing::ScratchFolder m_directory;
};

TEST_P(EnginesInkTest, EveryEngineMarksTheSamePlaces)
{
    const InkCase& c = GetParam();
    BusinessDetails details = {"Duka la Mama", "Moi Avenue 12, Nairobi", "+254 700 000 000", "Kiosk 7", ""};
    for (const testing::ScriptSample& sample : testing::scriptSamples) {
        if (c.shaped && sample.language == std::string_view("Russian")) {
            details.name = sample.name;
        }
        if (c.shaped && sample.language == std::string_view("Arabic")) {
            details.address = sample.address;
        }
    }
    if (*c.logo != '\0') {
        details.logo = testing::fixturePath(c.logo);
    }
    std::string path = m_directory.file("Pricelist.pdf");
    Status written = writePriceList(details, itemsFor(c.shaped), path);
    ASSERT_TRUE(written.ok()) << written.message();

    const Renderer renderers[] = {Renderer::Poppler, Renderer::MuPdf, Renderer::Ghostscript};
    std::vector<PageRaster> pages;
    for (Renderer renderer : renderers) {
        pages.emplace_back(path, 1, dotsPerInch, renderer);
        const PageRaster& page = pages.back();
        ASSERT_TRUE(page.valid()) << renderer << ": " << page.toolOutput();
        EXPECT_EQ(page.toolOutput().find("rror"), std::string::npos) << renderer << ": " << page.toolOutput();
        EXPECT_GT(page.marks(), 5000) << renderer << " drew an empty page";
    }
    for (std::size_t a = 0; a < pages.size(); ++a) {
        for (std::size_t b = 0; b < pages.size(); ++b) {
            if (a == b) {
                continue;
            }
            std::vector<PagePoint> missing = pages[a].marksMissingFrom(pages[b], tolerancePixels);
            EXPECT_TRUE(missing.empty())
                << renderers[a] << " marks the page where " << renderers[b] << " has nothing within "
                << tolerancePixels << " px, first at " << (missing.empty() ? PagePoint{} : missing.front());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, EnginesInkTest, ::testing::ValuesIn(inkCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Ghostscript turns a page whose resources hold a soft mask into a picture
// when it prints, whether the page draws the mask or not. The logo is drawn
// on page 1 only, so the pages after print as cheaply with a PNG logo with
// an alpha channel as with a GIF one (a colour key, no soft mask): their
// PostScript is no bigger. Listed on every page, the PNG's made it 30 times
// bigger and took 50 times as long.
TEST(GhostscriptPrintingTest, PagesAfterTheLogoCostTheSameWithAnyLogo)
{
    testing::ScratchFolder directory;
    std::vector<Item> rows;
    for (int row = 1; row <= 150; ++row) {
        rows.push_back({std::to_string(row), "Item number " + std::to_string(row), "12.50"});
    }
    std::vector<std::uintmax_t> sizes;
    for (const char* logo : {"rgba.png", "transparent.gif"}) {
        SCOPED_TRACE(logo);
        BusinessDetails details = {"Duka la Mama", "Moi Avenue 12", "+254 700 000 000", "Kiosk 7",
                                   testing::fixturePath(logo)};
        std::string pdf = directory.file(std::string(logo) + ".pdf");
        Status written = writePriceList(details, rows, pdf);
        ASSERT_TRUE(written.ok()) << written.message();
        std::string postScript = directory.file(std::string(logo) + ".ps");
        testing::ToolRun run =
            testing::runTool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ps2write",
                              "-dFirstPage=2", "-dLastPage=4", "-sOutputFile=" + postScript, pdf});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        sizes.push_back(std::filesystem::file_size(testing::utf8Path(postScript)));
    }
    EXPECT_GT(sizes[1], 0u);
    EXPECT_LE(sizes[0], sizes[1] + sizes[1] / 5) << "PNG " << sizes[0] << " bytes, GIF " << sizes[1];
}

}  // namespace
}  // namespace pricelist
