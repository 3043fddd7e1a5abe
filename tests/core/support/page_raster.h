#pragma once

#include <ostream>
#include <string>

namespace pricelist::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// One page of a PDF file drawn by poppler's pdftoppm, by default at 72 dots
// per inch, one pixel per point, to see what a reader of the page sees.
class PageRaster {
public:
    explicit PageRaster(const std::string& pdfPath, int page = 1, int dotsPerInch = 72);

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

private:
    bool dark(int column, int row) const;
    int pixel(double millimetres) const;

    int m_dotsPerInch = 72;
    int m_width = 0;
    int m_height = 0;
    std::string m_pixels;  // RGB bytes, row after row
    std::string m_toolOutput;
    bool m_valid = false;
};

}  // namespace pricelist::testing
