#include "pdf/image.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "image_test_support.h"

namespace pricelist::pdf {
namespace {

namespace fs = std::filesystem;
using testing::fixtureBytes;
using testing::fixturePath;

// Each test works in a fresh directory of its own, which it also makes the
// current one, so that paths can be written without any dot but the
// extension's.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = fs::current_path();
        m_dir = fs::temp_directory_path() / ("pricelist-images-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
    }

    void TearDown() override
    {
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string reason(int code) { return std::strerror(code); }

private:
    fs::path m_previous;
    fs::path m_dir;
};

TEST_F(ImageFileTest, TypeComesFromTheExtensionWhateverItsCase)
{
    struct Case {
        const char* fixture;
        const char* path;
        const char* colorSpace;
    };
    for (const Case& c :
         {Case{"rgb.png", "LOGO.PNG", "DeviceRGB"}, Case{"rgb.png", "logo.Png", "DeviceRGB"},
          Case{"ycbcr.jpg", "logo.jpg", "DeviceRGB"}, Case{"gray.jpg", "logo.JPEG", "DeviceGray"},
          Case{"plain.gif", "logo.GIF", "Indexed"}, Case{"rgb.png", "my.logo.png", "DeviceRGB"}}) {
        write(c.path, fixtureBytes(c.fixture));
        auto image = readImageFile(c.path);
        ASSERT_TRUE(image.ok()) << c.path << ": " << image.message();
        EXPECT_EQ(image->colorSpace, c.colorSpace) << c.path;
    }
}

TEST_F(ImageFileTest, PathErrorsInTheWritersWords)
{
    write("logo", fixtureBytes("rgb.png"));
    write("logo.bmp", "BM");
    write("LOGO.TIFF", "II*");
    write("plain", "x");
    fs::create_directory("folder.png");
    fs::create_directory("pictures.v2");
    write("pictures.v2/logo", fixtureBytes("rgb.png"));

    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c : {
             Case{"missing.png", "open missing.png: " + reason(ENOENT)},
             // The file is opened before its type is looked at.
             Case{"missing.bmp", "open missing.bmp: " + reason(ENOENT)},
             Case{"missing", "open missing: " + reason(ENOENT)},
             Case{"plain/logo.png", "open plain/logo.png: " + reason(ENOTDIR)},
             Case{"folder.png", "open folder.png: " + reason(EISDIR)},
             Case{"logo", "image file has no extension and no type was specified: logo"},
             Case{"pictures.v2/logo",
                  "image file has no extension and no type was specified: pictures.v2/logo"},
             Case{"logo.bmp", "unsupported image type: bmp"},
             Case{"LOGO.TIFF", "unsupported image type: tiff"},
         }) {
        auto image = readImageFile(c.path);
        ASSERT_FALSE(image.ok()) << c.path;
        EXPECT_EQ(image.message(), c.message);
    }
}

TEST_F(ImageFileTest, ContentMustMatchTheExtension)
{
    auto image = readImageFile(fixturePath("jpeg_named.png"));
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.message(), "not a PNG buffer");
}

TEST_F(ImageFileTest, EachReaderGetsTheWholeFile)
{
    const std::string jpeg = fixtureBytes("cmyk.jpg");
    write("logo.jpeg", jpeg);
    auto image = readImageFile("logo.jpeg");
    ASSERT_TRUE(image.ok()) << image.message();
    EXPECT_TRUE(image->data == jpeg);
}

}  // namespace
}  // namespace pricelist::pdf
