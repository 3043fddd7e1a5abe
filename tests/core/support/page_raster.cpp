/*
 * Has an external tool draw one PDF page into a PPM file, then answers questions about the pixels
 * held in memory. The constructor does the drawing and parsing and sets m_valid last, once size
 * and data agree. Queries in millimetres go through pixel(), while comparisons between pages work
 * on whole pixels. Two thresholds are in use: dark() finds ink and accepts places off the page,
 * whereas marked() finds anything not nearly white and needs a place on it.
 */
#include "page_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>

#include "file_bytes.h"
#include "tool_run.h"

namespace pricelist::testing {

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

// These names also become part of the picture's file name in the PageRaster constructor, so they
// must stay usable there.
std::ostream& operator<<(std::ostream& out, Renderer renderer)
{
    switch (renderer) {
    case Renderer::Poppler:
        return out << "poppler";
    case Renderer::MuPdf:
        return out << "MuPDF";
    case Renderer::Ghostscript:
        return out << "Ghostscript";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const PagePoint& point)
{
    return out << "(" << point.x << ", " << point.y << ") mm";
}

PageRaster::PageRaster(const std::string& pdfPath, int page, int dotsPerInch, Renderer renderer)
    : m_dotsPerInch(dotsPerInch)
{
    std::ostringstream name;
    // Page 2 of a.pdf drawn by poppler goes to "a.pdf-page2-poppler.ppm", beside the PDF.
    name << pdfPath << "-page" << page << "-" << renderer << ".ppm";
    const std::string picture = name.str();
    std::string failed = render(renderer, pdfPath, page, picture);
    // Only whether the reason is empty matters here. The raster stays invalid and 0 by 0, and
    // m_toolOutput still holds what the tool said.
    if (!failed.empty()) {
        return;
    }
    // "P6\n<width> <height>\n255\n" and then RGB bytes; Ghostscript puts a
    // comment line after the magic number.
    std::istringstream ppm(readFile(picture));
    std::remove(picture.c_str());
    std::string magic;
    int maxValue = 0;
    ppm >> magic >> std::ws;
    // std::ws has eaten the line break after the magic number, so peek sees the first character of
    // the next line.
    while (ppm.peek() == '#') {
        ppm.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    ppm >> m_width >> m_height >> maxValue;
    // Exactly one whitespace byte parts the header from the samples. Skipping more would swallow
    // pixel bytes that happen to equal a space or line break, and shift the whole picture.
    ppm.get();
    m_pixels.assign(std::istreambuf_iterator<char>(ppm), std::istreambuf_iterator<char>());
    // At three bytes a pixel, a 595 by 842 page needs 1502970 bytes. This check lets the pixel
    // methods index m_pixels without testing its length.
    m_valid = magic == "P6" && maxValue == 255 && m_width > 0 && m_height > 0 &&
              m_pixels.size() >= static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3;
}

// Draws the page into the PPM file `picture`; gives what went wrong, empty
// when the tool drew it.
std::string PageRaster::render(Renderer renderer, const std::string& pdfPath, int page,
                               const std::string& picture)
{
    const std::string number = std::to_string(page);
    const std::string resolution = std::to_string(m_dotsPerInch);
    std::vector<std::string> arguments;
    // Each tool is held to the one page: pdftoppm and gs by an equal first and last page, mutool
    // by the page number after the file.
    switch (renderer) {
    case Renderer::Poppler:
        // pdftoppm adds the extension to the name it is given.
        arguments = {"pdftoppm", "-r",   resolution,    "-f",    number,
                     "-l",       number, "-singlefile", pdfPath, picture.substr(0, picture.size() - 4)};
        break;
    case Renderer::MuPdf:
        arguments = {"mutool", "draw", "-q", "-r", resolution, "-o", picture, pdfPath, number};
        break;
    case Renderer::Ghostscript:
        arguments = {"gs",
                     "-q",
                     "-dNOPAUSE",
                     "-dBATCH",
                     "-dSAFER",
                     "-sDEVICE=ppmraw",
                     "-dTextAlphaBits=4",
                     "-dGraphicsAlphaBits=4",
                     "-r" + resolution,
                     "-dFirstPage=" + number,
                     "-dLastPage=" + number,
                     "-sOutputFile=" + picture,
                     pdfPath};
        break;
    }
    ToolRun run = runTool(arguments);
    // Kept on success too, so that a test can look for warnings about a page that was drawn.
    m_toolOutput = run.output;
    return run.exitCode == 0 ? std::string() : "exit code " + std::to_string(run.exitCode);
}

// For pages of different size the larger pixel count is returned: 10 by 10 against 10 by 12 gives
// 120. Otherwise a pixel counts once, however many of its three samples differ. Two undrawn pages
// are both 0 by 0 and give 0.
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
        // The step through unsigned char makes a full sample 255 rather than -1 where char is
        // signed.
        return static_cast<int>(static_cast<unsigned char>(m_pixels[offset + i]));
    };
    return {sample(0), sample(1), sample(2)};
}

// Rounds toward zero: at 72 dots per inch, 10 mm is 28.3 pixels and gives 28. A place less than
// one pixel above or left of the page therefore still lands on its first row or column.
int PageRaster::pixel(double millimetres) const
{
    return static_cast<int>(millimetres * m_dotsPerInch / 25.4);
}

// Places off the page are not dark, so the rectangle methods may reach past its edges. The three
// samples are summed, so 128, 128, 128 (384) is not dark, while pure red (255) is.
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

// One sample below 248 is enough: 255, 255, 240 is a mark, and 250, 250, 250 is not. Nothing is
// checked here, so callers must pass a place on a validly drawn page.
bool PageRaster::marked(int column, int row) const
{
    const std::size_t offset = (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                                static_cast<std::size_t>(column)) *
                               3;
    for (std::size_t i = 0; i < 3; ++i) {
        if (static_cast<unsigned char>(m_pixels[offset + i]) < 248) {
            return true;
        }
    }
    return false;
}

long PageRaster::marks() const
{
    long count = 0;
    // The test of m_valid leaves an undrawn page with a count of 0 and keeps marked() away from
    // missing pixels.
    for (int row = 0; m_valid && row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) {
            count += marked(column, row) ? 1 : 0;
        }
    }
    return count;
}

// Rather than search around each mark of this page, it first widens the marks of `other` into a
// map, after which each pixel needs one lookup. With `pixels` 1, a mark at column 5, row 5 fills
// columns 4 to 6 of row 5, then rows 4 to 6 of those columns: a 3 by 3 square.
std::vector<PagePoint> PageRaster::marksMissingFrom(const PageRaster& other, int pixels,
                                                    std::size_t limit) const
{
    std::vector<PagePoint> missing;
    if (!m_valid || !other.m_valid) {
        // An undrawn page gives one place, not an empty list, so a test expecting nothing missing
        // cannot pass by accident.
        return {{0, 0}};
    }
    // The other page's marks spread by `pixels` each way: across, then down.
    const auto width = static_cast<std::size_t>(other.m_width);
    const auto height = static_cast<std::size_t>(other.m_height);
    std::vector<char> across(width * height, 0);
    for (int row = 0; row < other.m_height; ++row) {
        for (int column = 0; column < other.m_width; ++column) {
            if (!other.marked(column, row)) {
                continue;
            }
            for (int c = std::max(0, column - pixels); c <= std::min(other.m_width - 1, column + pixels);
                 ++c) {
                across[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(c)] = 1;
            }
        }
    }
    std::vector<char> near(width * height, 0);
    for (int row = 0; row < other.m_height; ++row) {
        for (int column = 0; column < other.m_width; ++column) {
            if (across[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)] == 0) {
                continue;
            }
            for (int r = std::max(0, row - pixels); r <= std::min(other.m_height - 1, row + pixels); ++r) {
                near[static_cast<std::size_t>(r) * width + static_cast<std::size_t>(column)] = 1;
            }
        }
    }
    const double millimetresPerPixel = 25.4 / m_dotsPerInch;
    // Rows are the outer loop, so the places come from the top down, and both loops stop once
    // `limit` is reached.
    for (int row = 0; row < m_height && missing.size() < limit; ++row) {
        for (int column = 0; column < m_width && missing.size() < limit; ++column) {
            // A mark beyond the other page's edge counts as missing. The test must also come
            // before the lookup, because `near` has only the other page's size.
            bool inside = row < other.m_height && column < other.m_width;
            if (marked(column, row) &&
                (!inside ||
                 near[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)] == 0)) {
                missing.push_back({column * millimetresPerPixel, row * millimetresPerPixel});
            }
        }
    }
    return missing;
}

// The right column and the bottom row are left out, so rectangles that share an edge count no
// pixel twice.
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
    // Columns are the outer loop, so the first dark pixel found is the leftmost, whichever row it
    // is in. The result is that pixel's left edge.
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
    // Scans leftwards from pixel(right), a column inkIn() leaves out. The result is the pixel's
    // right edge, hence the column + 1: at 72 dots per inch, column 99 gives 35.3 mm.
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
