/*
 * Builds a PNG in memory: the signature, a header, optional palette and transparency, one
 * compressed image chunk and the end marker. `encodePng` collects the samples, and `appendChunk`
 * frames every part after the signature. Nothing checks the picture, so its sizes, colour type and
 * samples must agree.
 */
#include "png_maker.h"

#include <zlib.h>

namespace pricelist::pdftest {

namespace {

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void appendChunk(std::string& out, const char* type, const std::string& body)
{
    // The length counts the body alone, while the CRC also covers the type: the empty IEND has
    // length 0 and a CRC over four bytes.
    appendBigEndian(out, static_cast<std::uint32_t>(body.size()));
    std::string typed = std::string(type) + body;
    out += typed;
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                          static_cast<uInt>(typed.size()))));
}

int channels(int colorType)
{
    switch (colorType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

}  // namespace

std::string encodePng(const PngPicture& picture)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(picture.width));
    appendBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header += std::string{8, static_cast<char>(picture.colorType), 0, 0, 0};
    appendChunk(png, "IHDR", header);
    // PNG wants PLTE before tRNS, and both before IDAT.
    if (!picture.palette.empty()) {
        appendChunk(png, "PLTE", std::string(picture.palette.begin(), picture.palette.end()));
    }
    if (!picture.transparency.empty()) {
        appendChunk(png, "tRNS", std::string(picture.transparency.begin(), picture.transparency.end()));
    }
    std::string raw;
    // For example, 3 RGB pixels take 9 bytes, and 10 in `raw` with the row's leading filter byte.
    std::size_t rowBytes = static_cast<std::size_t>(picture.width * channels(picture.colorType));
    for (int row = 0; row < picture.height; ++row) {
        raw.push_back(0);
        auto begin = picture.pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
        raw.append(begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string compressed(size, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    // `compress` has replaced the worst-case bound in `size` with the true length, so this cuts
    // off the unused tail.
    compressed.resize(size);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace pricelist::pdftest
