/*
 * Feeds PNG bytes to readPng and checks either the image description it returns for the PDF or the
 * exact text of its refusal. The bytes come from fixture files, from rgb.png with a part replaced,
 * or from chunks put together in memory. Pixel data and soft masks are inflated before they are
 * compared, so the tests do not depend on how zlib happened to compress them. A changed refusal
 * message fails these tests, as the texts are compared whole.
 */
#include "pdf/images/image_readers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "png_maker.h"

namespace pricelist::pdf {
namespace {

using namespace std::string_literals;
using testing::fixtureBytes;
using testing::halves;
using testing::inflated;
using testing::pngChunk;
using testing::RefusedBytes;
using testing::zlibCompressed;

// There is no height here because the test expects 8 rows of every fixture in the list.
struct AcceptedPng {
    const char* file;
    int width;
    const char* colorSpace;
    int bitsPerComponent;
    const char* decodeParms;  // empty when the data was decoded and compressed afresh
    // A lowest and a highest sample value for each colour component, so two numbers for grey or
    // indexed images and six for RGB.
    std::vector<int> colorKeyMask;
    // Three bytes an entry, so 9 for the three-colour fixtures and 0 for images without a palette.
    std::size_t paletteBytes;
    std::string softMask;  // inflated soft mask, empty for none
};

// Printed by its file, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const AcceptedPng& c, std::ostream* out)
{
    *out << c.file;
}

class AcceptedPngTest : public ::testing::TestWithParam<AcceptedPng> {};

TEST_P(AcceptedPngTest, DescribesTheImageForThePdf)
{
    const AcceptedPng& expected = GetParam();
    auto image = readPng(fixtureBytes(expected.file));
    // The test has to stop here on a refusal, since the lines below reach into the image.
    ASSERT_TRUE(image.ok()) << image.message();
    EXPECT_EQ(image->width, expected.width);
    EXPECT_EQ(image->height, 8);
    EXPECT_EQ(image->colorSpace, expected.colorSpace);
    EXPECT_EQ(image->bitsPerComponent, expected.bitsPerComponent);
    EXPECT_EQ(image->filter, "FlateDecode");
    EXPECT_EQ(image->decodeParms, expected.decodeParms);
    EXPECT_EQ(image->colorKeyMask, expected.colorKeyMask);
    EXPECT_EQ(image->palette.size(), expected.paletteBytes);
    EXPECT_TRUE(image->decode.empty());
    EXPECT_FALSE(inflated(image->data).empty()) << "image data is no complete zlib stream";
    // An empty expectation means that no soft mask object may exist at all, not that one exists
    // with empty data.
    if (expected.softMask.empty()) {
        EXPECT_EQ(image->softMask, nullptr);
    } else {
        ASSERT_NE(image->softMask, nullptr);
        EXPECT_EQ(image->softMask->colorSpace, "DeviceGray");
        EXPECT_EQ(image->softMask->bitsPerComponent, 8);
        EXPECT_EQ(image->softMask->filter, "FlateDecode");
        EXPECT_EQ(image->softMask->width, expected.width);
        EXPECT_EQ(image->softMask->height, 8);
        // The mask is compared as one alpha byte a pixel, 64 for an 8 by 8 picture, so it must
        // carry no row filter bytes.
        EXPECT_EQ(inflated(image->softMask->data), expected.softMask);
    }
}

// Alpha 0 is clear and 0xff opaque, so each row is four bytes of 0 and four of 0xff. The s suffix
// matters: a plain "\x00" would turn into an empty string.
const std::string leftClear = halves(8, 8, "\x00"s, "\xff"s);

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AcceptedPngTest,
    ::testing::Values(AcceptedPng{"rgb.png",
                                  8,
                                  "DeviceRGB",
                                  8,
                                  "/Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 8",
                                  {},
                                  0,
                                  ""},
                      AcceptedPng{"gray.png",
                                  8,
                                  "DeviceGray",
                                  8,
                                  "/Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 8",
                                  {},
                                  0,
                                  ""},
                      AcceptedPng{"gray_1bit.png",
                                  10,
                                  "DeviceGray",
                                  1,
                                  "/Predictor 15 /Colors 1 /BitsPerComponent 1 /Columns 10",
                                  {},
                                  0,
                                  ""},
                      AcceptedPng{"rgb_trns.png",
                                  8,
                                  "DeviceRGB",
                                  8,
                                  "/Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 8",
                                  {0, 0, 255, 255, 0, 0},
                                  0,
                                  ""},
                      // A colour key goes with 8 bits a sample (see below).
                      AcceptedPng{"palette_trns.png", 8, "Indexed", 8, "", {1, 1}, 9, ""},
                      AcceptedPng{"palette_alpha.png",
                                  8,
                                  "Indexed",
                                  2,
                                  "/Predictor 15 /Colors 1 /BitsPerComponent 2 /Columns 8",
                                  {},
                                  9,
                                  leftClear},
                      AcceptedPng{"rgba.png", 8, "DeviceRGB", 8, "", {}, 0, leftClear},
                      AcceptedPng{"gray_alpha.png", 8, "DeviceGray", 8, "", {}, 0, leftClear}),
    [](const auto& instance) {
        // gtest allows only letters, digits and underscores in a test name, so the part from the
        // dot on is dropped. Names must stay unique without it.
        std::string name = instance.param.file;
        return name.substr(0, name.find('.'));
    });

// The fixtures filter their rows with every PNG filter in turn, so the split
// colour data shows whether each filter was undone.
TEST(PngReader, SplitsAlphaFromColourAfterUndoingTheRowFilters)
{
    auto rgba = readPng(fixtureBytes("rgba.png"));
    ASSERT_TRUE(rgba.ok()) << rgba.message();
    // Three bytes a pixel and no filter bytes remain, 192 in all. The colour under the clear
    // pixels is expected to be kept too.
    EXPECT_EQ(inflated(rgba->data), halves(8, 8, "\x00\x00\x00"s, "\xff\x00\x00"s));

    auto grayAlpha = readPng(fixtureBytes("gray_alpha.png"));
    ASSERT_TRUE(grayAlpha.ok()) << grayAlpha.message();
    EXPECT_EQ(inflated(grayAlpha->data), halves(8, 8, "\x00"s, "\x40"s));
}

TEST(PngReader, EmbedsImageDataAsFoundWhenNoMaskNeedsDecoding)
{
    // rgb.png spreads its data over two IDAT chunks.
    const std::string file = fixtureBytes("rgb.png");
    auto image = readPng(file);
    ASSERT_TRUE(image.ok()) << image.message();
    // Each of the 8 rows keeps its filter byte in front of 8 * 3 samples, 200 bytes in all;
    // decoded rows would come to 192.
    EXPECT_EQ(inflated(image->data).size(), 8u * (1 + 8 * 3));
    // Only the start is searched for, because the joined data is interrupted in the file by the
    // second chunk's header.
    EXPECT_NE(file.find(image->data.substr(0, 10)), std::string::npos);
}

// MuPDF paints what a colour key masks out of an image of fewer than 8 bits
// a sample: such an image goes in unpacked to 8, grey levels and the key
// stretched to 0-255, palette indexes kept.
TEST(PngReader, AColourKeyOnFewerThanEightBitsWidensTheSamples)
{
    auto palette = readPng(fixtureBytes("palette_trns.png"));
    ASSERT_TRUE(palette.ok()) << palette.message();
    // One byte a pixel with the index unchanged; stretching an index as if it were a grey level
    // would point it at another palette entry.
    EXPECT_EQ(inflated(palette->data), halves(8, 8, "\x01"s, "\x02"s));

    // Two-bit grey, level 1 transparent.
    auto grey = readPng(testing::encodePng({.width = 4,
                                            .height = 1,
                                            .colorType = 0,
                                            .pixels = {0, 1, 2, 3},
                                            .transparency = {0, 1},
                                            .depth = 2}));
    ASSERT_TRUE(grey.ok()) << grey.message();
    EXPECT_EQ(grey->bitsPerComponent, 8);
    EXPECT_EQ(grey->decodeParms, "");
    // Two-bit levels are multiplied by 255 / 3 = 85, so 0, 1, 2, 3 become 0x00, 0x55, 0xAA, 0xFF.
    // The key for level 1 has to move to 0x55 with them, or it would match no pixel.
    EXPECT_EQ(inflated(grey->data), "\x00\x55\xAA\xFF"s);
    EXPECT_EQ(grey->colorKeyMask, (std::vector<int>{0x55, 0x55}));

    // Without a key the packed rows go in as they are.
    auto plain = readPng(fixtureBytes("gray_1bit.png"));
    ASSERT_TRUE(plain.ok()) << plain.message();
    EXPECT_EQ(plain->bitsPerComponent, 1);
}

TEST(PngReader, PaletteComesWithTheImage)
{
    auto image = readPng(fixtureBytes("palette_trns.png"));
    ASSERT_TRUE(image.ok()) << image.message();
    // Red, green and blue in the order of the PLTE chunk. The indexes in the data rely on that
    // order, so entries may not be sorted or dropped.
    EXPECT_EQ(image->palette, "\xff\x00\x00\x00\xff\x00\x00\x00\xff"s);
}

struct RefusedPng {
    const char* file;
    const char* message;
};

// Printed by its file, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const RefusedPng& c, std::ostream* out)
{
    *out << c.file;
}

class RefusedPngTest : public ::testing::TestWithParam<RefusedPng> {};

TEST_P(RefusedPngTest, FailsWithTheReadersMessage)
{
    auto image = readPng(fixtureBytes(GetParam().file));
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.message(), GetParam().message);
}

// jpeg_named.png shows that the content decides, not the file name. no_ihdr.png has a good
// signature but another chunk first, hence a message of its own. "invalid block type" is zlib's
// own wording, passed on by the reader.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RefusedPngTest,
    ::testing::Values(RefusedPng{"jpeg_named.png", "not a PNG buffer"},
                      RefusedPng{"no_ihdr.png", "incorrect PNG buffer"},
                      RefusedPng{"depth16.png", "16-bit depth not supported in PNG file"},
                      RefusedPng{"color_type5.png", "unknown color type in PNG buffer: 5"},
                      RefusedPng{"compression1.png", "unknown compression method in PNG buffer"},
                      RefusedPng{"filter1.png", "unknown filter method in PNG buffer"},
                      RefusedPng{"interlaced.png", "interlacing not supported in PNG buffer"},
                      RefusedPng{"no_palette.png", "missing palette in PNG buffer"},
                      RefusedPng{"truncated.png", "unexpected end of PNG buffer"},
                      RefusedPng{"corrupt_data.png", "invalid block type"}),
    [](const auto& instance) {
        std::string name = instance.param.file;
        return name.substr(0, name.find('.'));
    });

// ---- Damage that needs no fixture file: rgb.png with one thing changed.

// rgb.png's signature and header (8 by 8, RGB, 8 bits), then `rest`.
std::string rgbHeaderThen(const std::string& rest)
{
    // 33 is the 8-byte signature plus the 25-byte IHDR chunk, so `rest` takes the place of
    // everything from the first chunk after the header.
    return fixtureBytes("rgb.png").substr(0, 33) + rest;
}

std::string withBytes(std::string bytes, std::size_t offset, const std::string& replacement)
{
    // Overwrites in place, so later offsets stay put. In rgb.png the width is at 16, the height at
    // 20 and the bit depth at 24. The header's CRC is not recomputed, yet the cases below expect a
    // message about the changed field or the data, so a CRC check ahead of those would change
    // their outcome.
    return bytes.replace(offset, replacement.size(), replacement);
}

// A one-pixel indexed PNG with the given PLTE body.
std::string indexedWithPalette(const std::string& palette)
{
    // The header says 1 by 1, 8 bits, colour type 3, and the data is a filter byte and index 0.
    // Only the palette can therefore be at fault.
    return "\x89PNG\r\n\x1a\n"s + pngChunk("IHDR", "\0\0\0\1\0\0\0\1\x08\3\0\0\0"s) +
           pngChunk("PLTE", palette) + pngChunk("IDAT", zlibCompressed("\0\0"s)) + pngChunk("IEND", "");
}

class DamagedPngTest : public ::testing::TestWithParam<RefusedBytes> {};

TEST_P(DamagedPngTest, FailsWithoutCrashing)
{
    auto image = readPng(GetParam().bytes);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.message(), GetParam().message);
}

// One unfiltered row of rgb.png's shape: filter byte 0 and 8 pixels of 3 samples, 25 bytes. A full
// picture needs 200.
const std::string rgbRow = '\0' + std::string(24, '\x7f');

// The fixture is read while this list is built, before any test body runs. 0x000186a0 is 100000
// and 0x2000 is 8192, so 0x2001 is the first width refused at that height. A width of 0x80000000
// must be printed as a positive number. TooFewRows supplies 50 of the 200 bytes needed. PNG
// defines row filters 0 to 4, so 7 is unknown. HugeChunkLength claims 2147483647 bytes, which a
// signed 32-bit sum with the offset would overflow. A palette body must be a multiple of 3 bytes
// and at most 768 long.
INSTANTIATE_TEST_SUITE_P(
    InMemory, DamagedPngTest,
    ::testing::Values(
        RefusedBytes{"Empty", "", "not a PNG buffer"},
        RefusedBytes{"SignatureOnly", "\x89PNG\r\n\x1a\n", "incorrect PNG buffer"},
        RefusedBytes{"HeaderCutShort", fixtureBytes("rgb.png").substr(0, 20), "unexpected end of PNG buffer"},
        RefusedBytes{"ZeroWidth", withBytes(fixtureBytes("rgb.png"), 16, "\0\0\0\0"s),
                     "invalid image size in PNG buffer: 0x8"},
        RefusedBytes{"HugeDimensions", withBytes(fixtureBytes("rgb.png"), 16, "\0\1\x86\xa0\0\1\x86\xa0"s),
                     "image too large in PNG buffer: 100000x100000"},
        // 8192 by 8192 is the largest picture accepted; these 8 rows do not fill it.
        RefusedBytes{"AtTheSizeLimit", withBytes(fixtureBytes("rgb.png"), 16, "\0\0\x20\0\0\0\x20\0"s),
                     "incomplete image data in PNG buffer"},
        RefusedBytes{"PastTheSizeLimit", withBytes(fixtureBytes("rgb.png"), 16, "\0\0\x20\x01\0\0\x20\0"s),
                     "image too large in PNG buffer: 8193x8192"},
        RefusedBytes{"WidthBeyondPngLimit", withBytes(fixtureBytes("rgb.png"), 16, "\x80\0\0\0"s),
                     "image too large in PNG buffer: 2147483648x8"},
        RefusedBytes{"RgbWithFourBits", withBytes(fixtureBytes("rgb.png"), 24, "\4"s),
                     "invalid bit depth in PNG buffer: 4"},
        RefusedBytes{"NoImageData", rgbHeaderThen(pngChunk("IEND", "")), "missing image data in PNG buffer"},
        RefusedBytes{"NoEnd", rgbHeaderThen(pngChunk("IDAT", zlibCompressed(rgbRow))),
                     "unexpected end of PNG buffer"},
        RefusedBytes{"TooFewRows",
                     rgbHeaderThen(pngChunk("IDAT", zlibCompressed(rgbRow + rgbRow)) + pngChunk("IEND", "")),
                     "incomplete image data in PNG buffer"},
        RefusedBytes{"StreamCutShort",
                     rgbHeaderThen(pngChunk("IDAT", zlibCompressed(std::string(8 * 25, '\0')).substr(0, 8)) +
                                   pngChunk("IEND", "")),
                     "incomplete image data in PNG buffer"},
        RefusedBytes{"UnknownRowFilter",
                     rgbHeaderThen(pngChunk("IDAT", zlibCompressed('\7' + std::string(8 * 25 - 1, '\0'))) +
                                   pngChunk("IEND", "")),
                     "invalid row filter in PNG buffer: 7"},
        RefusedBytes{"HugeChunkLength", rgbHeaderThen("\x7f\xff\xff\xffIDAT"s),
                     "unexpected end of PNG buffer"},
        RefusedBytes{"PaletteOfPartEntries", indexedWithPalette(std::string(4, '\1')),
                     "invalid palette in PNG buffer"},
        RefusedBytes{"PaletteOver256Entries", indexedWithPalette(std::string(3 * 257, '\1')),
                     "invalid palette in PNG buffer"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(PngReader, PaletteWithScatteredTransparentEntriesGetsASoftMask)
{
    // Entries 0 and 2 transparent, 1 opaque: no single colour-key range.
    std::string indexes;
    for (int i = 0; i < 8; ++i) {
        // Each row is filter byte 0 and then the indexes 0, 1, 2, 1, matching the width of 4 in
        // the header below.
        indexes += '\0' + std::string{'\0', '\1', '\2', '\1'};
    }
    const std::string file = "\x89PNG\r\n\x1a\n"s + pngChunk("IHDR", "\0\0\0\4\0\0\0\x08\x08\3\0\0\0"s) +
                             pngChunk("PLTE", "\1\1\1\2\2\2\3\3\3") + pngChunk("tRNS", "\0\xff\0"s) +
                             pngChunk("IDAT", zlibCompressed(indexes)) + pngChunk("IEND", "");
    auto image = readPng(file);
    ASSERT_TRUE(image.ok()) << image.message();
    // A key from 0 to 2 would also hide the opaque entry 1, so no key may be set here.
    EXPECT_TRUE(image->colorKeyMask.empty());
    ASSERT_NE(image->softMask, nullptr);
    // The row's indexes 0, 1, 2, 1 looked up in the tRNS bytes 0, 0xff, 0.
    const std::string row = "\x00\xff\x00\xff"s;
    EXPECT_EQ(inflated(image->softMask->data), row + row + row + row + row + row + row + row);
}

// Whatever the cut, a shortened file is refused with a message, never read
// past its end (the sanitizer build checks the latter).
TEST(PngReader, EveryShortenedFileIsRefused)
{
    // Between them these files take the different ways through the reader: data passed on as
    // found, alpha split from colour, a soft mask made from the palette, and rows of packed bits.
    for (const char* name : {"rgb.png", "rgba.png", "palette_alpha.png", "gray_1bit.png"}) {
        const std::string file = fixtureBytes(name);
        // The loop stops one byte short of the whole file, which is valid. A cut that loses only
        // the last byte of IEND's CRC must be refused as well, although the image data is complete
        // by then.
        for (std::size_t size = 0; size < file.size(); ++size) {
            auto image = readPng(file.substr(0, size));
            EXPECT_FALSE(image.ok()) << name << " cut to " << size << " bytes";
            // EXPECT_FALSE lets the loop go on after a failure, so the message is asked for only
            // when there was a refusal.
            if (!image.ok()) {
                EXPECT_FALSE(image.message().empty());
            }
        }
    }
}

}  // namespace
}  // namespace pricelist::pdf
