// Writes the small image files under fixtures/, which the reader tests read
// and the fuzzers start from. Run it by hand after changing a fixture here:
//     make_image_fixtures tests/core/images/fixtures
// Pictures are 8 by 8 pixels unless said otherwise, the left half one colour
// and the right half another, so that a rendered page shows at a glance
// whether colours, masks and orientation survived.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "png_maker.h"

namespace {

using namespace std::string_literals;
using namespace pricelist::testing;
using Bytes = std::string;
using Pixel = std::vector<unsigned char>;

// Every pixel of a width by height picture, each `channels` samples wide.
Bytes halves(int width, int height, const Pixel& left, const Pixel& right)
{
    // Rows are appended top first, with no padding or filter bytes. The split falls at width / 2,
    // rounded down: width 10 gives columns 0 to 4 the left colour and 5 to 9 the right.
    Bytes out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel& pixel = x < width / 2 ? left : right;
            out.append(pixel.begin(), pixel.end());
        }
    }
    return out;
}

void save(const std::string& dir, const std::string& name, const Bytes& bytes)
{
    // Binary mode keeps 0x0a bytes from being rewritten as line endings on Windows. The temporary
    // stream is flushed and closed at the end of the statement.
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---- PNG through the tests' encoder, which lets every header field be set.

std::vector<std::uint8_t> samples(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> palette(const std::vector<Pixel>& colors)
{
    // Colours are laid end to end as a PLTE body wants them, so entry i starts at byte 3 * i.
    std::vector<std::uint8_t> body;
    for (const Pixel& c : colors) {
        body.insert(body.end(), c.begin(), c.end());
    }
    return body;
}

// The fixtures use every row filter and zlib's best compression.
Bytes png(PngPicture picture)
{
    picture.everyFilter = true;
    picture.compressionLevel = 9;
    return encodePng(picture);
}

// ---- JPEG through libjpeg's compressor.

Bytes jpeg(int width, int height, int components, J_COLOR_SPACE in, J_COLOR_SPACE coded, const Bytes& pixels)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which reports its own
    // failures through it. The standard manager ends the process on an error, so the calls below
    // need no checks.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates the output with malloc and may move it as it grows.
    // Buffer and size are settled only after jpeg_finish_compress, and freeing the memory is left
    // to the caller.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = in;
    // jpeg_set_defaults reads in_color_space and picks a coded space from it, YCbCr for RGB input.
    // jpeg_set_colorspace must come after it, or the `coded` argument would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, coded);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. Row n starts at n * width
    // * components: byte 96 for row 2 of a 16 pixel wide RGB picture.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(pixels.data())) +
                       static_cast<std::size_t>(cinfo.next_scanline) * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

Bytes solid(int width, int height, const Pixel& pixel)
{
    return halves(width, height, pixel, pixel);
}

// ---- GIF through giflib's encoder.

int appendToString(GifFileType* gif, const GifByteType* data, int count)
{
    // UserData is the pointer given to EGifOpen, here the string being filled. giflib takes a
    // return value other than count as a failed write.
    static_cast<Bytes*>(gif->UserData)->append(reinterpret_cast<const char*>(data), count);
    return count;
}

struct GifParts {
    std::vector<GifColorType> colors;
    bool localMap = false;
    // The default leaves out the graphics control extension; 0 would be a real index and make
    // palette entry 0 clear.
    int transparentIndex = NO_TRANSPARENT_COLOR;
    bool interlace = false;
    Bytes indexes;  // 8 by 8, one byte each, top row first
};

Bytes gif(const GifParts& parts)
{
    Bytes out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, appendToString, &error);
    // GifMakeMapObject returns null unless the number of colours is a power of two, so a palette
    // of three has to be padded to four.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(parts.colors.size()), parts.colors.data());
    // The version goes out with the screen descriptor, so it must be chosen before that call.
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, 8, 8, 8, 0, parts.localMap ? nullptr : map);
    // A graphics control extension applies to the image that follows it, so it has to be written
    // before the image descriptor.
    if (parts.transparentIndex != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock control{};
        control.TransparentColor = parts.transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    }
    EGifPutImageDesc(file, 0, 0, 8, 8, parts.interlace, parts.localMap ? map : nullptr);
    std::vector<int> rows;
    if (parts.interlace) {
        for (int start : {0, 4, 2, 1}) {
            // giflib writes lines in the order it gets them, even for an interlaced image, so the
            // passes are made here. They step by 8, 8, 4 and 2 rows, giving 0, 4, 2, 6, 1, 3, 5,
            // 7.
            for (int y = start; y < 8; y += start == 0 || start == 4 ? 8 : (start == 2 ? 4 : 2)) {
                rows.push_back(y);
            }
        }
    } else {
        for (int y = 0; y < 8; ++y) {
            rows.push_back(y);
        }
    }
    for (int y : rows) {
        EGifPutLine(file, reinterpret_cast<GifPixelType*>(const_cast<char*>(parts.indexes.data())) + y * 8,
                    8);
    }
    // Closing writes the trailer, so `out` is complete only from here on. giflib works on copies
    // of the colour map, which leaves this one to be freed here.
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fixtures dir>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const Pixel red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

    // PNG pictures that the reader accepts.
    const PngPicture rgb{
        .width = 8, .height = 8, .colorType = 2, .pixels = samples(halves(8, 8, red, blue)), .idatChunks = 2};
    save(dir, "rgb.png", png(rgb));
    // The clear half is black underneath, so a renderer that lost the alpha would show black where
    // the test expects white paper.
    save(dir, "rgba.png",
         png({.width = 8,
              .height = 8,
              .colorType = 6,
              .pixels = samples(halves(8, 8, {0, 0, 0, 0}, {255, 0, 0, 255}))}));
    save(dir, "gray.png",
         png({.width = 8, .height = 8, .colorType = 0, .pixels = samples(halves(8, 8, {0x40}, {0xc0}))}));
    save(
        dir, "gray_alpha.png",
        png({.width = 8, .height = 8, .colorType = 4, .pixels = samples(halves(8, 8, {0, 0}, {0x40, 255}))}));
    // Ten one-bit samples take two bytes a row with 6 bits of padding, so row lengths must be
    // rounded up to whole bytes.
    save(dir, "gray_1bit.png",
         png({.width = 10,
              .height = 8,
              .colorType = 0,
              .pixels = samples(halves(10, 8, {0}, {1})),
              .depth = 1}));
    // For RGB, tRNS holds one colour as three 16-bit big-endian samples: 0, 0xff, 0 is the green
    // of the left half.
    save(dir, "rgb_trns.png",
         png({.width = 8,
              .height = 8,
              .colorType = 2,
              .pixels = samples(halves(8, 8, green, blue)),
              .transparency = {0, 0, 0, 0xff, 0, 0}}));
    // tRNS lists one alpha per palette index and may stop early: index 0 is opaque, 1 is clear,
    // and 2 is opaque by default.
    save(dir, "palette_trns.png",
         png({.width = 8,
              .height = 8,
              .colorType = 3,
              .pixels = samples(halves(8, 8, {1}, {2})),
              .palette = palette({red, green, blue}),
              .transparency = {0xff, 0x00},
              .depth = 4}));
    // Entry 2 is partly clear, which a colour key cannot express, so a soft mask is expected
    // although no pixel uses that entry.
    save(dir, "palette_alpha.png",
         png({.width = 8,
              .height = 8,
              .colorType = 3,
              .pixels = samples(halves(8, 8, {0}, {1})),
              .palette = palette({{0, 0, 0}, green, red}),
              .transparency = {0x00, 0xff, 0x80},
              .depth = 2}));

    // PNG files that the reader refuses, one per message.
    const Bytes signature(pngSignature);
    const Bytes rgbFile = png(rgb);
    // The IHDR chunk takes 25 bytes: 4 of length, 4 of type, 13 of body and 4 of CRC.
    const Bytes afterHeader = rgbFile.substr(signature.size() + 25);
    save(dir, "no_ihdr.png",
         signature + pngChunk("gAMA", "\x00\x00\xb1\x8f"s) + rgbFile.substr(signature.size()));
    auto withHeader = [&](PngHeader header) { return signature + pngHeaderChunk(header) + afterHeader; };
    // These five headers each differ from rgb.png's 8, 8, 8, 2 in one field, while the image data
    // behind them stays that of rgb.png.
    save(dir, "depth16.png", withHeader({8, 8, 16, 2}));
    save(dir, "color_type5.png", withHeader({8, 8, 8, 5}));
    save(dir, "compression1.png", withHeader({8, 8, 8, 2, 1}));
    save(dir, "filter1.png", withHeader({8, 8, 8, 2, 0, 1}));
    save(dir, "interlaced.png", withHeader({8, 8, 8, 2, 0, 0, 1}));
    save(dir, "no_palette.png",
         png({.width = 8, .height = 8, .colorType = 3, .pixels = samples(halves(8, 8, {0}, {1}))}));
    save(dir, "truncated.png", rgbFile.substr(0, rgbFile.size() * 3 / 5));
    // The zlib header is valid, but the 0xff after it gives the first deflate block the reserved
    // type 3, so inflating fails there.
    save(dir, "corrupt_data.png",
         signature + pngHeaderChunk({}) + pngChunk("IDAT", "\x78\x9c\xff\xff\xff\xff"s) +
             pngChunk("IEND", ""));

    // JPEG pictures: accepted models, refused models, damaged data.
    const Bytes ycbcr = jpeg(16, 16, 3, JCS_RGB, JCS_YCbCr, solid(16, 16, {200, 40, 40}));
    save(dir, "ycbcr.jpg", ycbcr);
    save(dir, "gray.jpg", jpeg(8, 8, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, solid(8, 8, {0x80})));
    // Cyan in Adobe's inverted CMYK convention: 255 means no ink.
    save(dir, "cmyk.jpg", jpeg(8, 8, 4, JCS_CMYK, JCS_CMYK, solid(8, 8, {0, 255, 255, 255})));
    save(dir, "rgb_coded.jpg", jpeg(8, 8, 3, JCS_RGB, JCS_RGB, solid(8, 8, red)));
    save(dir, "ycck.jpg", jpeg(8, 8, 4, JCS_CMYK, JCS_YCCK, solid(8, 8, {0, 255, 255, 255})));
    Bytes gradient;
    // The casts wrap modulo 256: pixel 300 becomes 52, 75, 211. Such changing samples compress to
    // far more data than a flat colour.
    for (int i = 0; i < 32 * 32; ++i) {
        gradient += {static_cast<char>(i * 7), static_cast<char>(i / 4), static_cast<char>(255 - i % 256)};
    }
    const Bytes detailed = jpeg(32, 32, 3, JCS_RGB, JCS_YCbCr, gradient);
    save(dir, "truncated.jpg", detailed.substr(0, detailed.size() * 3 / 4));
    save(dir, "not_jpeg.jpg", rgbFile);
    save(dir, "jpeg_named.png", ycbcr);

    // GIF pictures.
    const std::vector<GifColorType> map{{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    save(dir, "plain.gif", gif({map, false, NO_TRANSPARENT_COLOR, false, halves(8, 8, {1}, {2})}));
    save(dir, "transparent.gif", gif({map, true, 0, false, halves(8, 8, {0}, {3})}));
    // Four rows of index 1 above four of index 2. A left and right split would look the same with
    // its rows in the wrong order; this one does not.
    Bytes topBottom = Bytes(32, '\1') + Bytes(32, '\2');
    save(dir, "interlaced.gif", gif({map, false, NO_TRANSPARENT_COLOR, true, topBottom}));
    const Bytes plain = gif({map, false, NO_TRANSPARENT_COLOR, false, halves(8, 8, {1}, {2})});
    save(dir, "truncated.gif", plain.substr(0, plain.size() / 2 + 10));
    save(dir, "not_gif.gif", rgbFile);
    return 0;
}
