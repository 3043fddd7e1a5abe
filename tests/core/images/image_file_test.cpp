#include "pdf/images/image.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#ifdef _WIN32
#include "windows_api.h"
#else
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "image_fixtures.h"
#include "pdf/images/logo_file.h"
#include "platform.h"
#include "scratch_folder.h"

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
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string reason(testing::Fault fault) { return testing::reason(fault); }

private:
    testing::ScratchFolder m_folder;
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
             Case{"missing.png", "open missing.png: " + reason(testing::Fault::fileMissing)},
             // The file is opened before its type is looked at.
             Case{"missing.bmp", "open missing.bmp: " + reason(testing::Fault::fileMissing)},
             Case{"missing", "open missing: " + reason(testing::Fault::fileMissing)},
             Case{"plain/logo.png", "open plain/logo.png: " + reason(testing::Fault::underAFile)},
             Case{"folder.png", "open folder.png: " + reason(testing::Fault::isAFolder)},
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

// What the program's own check says of a logo that is no small picture file:
// nothing may wait on it, and nothing past the limit is read.
TEST_F(ImageFileTest, HostileFilesAreRefusedBeforeReading)
{
#ifdef _WIN32
    // Windows' pipe and device: a named pipe nobody writes to, and NUL. Each
    // of the two opens below takes a pipe instance of its own.
    HANDLE pipes[2];
    for (HANDLE& pipe : pipes) {
        pipe = CreateNamedPipeW(L"\\\\.\\pipe\\pricelist-logo", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    }
#else
    ASSERT_EQ(::mkfifo("fifo.png", 0644), 0);
    fs::create_symlink("/dev/zero", "zero.png");
#endif
    write("sparse.jpg", "");
    fs::resize_file("sparse.jpg", std::uintmax_t{1} << 30);
    write("over.jpg", "");
    fs::resize_file("over.jpg", maxLogoFileBytes + 1);

    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c : {
#ifdef _WIN32
             Case{R"(\\.\pipe\pricelist-logo)", R"(open \\.\pipe\pricelist-logo: not a regular file)"},
             Case{"NUL", "open NUL: not a regular file"},
#else
             Case{"fifo.png", "open fifo.png: not a regular file"},
             Case{"zero.png", "open zero.png: not a regular file"},
             Case{"/dev/null", "open /dev/null: not a regular file"},
#endif
             Case{"sparse.jpg", "open sparse.jpg: larger than 32 MiB, too large for a logo"},
             Case{"over.jpg", "open over.jpg: larger than 32 MiB, too large for a logo"},
         }) {
        EXPECT_EQ(readImageFile(c.path).message(), c.message) << c.path;
        EXPECT_EQ(checkLogoFile(c.path).message(), c.message) << c.path;
    }
#ifdef _WIN32
    for (HANDLE pipe : pipes) {
        CloseHandle(pipe);
    }
#endif
}

TEST_F(ImageFileTest, ALogoAtTheLimitIsRead)
{
    write("full.jpg", "");
    fs::resize_file("full.jpg", maxLogoFileBytes);
    EXPECT_TRUE(checkLogoFile("full.jpg").ok());
    Result<std::string> bytes = readLogoFile("full.jpg");
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    EXPECT_EQ(bytes->size(), maxLogoFileBytes);
    // Read whole, then refused by its reader for what it holds.
    EXPECT_EQ(readImageFile("full.jpg").message(), "Not a JPEG file: starts with 0x00 0x00");
}

TEST_F(ImageFileTest, ANeverEndingLogoTakesNoMemory)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: Windows has no never-ending file such as /dev/zero to name as a logo";
#else
    fs::create_symlink("/dev/zero", "logo.png");
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_FALSE(readImageFile("logo.png").ok());
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is in KiB; the peak may grow by far less than the limit.
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) * 1024, static_cast<long>(maxLogoFileBytes / 8));
#endif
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
