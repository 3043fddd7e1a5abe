/*
 * Builds PNG files in memory from raw samples. encodePng packs the samples into rows, puts a
 * filter byte before each row, compresses the result and wraps it in chunks between the signature
 * and IEND. The chunk, header and compression steps can also be called alone, so a test can
 * assemble a file with unusual fields. Values are not validated on the way: what the caller sets
 * is what gets written.
 */
#include "png_maker.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace pricelist::testing {

namespace {

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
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

// Packs samples of `depth` bits, most significant first, each row padded to
// a whole byte.
std::string packRows(const std::vector<std::uint8_t>& samples, std::size_t samplesPerRow, int depth)
{
    if (depth == 8) {
        return std::string(samples.begin(), samples.end());
    }
    std::string out;
    const std::size_t rowBytes = (samplesPerRow * static_cast<std::size_t>(depth) + 7) / 8;
    // Rows must be complete, as the inner loop reads samplesPerRow samples from each start.
    for (std::size_t start = 0; start < samples.size(); start += samplesPerRow) {
        std::string row(rowBytes, '\0');
        for (std::size_t x = 0; x < samplesPerRow; ++x) {
            const std::size_t bit = x * static_cast<std::size_t>(depth);
            // The first sample takes the highest bits. At depth 2, sample 5 starts at bit 10, so
            // it lands in byte 1 shifted left by 8 - 2 - 2 = 4. A sample must fit in its depth, or
            // its extra bits run into the sample before it.
            const int shift = 8 - depth - static_cast<int>(bit % 8);
            row[bit / 8] = static_cast<char>(row[bit / 8] | (samples[start + x] << shift));
        }
        out += row;
    }
    return out;
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Picks the neighbour closest to p, with ties going to a, then b, then c; a decoder must break
    // ties in the same order to restore the bytes. With a=10, b=20, c=12, p is 18 and the
    // distances are 8, 2 and 6, so b is chosen.
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// Puts a filter type byte before each row: type 0 (none) on every row, or
// type y % 5 on row y so that a reader meets every filter.
std::string filterRows(const std::string& raw, std::size_t rowBytes, std::size_t pixelBytes, bool everyFilter)
{
    std::string out;
    const std::size_t rows = rowBytes == 0 ? 0 : raw.size() / rowBytes;
    for (std::size_t y = 0; y < rows; ++y) {
        const int filter = everyFilter ? static_cast<int>(y % 5) : 0;
        out += static_cast<char>(filter);
        for (std::size_t x = 0; x < rowBytes; ++x) {
            auto at = [&](std::size_t row, std::size_t col) {
                return static_cast<unsigned char>(raw[row * rowBytes + col]);
            };
            // Neighbours come from the unfiltered bytes, which a decoder has already restored at
            // this point; those outside the image count as 0.
            const int left = x >= pixelBytes ? at(y, x - pixelBytes) : 0;
            const int up = y > 0 ? at(y - 1, x) : 0;
            const int upLeft = x >= pixelBytes && y > 0 ? at(y - 1, x - pixelBytes) : 0;
            const int predicted[] = {0, left, up, (left + up) / 2, paeth(left, up, upLeft)};
            // The difference wraps modulo 256: 3 predicted as 250 gives -247, stored as 9, and the
            // decoder's 9 + 250 wraps back to 3.
            out += static_cast<char>(at(y, x) - predicted[filter]);
        }
    }
    return out;
}

}  // namespace

std::string pngChunk(std::string_view type, std::string_view body)
{
    std::string out;
    appendBigEndian(out, static_cast<std::uint32_t>(body.size()));
    // The CRC covers the type and body but not the length, hence the joined string.
    std::string typed = std::string(type) + std::string(body);
    out += typed;
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                          static_cast<uInt>(typed.size()))));
    return out;
}

std::string pngHeaderChunk(const PngHeader& header)
{
    std::string body;
    appendBigEndian(body, static_cast<std::uint32_t>(header.width));
    appendBigEndian(body, static_cast<std::uint32_t>(header.height));
    for (int field :
         {header.depth, header.colorType, header.compression, header.filterMethod, header.interlace}) {
        body += static_cast<char>(field);
    }
    return pngChunk("IHDR", body);
}

std::string zlibCompressed(std::string_view raw, int level)
{
    // compressBound gives the worst-case size; compress2 then sets size to the bytes really
    // written, and the resize drops the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), level);
    out.resize(size);
    return out;
}

std::string encodePng(const PngPicture& picture)
{
    const std::size_t samplesPerRow =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(channels(picture.colorType));
    const std::size_t rowBytes = (samplesPerRow * static_cast<std::size_t>(picture.depth) + 7) / 8;
    // Filters work on whole bytes, so pixels smaller than a byte use a distance of 1.
    const std::size_t pixelBytes =
        static_cast<std::size_t>(std::max(1, channels(picture.colorType) * picture.depth / 8));
    const std::string data = zlibCompressed(filterRows(packRows(picture.pixels, samplesPerRow, picture.depth),
                                                       rowBytes, pixelBytes, picture.everyFilter),
                                            picture.compressionLevel);

    std::string png(pngSignature);
    png += pngHeaderChunk({picture.width, picture.height, picture.depth, picture.colorType});
    // PNG requires PLTE before tRNS, and both before the first IDAT.
    if (!picture.palette.empty()) {
        png += pngChunk("PLTE", std::string(picture.palette.begin(), picture.palette.end()));
    }
    if (!picture.transparency.empty()) {
        png += pngChunk("tRNS", std::string(picture.transparency.begin(), picture.transparency.end()));
    }
    // The + 1 keeps the step above zero and the number of chunks within idatChunks: 10 bytes over
    // 3 chunks gives pieces of 4, 4 and 2.
    const std::size_t piece = data.size() / static_cast<std::size_t>(std::max(1, picture.idatChunks)) + 1;
    for (std::size_t at = 0; at < data.size(); at += piece) {
        png += pngChunk("IDAT", data.substr(at, piece));
    }
    return png + pngChunk("IEND", "");
}

}  // namespace pricelist::testing
