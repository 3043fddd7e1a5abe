#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_reader.h"

// Renders pages with poppler's pdftoppm to see where ink falls, and reads
// what the text in embedded fonts draws.
namespace pricelist::pdftest {

inline constexpr int dpi = 150;
inline constexpr double pixelsPerMillimetre = dpi / 25.4;

// A grey-scale render of a page, a byte per pixel, 0 black.
struct Raster {
    int width = 0;
    int height = 0;
    std::string pixels;

    bool dark(int x, int y) const
    {
        return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 128;
    }
};

inline Raster render(const std::string& pdf, int page)
{
    std::string stem = pdf + "-render";
    ToolRun run = runTool({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-f", std::to_string(page), "-l",
                           std::to_string(page), "-singlefile", pdf, stem});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string bytes = readFile(stem + ".pgm");
    std::istringstream header(bytes);
    std::string magic;
    int maxValue = 0;
    Raster raster;
    header >> magic >> raster.width >> raster.height >> maxValue;
    EXPECT_EQ(magic, "P5");
    auto start = static_cast<std::size_t>(header.tellg()) + 1;
    raster.pixels = bytes.substr(start);
    EXPECT_EQ(raster.pixels.size(), static_cast<std::size_t>(raster.width) * raster.height);
    return raster;
}

// Dark pixels inside a rectangle given in millimetres from the top-left corner.
inline int inkIn(const Raster& raster, double left, double top, double right, double bottom)
{
    int count = 0;
    for (int y = static_cast<int>(top * pixelsPerMillimetre); y < bottom * pixelsPerMillimetre; ++y) {
        for (int x = static_cast<int>(left * pixelsPerMillimetre); x < right * pixelsPerMillimetre; ++x) {
            count += raster.dark(x, y);
        }
    }
    return count;
}

// The right edge of the ink inside a band, in millimetres; 0 without ink.
inline double rightmostInk(const Raster& raster, double left, double top, double right, double bottom)
{
    for (int x = static_cast<int>(right * pixelsPerMillimetre); x >= left * pixelsPerMillimetre; --x) {
        for (int y = static_cast<int>(top * pixelsPerMillimetre); y < bottom * pixelsPerMillimetre; ++y) {
            if (raster.dark(x, y)) {
                return (x + 1) / pixelsPerMillimetre;
            }
        }
    }
    return 0;
}

// Every two-byte code drawn in the pages' glyph runs; .notdef is code 0.
inline std::vector<std::string> drawnCodes(const std::string& qdf)
{
    std::vector<std::string> codes;
    static const std::regex hex("<([0-9A-Fa-f]+)>");
    std::istringstream lines(qdf);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("] TJ") == std::string::npos) {
            continue;
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), hex); it != std::sregex_iterator();
             ++it) {
            std::string digits = (*it)[1];
            for (std::size_t i = 0; i + 4 <= digits.size(); i += 4) {
                codes.push_back(digits.substr(i, 4));
            }
        }
    }
    return codes;
}

// pdftotext's words joined by single spaces, so that layout spacing does not matter.
inline std::string words(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string word; in >> word;) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The leftmost edge of the ink inside a band, in millimetres; 0 without ink.
inline double leftmostInk(const Raster& raster, double left, double top, double right, double bottom)
{
    for (int x = static_cast<int>(left * pixelsPerMillimetre); x < right * pixelsPerMillimetre; ++x) {
        for (int y = static_cast<int>(top * pixelsPerMillimetre); y < bottom * pixelsPerMillimetre; ++y) {
            if (raster.dark(x, y)) {
                return x / pixelsPerMillimetre;
            }
        }
    }
    return 0;
}

}  // namespace pricelist::pdftest
