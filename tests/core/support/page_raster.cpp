#include "page_raster.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "file_bytes.h"
#include "tool_run.h"

namespace pricelist::testing {

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

PageRaster::PageRaster(const std::string& pdfPath, int page)
{
    const std::string prefix = pdfPath + "-page" + std::to_string(page);
    const std::string number = std::to_string(page);
    ToolRun run =
        runTool({"pdftoppm", "-r", "72", "-f", number, "-l", number, "-singlefile", pdfPath, prefix});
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

Rgb PageRaster::at(double x, double y) const
{
    const auto column = static_cast<int>(x * 72 / 25.4);
    const auto row = static_cast<int>(y * 72 / 25.4);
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

}  // namespace pricelist::testing
