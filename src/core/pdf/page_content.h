#pragma once

#include <string>
#include <string_view>

namespace pricelist::pdf {

// How a rectangle is painted.
enum class Paint { Stroke, Fill, FillAndStroke };

// The content stream of one page, in PDF points with the origin at the
// bottom-left corner. It remembers the graphics state it has set, so a colour
// operator is written only when the colour in force has to change.
class PageContent {
public:
    PageContent();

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

    const std::string& bytes() const { return m_bytes; }
    std::string& bytes() { return m_bytes; }

private:
    void number(double value);

    std::string m_bytes;
    std::string m_fillColor = "0 g";
    std::string m_strokeColor = "0 G";
};

}  // namespace pricelist::pdf
