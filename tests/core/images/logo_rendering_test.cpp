// End to end: a price list with each accepted fixture as its logo must pass
// qpdf's structural check, and poppler must draw the logo in the fixture's
// colours, masks showing the white paper through.
#include "document/price_list.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "image_test_support.h"

namespace pricelist {
namespace {

namespace fs = std::filesystem;
using pdf::testing::fixturePath;

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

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

// A page rendered at 72 dpi: one pixel per point.
class Raster {
public:
    explicit Raster(const std::string& ppmPath)
    {
        std::ifstream in(ppmPath, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> m_width >> m_height >> maxValue;
        in.get();
        m_pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m_valid = magic == "P6" && maxValue == 255 && m_pixels.size() >= std::size_t(m_width) * m_height * 3;
    }

    bool valid() const { return m_valid; }

    Rgb at(Point mm) const
    {
        const int x = static_cast<int>(mm.x * 72 / 25.4);
        const int y = static_cast<int>(mm.y * 72 / 25.4);
        const std::size_t i = (static_cast<std::size_t>(y) * m_width + x) * 3;
        auto sample = [&](std::size_t k) {
            return static_cast<int>(static_cast<unsigned char>(m_pixels[i + k]));
        };
        return {sample(0), sample(1), sample(2)};
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::string m_pixels;
    bool m_valid = false;
};

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

class LogoOnPriceList : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        }
        m_dir = fs::temp_directory_path() / ("pricelist-logo-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }

    void TearDown() override { fs::remove_all(m_dir); }

    Status writeWithLogo(const std::string& logo) const
    {
        BusinessDetails details{"Corner Shop", "1 High Street", "0700 000000", "P.O. Box 1", logo};
        return writePriceList(details, {Item{"1", "Bread", "55.0"}}, pdfPath().string());
    }

    fs::path pdfPath() const { return m_dir / "Pricelist.pdf"; }
    fs::path dir() const { return m_dir; }

private:
    fs::path m_dir;
};

class AcceptedLogo : public LogoOnPriceList, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(AcceptedLogo, IsDrawnInItsColours)
{
    const LogoCase& logo = GetParam();
    Status written = writeWithLogo(fixturePath(logo.file));
    ASSERT_TRUE(written.ok()) << written.message();

    const std::string pdf = fileText(pdfPath());
    EXPECT_EQ(pdf.substr(0, 8), std::string("%PDF-") + logo.version);

    const std::string quotedPdf = "'" + pdfPath().string() + "'";
    const std::string checkLog = (dir() / "qpdf.log").string();
    EXPECT_EQ(run("qpdf --check " + quotedPdf + " > '" + checkLog + "' 2>&1"), 0) << fileText(checkLog);

    const std::string renderLog = (dir() / "pdftoppm.log").string();
    ASSERT_EQ(run("pdftoppm -r 72 -f 1 -l 1 -singlefile " + quotedPdf + " '" + (dir() / "page").string() +
                  "' > '" + renderLog + "' 2>&1"),
              0);
    EXPECT_EQ(fileText(renderLog), "") << "poppler complained while drawing the page";
    Raster page((dir() / "page.ppm").string());
    ASSERT_TRUE(page.valid());
    // JPEG is lossy; the rest differ only by rounding.
    const int tolerance = std::string(logo.file).find(".jpg") != std::string::npos ? 12 : 3;
    EXPECT_TRUE(near(page.at(logo.first), logo.firstColor, tolerance)) << "first sample";
    EXPECT_TRUE(near(page.at(logo.second), logo.secondColor, tolerance)) << "second sample";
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
    [](const auto& info) {
        std::string name = info.param.file;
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
    ASSERT_EQ(run("pdftoppm -r 72 -f 1 -l 1 -singlefile '" + pdfPath().string() + "' '" +
                  (dir() / "page").string() + "'"),
              0);
    Raster page((dir() / "page.ppm").string());
    ASSERT_TRUE(page.valid());
    const Rgb cyan = page.at(leftHalf);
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
    const std::string missing = (dir() / "missing.png").string();
    for (const Case& c :
         {Case{fixturePath("truncated.png"), "unexpected end of PNG buffer"},
          Case{fixturePath("truncated.jpg"), "Premature end of JPEG file"},
          Case{fixturePath("rgb_coded.jpg"), "image JPEG buffer has unsupported color space (RGB)"},
          Case{missing, "open " + missing + ": " + std::strerror(ENOENT)}}) {
        Status written = writeWithLogo(c.logo);
        ASSERT_FALSE(written.ok()) << c.logo;
        EXPECT_EQ(written.message(), c.message);
        EXPECT_EQ(fileText(pdfPath()), "previous price list") << c.logo;
    }
}

}  // namespace
}  // namespace pricelist
