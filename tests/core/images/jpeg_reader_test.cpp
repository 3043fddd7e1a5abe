/*
 * Runs readJpeg over fixture files and over variants edited in memory, and checks that it either
 * describes the picture for embedding or fails with an exact message. Accepted files must come
 * back with their bytes untouched, so the tests compare the image's data with the input itself.
 * The edited variants find a segment by its marker bytes and cut, insert or overwrite there, which
 * ties them to the fixtures' layout. Together they mark the line between damage that is tolerated
 * and damage that is refused.
 */
#include "pdf/images/image_readers.h"

#include <string>

#include <gtest/gtest.h>

#include "image_fixtures.h"

namespace pricelist::pdf {
namespace {

using testing::fixtureBytes;
using testing::RefusedBytes;

struct AcceptedJpeg {
    const char* file;
    // Both width and height, so a fixture listed here has to be square.
    int size;
    const char* colorSpace;
    // Empty when samples are used as stored; each "1 0" pair inverts one component, so CMYK needs
    // four pairs.
    const char* decode;
};

// Printed by its file, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const AcceptedJpeg& c, std::ostream* out)
{
    *out << c.file;
}

class AcceptedJpegTest : public ::testing::TestWithParam<AcceptedJpeg> {};

TEST_P(AcceptedJpegTest, IsEmbeddedUnchanged)
{
    const AcceptedJpeg& expected = GetParam();
    const std::string file = fixtureBytes(expected.file);
    auto image = readJpeg(file);
    ASSERT_TRUE(image.ok()) << image.message();
    EXPECT_EQ(image->width, expected.size);
    EXPECT_EQ(image->height, expected.size);
    EXPECT_EQ(image->colorSpace, expected.colorSpace);
    EXPECT_EQ(image->bitsPerComponent, 8);
    EXPECT_EQ(image->filter, "DCTDecode");
    EXPECT_EQ(image->decode, expected.decode);
    EXPECT_TRUE(image->decodeParms.empty());
    EXPECT_TRUE(image->palette.empty());
    EXPECT_TRUE(image->colorKeyMask.empty());
    EXPECT_EQ(image->softMask, nullptr);
    // Compared inside EXPECT_TRUE so that a failure doesn't print two binary files.
    EXPECT_TRUE(image->data == file) << "the JPEG must be embedded byte for byte";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AcceptedJpegTest,
                         ::testing::Values(AcceptedJpeg{"gray.jpg", 8, "DeviceGray", ""},
                                           AcceptedJpeg{"ycbcr.jpg", 16, "DeviceRGB", ""},
                                           AcceptedJpeg{"cmyk.jpg", 8, "DeviceCMYK", "1 0 1 0 1 0 1 0"}),
                         [](const auto& instance) {
                             // Test names can't contain a dot, so "gray.jpg" becomes "gray".
                             std::string name = instance.param.file;
                             return name.substr(0, name.find('.'));
                         });

// Without Adobe's APP14 segment a CMYK JPEG is not in Adobe's inverted
// convention, and inverting it would print the complementary colours.
TEST(JpegReader, CmykWithoutAdobeSegmentIsNotInverted)
{
    std::string file = fixtureBytes("cmyk.jpg");
    const std::size_t app14 = file.find("\xff\xee");
    ASSERT_NE(app14, std::string::npos);
    // The length is big-endian and counts its own two bytes but not the marker, hence the 2 added
    // when erasing: bytes 00 0E give 14, and 16 bytes go. The casts keep bytes from 0x80 up from
    // turning negative where char is signed.
    const std::size_t length =
        (static_cast<unsigned char>(file[app14 + 2]) << 8) | static_cast<unsigned char>(file[app14 + 3]);
    file.erase(app14, 2 + length);
    auto image = readJpeg(file);
    ASSERT_TRUE(image.ok()) << image.message();
    EXPECT_EQ(image->colorSpace, "DeviceCMYK");
    EXPECT_EQ(image->decode, "");
}

// Stray bytes between two segments make libjpeg warn ("3 extraneous bytes
// before marker"), but the picture is whole; files like this are common and
// every viewer shows them.
TEST(JpegReader, StrayBytesBetweenSegmentsAreTolerated)
{
    std::string file = fixtureBytes("ycbcr.jpg");
    const std::size_t app0 = file.find("\xff\xe0");
    ASSERT_NE(app0, std::string::npos);
    const std::size_t length =
        (static_cast<unsigned char>(file[app0 + 2]) << 8) | static_cast<unsigned char>(file[app0 + 3]);
    // Lands right after the APP0 segment. None of the three bytes is 0xFF, so they can't be taken
    // for the start of a marker.
    file.insert(app0 + 2 + length, "\x12\x34\x56");
    auto image = readJpeg(file);
    ASSERT_TRUE(image.ok()) << image.message();
    // The stray bytes are kept in the result, not cleaned out.
    EXPECT_TRUE(image->data == file);
}

class RefusedJpegTest : public ::testing::TestWithParam<RefusedBytes> {};

TEST_P(RefusedJpegTest, FailsWithTheDecodersMessage)
{
    auto image = readJpeg(GetParam().bytes);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.message(), GetParam().message);
}

std::string withoutEndMarker()
{
    // The end marker is the file's last two bytes, so the scan data before it stays complete.
    std::string file = fixtureBytes("ycbcr.jpg");
    return file.substr(0, file.size() - 2);
}

// A restart marker where the scan's entropy-coded data should go on.
std::string withMarkerInTheScan()
{
    std::string file = fixtureBytes("ycbcr.jpg");
    // Those 14 bytes are the 2-byte marker, 2 of length, 1 component count, 3 × 2 component
    // selectors and 3 scan parameters. Two bytes replace two, so the file keeps its size.
    const std::size_t scan = file.find("\xff\xda");
    // The start-of-scan segment of a three-component picture is 14 bytes.
    return file.replace(scan + 14, 2, "\xff\xd3");
}

// The premature-end messages are warnings in libjpeg, which would carry on with a partly filled
// picture; here they must fail the read, unlike the stray-bytes warning above.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedJpegTest,
    ::testing::Values(
        RefusedBytes{"RgbCoded", fixtureBytes("rgb_coded.jpg"),
                     "image JPEG buffer has unsupported color space (RGB)"},
        RefusedBytes{"Ycck", fixtureBytes("ycck.jpg"),
                     "image JPEG buffer has unsupported color space (YCCK)"},
        RefusedBytes{"CutInTheScan", fixtureBytes("truncated.jpg"), "Premature end of JPEG file"},
        RefusedBytes{"CutBeforeTheEndMarker", withoutEndMarker(), "Premature end of JPEG file"},
        RefusedBytes{"DamagedScan", withMarkerInTheScan(),
                     "Corrupt JPEG data: premature end of data segment"},
        RefusedBytes{"NotAJpeg", fixtureBytes("not_jpeg.jpg"), "Not a JPEG file: starts with 0x89 0x50"},
        RefusedBytes{"Empty", "", "Empty input file"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(JpegReader, EveryShortenedFileIsRefused)
{
    for (const char* name : {"ycbcr.jpg", "cmyk.jpg", "gray.jpg"}) {
        const std::string file = fixtureBytes(name);
        // Runs from the empty file to one byte short, where only the second half of the end marker
        // is missing.
        for (std::size_t size = 0; size < file.size(); ++size) {
            auto image = readJpeg(file.substr(0, size));
            EXPECT_FALSE(image.ok()) << name << " cut to " << size << " bytes";
        }
    }
}

}  // namespace
}  // namespace pricelist::pdf
