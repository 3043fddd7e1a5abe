// End to end: a price list with each accepted fixture as its logo must pass
// qpdf's structural check, and poppler must draw the logo in the fixture's
// colours, masks showing the white paper through.
#include "document/price_list.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "image_fixtures.h"
#include "page_raster.h"
#include "platform.h"
#include "scratch_folder.h"
#include "tool_run.h"

namespace pricelist {
namespace {

using testing::fixturePath;
using testing::PageRaster;
using testing::readFile;
using testing::Rgb;
using testing::runTool;
using testing::ScratchFolder;
using testing::ToolRun;

// A point on the page in millimetres from the top-left corner.
struct Point {
    double x, y;
};

// The logo spans 15..45 mm across and 10..40 mm down. The fixtures are split
// into halves; these points lie well inside each half.
constexpr Point leftHalf{20, 25}, rightHalf{40, 25}, topHalf{30, 15}, bottomHalf{30, 35};

const Rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

Rgb grey(int level)
{
    return {level, level, level};
}

struct LogoCase {
    const char* file;
    const char* version;
    Point first;
    Rgb firstColor;
    Point second;
    Rgb secondColor;
};

// Printed by its file, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const LogoCase& c, std::ostream* out)
{
    *out << c.file;
}

::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

// Each test writes its price list in a scratch folder of its own.
class LogoOnPriceList : public ::testing::Test {
protected:
    Status writeWithLogo(const std::string& logo) const
    {
        BusinessDetails details{"Corner Shop", "1 High Street", "0700 000000", "P.O. Box 1", logo};
        return writePriceList(details, {Item{"1", "Bread", "55.0"}}, pdfPath());
    }

    std::string pdfPath() const { return m_folder.file("Pricelist.pdf"); }
    std::string file(const std::string& name) const { return m_folder.file(name); }

private:
    ScratchFolder m_folder;
};

class AcceptedLogo : public LogoOnPriceList, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(AcceptedLogo, IsDrawnInItsColours)
{
    const LogoCase& logo = GetParam();
    Status written = writeWithLogo(fixturePath(logo.file));
    ASSERT_TRUE(written.ok()) << written.message();

    const std::string pdf = readFile(pdfPath());
    EXPECT_EQ(pdf.substr(0, 8), std::string("%PDF-") + logo.version);

    const ToolRun check = runTool({"qpdf", "--check", pdfPath()});
    EXPECT_EQ(check.exitCode, 0) << check.output;

    PageRaster page(pdfPath());
    ASSERT_TRUE(page.valid()) << page.toolOutput();
    EXPECT_EQ(page.toolOutput(), "") << "poppler complained while drawing the page";
    // JPEG is lossy; the rest differ only by rounding.
    const int tolerance = std::string(logo.file).find(".jpg") != std::string::npos ? 12 : 3;
    EXPECT_TRUE(near(page.at(logo.first.x, logo.first.y), logo.firstColor, tolerance)) << "first sample";
    EXPECT_TRUE(near(page.at(logo.second.x, logo.second.y), logo.secondColor, tolerance)) << "second sample";
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AcceptedLogo,
    ::testing::Values(LogoCase{"rgb.png", "1.3", leftHalf, red, rightHalf, blue},
                      LogoCase{"gray.png", "1.3", leftHalf, grey(0x40), rightHalf, grey(0xc0)},
                      LogoCase{"gray_1bit.png", "1.3", leftHalf, black, rightHalf, white},
                      LogoCase{"rgb_trns.png", "1.3", leftHalf, white, rightHalf, blue},
                      LogoCase{"palette_trns.png", "1.3", leftHalf, white, rightHalf, blue},
                      LogoCase{"palette_alpha.png", "1.4", leftHalf, white, rightHalf, green},
                      LogoCase{"rgba.png", "1.4", leftHalf, white, rightHalf, red},
                      LogoCase{"gray_alpha.png", "1.4", leftHalf, white, rightHalf, grey(0x40)},
                      LogoCase{"gray.jpg", "1.3", leftHalf, grey(0x80), rightHalf, grey(0x80)},
                      LogoCase{"ycbcr.jpg", "1.3", leftHalf, {200, 40, 40}, rightHalf, {200, 40, 40}},
                      LogoCase{"plain.gif", "1.3", leftHalf, red, rightHalf, blue},
                      LogoCase{"transparent.gif", "1.3", leftHalf, white, rightHalf, green},
                      LogoCase{"interlaced.gif", "1.3", topHalf, red, bottomHalf, blue}),
    [](const auto& instance) {
        std::string name = instance.param.file;
        for (char& c : name) {
            c = c == '.' ? '_' : c;
        }
        return name;
    });

// Cyan ink. How a renderer turns CMYK into RGB is its own affair, so only the
// character of the colour is checked: without the inverted decoding the
// Adobe-style file would come out nearly black.
TEST_F(LogoOnPriceList, CmykJpegIsDrawnWithInvertedDecoding)
{
    Status written = writeWithLogo(fixturePath("cmyk.jpg"));
    ASSERT_TRUE(written.ok()) << written.message();
    PageRaster page(pdfPath());
    ASSERT_TRUE(page.valid()) << page.toolOutput();
    const Rgb cyan = page.at(leftHalf.x, leftHalf.y);
    EXPECT_LT(cyan.r, 80) << cyan;
    EXPECT_GT(cyan.g, 140) << cyan;
    EXPECT_GT(cyan.b, 180) << cyan;
}

TEST_F(LogoOnPriceList, BadLogoLeavesThePreviousFile)
{
    {
        std::ofstream(pdfPath()) << "previous price list";
    }
    struct Case {
        std::string logo;
        std::string message;
    };
    const std::string missing = file("missing.png");
    for (const Case& c :
         {Case{fixturePath("truncated.png"), "unexpected end of PNG buffer"},
          Case{fixturePath("truncated.jpg"), "Premature end of JPEG file"},
          Case{fixturePath("rgb_coded.jpg"), "image JPEG buffer has unsupported color space (RGB)"},
          Case{missing, "open " + missing + ": " + testing::reason(testing::Fault::fileMissing)}}) {
        Status written = writeWithLogo(c.logo);
        ASSERT_FALSE(written.ok()) << c.logo;
        EXPECT_EQ(written.message(), c.message);
        EXPECT_EQ(readFile(pdfPath()), "previous price list") << c.logo;
    }
}

}  // namespace
}  // namespace pricelist
