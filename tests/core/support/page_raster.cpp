#include "page_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "file_bytes.h"
#include "tool_run.h"

namespace pricelist::testing {

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

PageRaster::PageRaster(const std::string& pdfPath, int page, int dotsPerInch) : m_dotsPerInch(dotsPerInch)
{
    const std::string prefix = pdfPath + "-page" + std::to_string(page);
    const std::string number = std::to_string(page);
    ToolRun run = runTool({"pdftoppm", "-r", std::to_string(dotsPerInch), "-f", number, "-l", number,
                           "-singlefile", pdfPath, prefix});
    m_toolOutput = run.output;
    if (run.exitCode != 0) {
        return;
    }
    // "P6\n<width> <height>\n255\n" and then RGB bytes.
    std::istringstream ppm(readFile(prefix + ".ppm"));
    std::remove((prefix + ".ppm").c_str());
    std::string magic;
    int maxValue = 0;
    ppm >> magic >> m_width >> m_height >> maxValue;
    ppm.get();
    m_pixels.assign(std::istreambuf_iterator<char>(ppm), std::istreambuf_iterator<char>());
    m_valid = magic == "P6" && maxValue == 255 && m_width > 0 && m_height > 0 &&
              m_pixels.size() >= static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3;
}

long PageRaster::differingPixels(const PageRaster& other) const
{
    const auto pixels = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    if (m_width != other.m_width || m_height != other.m_height) {
        return static_cast<long>(std::max(pixels, other.m_pixels.size() / 3));
    }
    long differing = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        differing += m_pixels.compare(3 * i, 3, other.m_pixels, 3 * i, 3) != 0 ? 1 : 0;
    }
    return differing;
}

Rgb PageRaster::at(double x, double y) const
{
    const int column = pixel(x);
    const int row = pixel(y);
    if (!m_valid || column < 0 || row < 0 || column >= m_width || row >= m_height) {
        ADD_FAILURE() << "(" << x << ", " << y << ") mm is outside the drawn page";
        return {};
    }
    const std::size_t offset = (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                                static_cast<std::size_t>(column)) *
                               3;
    auto sample = [&](std::size_t i) {
        return static_cast<int>(static_cast<unsigned char>(m_pixels[offset + i]));
    };
    return {sample(0), sample(1), sample(2)};
}

int PageRaster::pixel(double millimetres) const
{
    return static_cast<int>(millimetres * m_dotsPerInch / 25.4);
}

bool PageRaster::dark(int column, int row) const
{
    if (!m_valid || column < 0 || row < 0 || column >= m_width || row >= m_height) {
        return false;
    }
    const std::size_t offset = (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                                static_cast<std::size_t>(column)) *
                               3;
    int sum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        sum += static_cast<unsigned char>(m_pixels[offset + i]);
    }
    return sum < 3 * 128;
}

int PageRaster::inkIn(double left, double top, double right, double bottom) const
{
    int count = 0;
    for (int row = pixel(top); row < pixel(bottom); ++row) {
        for (int column = pixel(left); column < pixel(right); ++column) {
            count += dark(column, row) ? 1 : 0;
        }
    }
    return count;
}

double PageRaster::leftmostInk(double left, double top, double right, double bottom) const
{
    for (int column = pixel(left); column < pixel(right); ++column) {
        for (int row = pixel(top); row < pixel(bottom); ++row) {
            if (dark(column, row)) {
                return column * 25.4 / m_dotsPerInch;
            }
        }
    }
    return 0;
}

double PageRaster::rightmostInk(double left, double top, double right, double bottom) const
{
    for (int column = pixel(right); column >= pixel(left); --column) {
        for (int row = pixel(top); row < pixel(bottom); ++row) {
            if (dark(column, row)) {
                return (column + 1) * 25.4 / m_dotsPerInch;
            }
        }
    }
    return 0;
}

}  // namespace pricelist::testing
