#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pricelist::pdftest {

// A tiny PNG encoder for test logos: 8 bits per component, no interlacing,
// filter type 0 on every row. `pixels` holds the samples row by row.
struct PngPicture {
    int width = 0;
    int height = 0;
    int colorType = 2;                       // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    std::vector<std::uint8_t> pixels;        // width * channels bytes per row
    std::vector<std::uint8_t> palette;       // RGB triplets for colour type 3
    std::vector<std::uint8_t> transparency;  // a tRNS chunk's body, if any
};

std::string encodePng(const PngPicture& picture);

}  // namespace pricelist::pdftest
