/*
 * Places small PNG logos on a PDF page and checks the saved file twice: by its structure, read
 * back through a PDF reader, and by the colours of the rasterized page. Each row of the table
 * supplies the picture to encode and the results to expect from both checks. A separate test
 * follows a failed image load through the document's status to the save.
 */
#include <gtest/gtest.h>

#include "file_bytes.h"
#include "page_raster.h"
#include "pdf/page/document.h"
#include "pdf_reader.h"
#include "platform.h"
#include "png_maker.h"
#include "scratch_folder.h"

namespace pricelist::pdf {
namespace {

using testing::PageRaster;
using testing::PngPicture;
using testing::Rgb;

struct Logo {
    const char* name;
    PngPicture picture;
    Rgb left;               // what the left half of the placed logo shows
    Rgb right;              // and the right half, over the white page
    const char* structure;  // a piece of the image's dictionary
    const char* version;
};

// Printed by its name, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const Logo& c, std::ostream* out)
{
    *out << c.name;
}

// Each picture is two pixels by one, so each pixel fills half of the placed logo. In the Palette
// row, indices 1 and 0 pick green, then red; in ColourKey, the bytes 0, 200 make grey 200
// transparent, so the white page shows on the right.
const Logo logos[] = {
    {"Rgb",
     {2, 1, 2, {255, 0, 0, 0, 0, 255}, {}, {}},
     {255, 0, 0},
     {0, 0, 255},
     "/ColorSpace /DeviceRGB",
     "1.3"},
    {"Grey", {2, 1, 0, {0, 128}, {}, {}}, {0, 0, 0}, {128, 128, 128}, "/ColorSpace /DeviceGray", "1.3"},
    {"Palette", {2, 1, 3, {1, 0}, {255, 0, 0, 0, 255, 0}, {}}, {0, 255, 0}, {255, 0, 0}, "/Indexed", "1.3"},
    {"ColourKey", {2, 1, 0, {0, 200}, {}, {0, 200}}, {0, 0, 0}, {255, 255, 255}, "/Mask", "1.3"},
    {"AlphaChannel",
     {2, 1, 6, {0, 0, 255, 255, 0, 0, 255, 0}, {}, {}},
     {0, 0, 255},
     {255, 255, 255},
     "/SMask",
     "1.4"},
};

class LogoTest : public ::testing::TestWithParam<Logo> {
protected:
    testing::ScratchFolder m_directory;
};

TEST_P(LogoTest, IsEmbeddedAndShownStretchedToItsRectangle)
{
    const Logo& logo = GetParam();
    std::string path = m_directory.file("logo.PNG");
    testing::writeFile(path, testing::encodePng(logo.picture));
    std::string pdf = m_directory.file("out.pdf");

    Document document;
    document.addPage();
    // A position away from both images, to show that placing them leaves it unchanged.
    document.setXY(100, 100);
    document.image(path, 15, 10, 30, 30);
    document.image(path, 60, 10, 30, 15);
    EXPECT_NEAR(document.x(), 100, 1e-9);
    EXPECT_NEAR(document.y(), 100, 1e-9);
    ASSERT_TRUE(document.save(pdf).ok()) << document.status().message();

    testing::PdfContent content = testing::readPdf(pdf);
    EXPECT_EQ(content.version, logo.version);
    EXPECT_NE(content.qdf.find(logo.structure), std::string::npos) << content.qdf;
    // The same file placed twice is embedded once.
    std::size_t firstImage = content.qdf.find("/Subtype /Image");
    std::size_t images = 0;
    for (std::size_t at = firstImage; at != std::string::npos;
         at = content.qdf.find("/Subtype /Image", at + 1)) {
        ++images;
    }
    // A soft mask is an image object itself, so the alpha logo counts two; a colour key is only an
    // array in the image's dictionary.
    EXPECT_EQ(images, std::string(logo.structure) == "/SMask" ? 2u : 1u);
    ASSERT_EQ(content.images.size(), 2u);
    EXPECT_EQ(content.images[0].name, content.images[1].name);
    EXPECT_NEAR(content.images[0].x, 15, 0.005);
    EXPECT_NEAR(content.images[0].y, 10, 0.005);
    EXPECT_NEAR(content.images[0].width, 30, 0.005);
    EXPECT_NEAR(content.images[0].height, 30, 0.005);
    EXPECT_NEAR(content.images[1].height, 15, 0.005);

    PageRaster page(pdf);
    ASSERT_TRUE(page.valid()) << page.toolOutput();
    // The first logo spans x 15 to 45, with its halves meeting at 30; 22 and 38 fall well inside
    // them, and 50 lies in the gap before the second logo at 60.
    EXPECT_EQ(page.at(22, 25), logo.left);
    EXPECT_EQ(page.at(38, 25), logo.right);
    EXPECT_EQ(page.at(50, 25), (Rgb{255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Pngs, LogoTest, ::testing::ValuesIn(logos),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(LogoErrorTest, AnUnreadableLogoIsTheDocumentsError)
{
    testing::ScratchFolder directory;
    std::string missing = directory.file("missing.png");
    Document document;
    document.setFont("Arial", "", 11);
    document.addPage();
    document.image(missing, 15, 10, 30, 30);
    // Drawing after the failure must not replace the first error, which save() then reports
    // without leaving an output file.
    document.cell(0, 8, "not drawn");
    std::string expected = "open " + missing + ": " + testing::reason(testing::Fault::fileMissing);
    EXPECT_EQ(document.status().message(), expected);
    EXPECT_EQ(document.save(directory.file("out.pdf")).message(), expected);
    EXPECT_TRUE(directory.entries().empty());
}

}  // namespace
}  // namespace pricelist::pdf
