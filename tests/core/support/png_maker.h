#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A PNG encoder for test logos and reader fixtures, written by hand so that
// every header field can be set, including ones a reader must refuse.
namespace pricelist::testing {

inline constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};

struct PngHeader {
    int width = 8;
    int height = 8;
    int depth = 8;
    int colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int compression = 0;
    int filterMethod = 0;
    int interlace = 0;
};

// A chunk: its length, type, body and CRC.
std::string pngChunk(std::string_view type, std::string_view body);
// The IHDR chunk of `header`.
std::string pngHeaderChunk(const PngHeader& header);
// A zlib stream of `raw`; level -1 is zlib's default.
std::string zlibCompressed(std::string_view raw, int level = -1);

// Each member has a default, so that a designated initializer names only what
// a picture changes.
struct PngPicture {
    int width = 0;
    int height = 0;
    int colorType = 2;                    // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    std::vector<std::uint8_t> pixels{};   // the samples row by row, one byte each, width * channels a row
    std::vector<std::uint8_t> palette{};  // RGB triplets for colour type 3
    std::vector<std::uint8_t> transparency{};  // a tRNS chunk's body, if any
    int depth = 8;                             // bits a sample; below 8 the samples are packed
    bool everyFilter = false;                  // row y filtered with type y % 5, else type 0 on every row
    int compressionLevel = -1;                 // zlib's level; -1 is its default
    int idatChunks = 1;                        // the image data split over this many IDAT chunks
};

std::string encodePng(const PngPicture& picture);

}  // namespace pricelist::testing
