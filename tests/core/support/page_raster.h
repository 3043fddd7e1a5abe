#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pricelist::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// The engines that draw PDF pages for viewers and printers.
enum class Renderer {
    Poppler,      // pdftoppm
    MuPdf,        // mutool draw
    Ghostscript,  // gs, antialiased as a viewer draws
};

std::ostream& operator<<(std::ostream& out, Renderer renderer);

// A place on the page in millimetres from its top-left corner.
struct PagePoint {
    double x = 0, y = 0;
};

std::ostream& operator<<(std::ostream& out, const PagePoint& point);

// One page of a PDF file drawn by poppler's pdftoppm (or another engine), by
// default at 72 dots per inch, one pixel per point, to see what a reader of
// the page sees.
class PageRaster {
public:
    explicit PageRaster(const std::string& pdfPath, int page = 1, int dotsPerInch = 72,
                        Renderer renderer = Renderer::Poppler);

    // Whether pdftoppm drew the page and its picture could be read.
    bool valid() const { return m_valid; }
    // What pdftoppm wrote to its standard output and error: empty when it
    // had no complaint about the page.
    const std::string& toolOutput() const { return m_toolOutput; }

    // The colour at a point in millimetres from the page's top-left corner;
    // fails the current test, and gives black, outside the page.
    Rgb at(double x, double y) const;

    // Ink in a rectangle given in millimetres from the page's top-left
    // corner: the number of dark pixels (darker than mid-grey), and the
    // left and right edges of the ink, 0 where there is none.
    int inkIn(double left, double top, double right, double bottom) const;
    double leftmostInk(double left, double top, double right, double bottom) const;
    double rightmostInk(double left, double top, double right, double bottom) const;
    // The number of pixels in which this page and `other` differ; all of
    // them when the pages' sizes differ.
    long differingPixels(const PageRaster& other) const;
    // Pixels with a mark: anything visibly not white, ink or a light fill.
    long marks() const;
    // Where this page has a mark and `other`, drawn at the same resolution,
    // has none within `pixels` pixels (across, down or diagonally), at most
    // `limit` places from the top down.
    std::vector<PagePoint> marksMissingFrom(const PageRaster& other, int pixels, std::size_t limit = 8) const;

private:
    bool dark(int column, int row) const;
    bool marked(int column, int row) const;
    std::string render(Renderer renderer, const std::string& pdfPath, int page, const std::string& picture);
    int pixel(double millimetres) const;

    int m_dotsPerInch = 72;
    int m_width = 0;
    int m_height = 0;
    std::string m_pixels;  // RGB bytes, row after row
    std::string m_toolOutput;
    bool m_valid = false;
};

}  // namespace pricelist::testing
