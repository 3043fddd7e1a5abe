#include "pdf/images/image_readers.h"

#include <string>

#include <gtest/gtest.h>

#include "image_fixtures.h"

namespace pricelist::pdf {
namespace {

using namespace std::string_literals;
using testing::fixtureBytes;
using testing::halves;
using testing::inflated;
using testing::RefusedBytes;

const std::string fourColors = "\x00\x00\x00\xff\x00\x00\x00\x00\xff\x00\xff\x00"s;

struct AcceptedGif {
    const char* file;
    std::vector<int> colorKeyMask;
    std::string indexes;  // the frame's pixels, top row first
};

// Printed by its file, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const AcceptedGif& c, std::ostream* out)
{
    *out << c.file;
}

class AcceptedGifTest : public ::testing::TestWithParam<AcceptedGif> {};

TEST_P(AcceptedGifTest, FirstFrameBecomesAnIndexedImage)
{
    const AcceptedGif& expected = GetParam();
    auto image = readGif(fixtureBytes(expected.file));
    ASSERT_TRUE(image.ok()) << image.message();
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 8);
    EXPECT_EQ(image->colorSpace, "Indexed");
    EXPECT_EQ(image->palette, fourColors);
    EXPECT_EQ(image->bitsPerComponent, 8);
    EXPECT_EQ(image->filter, "FlateDecode");
    EXPECT_TRUE(image->decodeParms.empty());
    EXPECT_EQ(image->colorKeyMask, expected.colorKeyMask);
    EXPECT_EQ(image->softMask, nullptr);
    EXPECT_EQ(inflated(image->data), expected.indexes);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AcceptedGifTest,
                         ::testing::Values(
                             // Global colour map.
                             AcceptedGif{"plain.gif", {}, halves(8, 8, "\1", "\2")},
                             // Local colour map and a graphics control block naming index 0.
                             AcceptedGif{"transparent.gif", {0, 0}, halves(8, 8, "\0"s, "\3")},
                             // Stored in four interlaced passes; the image is top half 1, bottom half 2.
                             AcceptedGif{
                                 "interlaced.gif", {}, std::string(32, '\1') + std::string(32, '\2')}),
                         [](const auto& instance) {
                             std::string name = instance.param.file;
                             return name.substr(0, name.find('.'));
                         });

class RefusedGifTest : public ::testing::TestWithParam<RefusedBytes> {};

TEST_P(RefusedGifTest, FailsWithTheDecodersMessage)
{
    auto image = readGif(GetParam().bytes);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.message(), GetParam().message);
}

// plain.gif's image descriptor starts after the 6-byte signature, the 7-byte
// screen descriptor and the 4-entry global colour map; its size is at +5.
std::string withFrameSize(const std::string& size)
{
    std::string file = fixtureBytes("plain.gif");
    return file.replace(6 + 7 + 12 + 5, 4, size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedGifTest,
    ::testing::Values(
        RefusedBytes{"Truncated", fixtureBytes("truncated.gif"), "Failed to read from given file"},
        RefusedBytes{"NotAGif", fixtureBytes("not_gif.gif"), "Data is not in GIF format"},
        RefusedBytes{"Empty", "", "Failed to read from given file"},
        RefusedBytes{"NoFrame", fixtureBytes("plain.gif").substr(0, 6 + 7 + 12) + ";",
                     "no image in GIF buffer"},
        RefusedBytes{"ZeroWidth", withFrameSize("\0\0\x08\0"s), "invalid image size in GIF buffer: 0x8"},
        RefusedBytes{"HugeFrame", withFrameSize("\xff\xff\xff\xff"s),
                     "image too large in GIF buffer: 65535x65535"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(GifReader, ShortenedFilesFailCleanly)
{
    const std::string file = fixtureBytes("transparent.gif");
    // The last bytes are the image's block terminator and the trailer, which
    // the reader has no need of once the frame is complete.
    for (std::size_t size = 0; size + 2 < file.size(); ++size) {
        auto image = readGif(file.substr(0, size));
        EXPECT_FALSE(image.ok()) << "cut to " << size << " bytes";
    }
}

}  // namespace
}  // namespace pricelist::pdf
