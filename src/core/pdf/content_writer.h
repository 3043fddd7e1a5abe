#pragma once

#include <string>
#include <string_view>

#include "pdf/byte_buffer.h"

namespace pricelist::pdf {

// How a rectangle is painted.
enum class Paint { Stroke, Fill, FillAndStroke };

// Writes page content operators, in PDF points with the origin at the
// bottom-left corner, at the end of a buffer. It remembers the graphics state
// the current page has set, so a colour operator is written only when the
// colour in force has to change.
class ContentWriter {
public:
    explicit ContentWriter(ByteBuffer& out) : m_out(out) {}

    // A new page starts with the default state: black, line width 1.
    void beginPage();

    void setLineWidth(double width);
    void setFont(int resourceNumber, double size);
    // Colour operators ready to write, e.g. "0.941 g" or "0 G".
    void useFillColor(std::string_view op);
    void useStrokeColor(std::string_view op);

    void rectangle(double x, double y, double width, double height, Paint paint);
    void line(double x1, double y1, double x2, double y2);
    // `text` is in WinAnsiEncoding; it is escaped here.
    void text(double x, double y, std::string_view text);
    void image(int resourceNumber, double x, double y, double width, double height);

private:
    ByteBuffer& m_out;
    std::string m_fillColor;
    std::string m_strokeColor;
};

}  // namespace pricelist::pdf
