/*
 * Appends PDF operators to one string in call order, so later calls paint over earlier ones.
 * Coordinates are written as given, and converting to points is left to the caller. Line width and
 * font are written on each call, while a colour is first compared with the last one written.
 */
#include "pdf/page_content.h"

#include "pdf/number_format.h"

namespace pricelist::pdf {

namespace {

// Two decimals of a point are a few thousandths of a millimetre.
constexpr int coordinateDecimals = 2;

}  // namespace

PageContent::PageContent() { m_bytes.reserve(8192); }

void PageContent::number(double value)
{
    appendFixed(m_bytes, value, coordinateDecimals);
    m_bytes.push_back(' ');
}

void PageContent::setLineWidth(double width)
{
    appendFixed(m_bytes, width, 3);
    m_bytes.append(" w\n");
}

// The font belongs to the graphics state and outlives this empty text object, so it holds for the
// later text() calls until another is set.
void PageContent::setFont(int resourceNumber, double size)
{
    m_bytes.append("BT /F");
    appendInteger(m_bytes, static_cast<unsigned long long>(resourceNumber));
    m_bytes.push_back(' ');
    number(size);
    m_bytes.append("Tf ET\n");
}

void PageContent::useFillColor(std::string_view op)
{
    // Operators are compared as text, not by value. The members start at "0 g" and "0 G", the
    // black a PDF page begins with, so a first request for black writes nothing.
    if (op != m_fillColor) {
        m_fillColor = op;
        m_bytes.append(op).push_back('\n');
    }
}

void PageContent::useStrokeColor(std::string_view op)
{
    if (op != m_strokeColor) {
        m_strokeColor = op;
        m_bytes.append(op).push_back('\n');
    }
}

void PageContent::rectangle(double x, double y, double width, double height, Paint paint)
{
    number(x);
    number(y);
    number(width);
    number(height);
    switch (paint) {
    case Paint::Stroke:
        m_bytes.append("re S\n");
        break;
    case Paint::Fill:
        m_bytes.append("re f\n");
        break;
    case Paint::FillAndStroke:
        m_bytes.append("re B\n");
        break;
    }
}

void PageContent::line(double x1, double y1, double x2, double y2)
{
    number(x1);
    number(y1);
    m_bytes.append("m ");
    number(x2);
    number(y2);
    m_bytes.append("l S\n");
}

void PageContent::text(double x, double y, std::string_view text)
{
    m_bytes.append("BT ");
    number(x);
    number(y);
    m_bytes.append("Td (");
    for (char c : text) {
        switch (c) {
        // Unescaped, these would close, nest or alter the string: "a(b" is written as "a\(b".
        case '\\':
        case '(':
        case ')':
            m_bytes.push_back('\\');
            m_bytes.push_back(c);
            break;
        case '\r':
            // A raw carriage return inside a string is read back as a line feed.
            m_bytes.append("\\r");
            break;
        default:
            m_bytes.push_back(c);
        }
    }
    m_bytes.append(") Tj ET\n");
}

void PageContent::image(int resourceNumber, double x, double y, double width, double height)
{
    // An image fills the unit square, which the matrix scales to width by height and moves to (x,
    // y), its bottom-left corner. The q and Q pair keeps that matrix from whatever is drawn next.
    m_bytes.append("q ");
    number(width);
    m_bytes.append("0 0 ");
    number(height);
    number(x);
    number(y);
    m_bytes.append("cm /I");
    appendInteger(m_bytes, static_cast<unsigned long long>(resourceNumber));
    m_bytes.append(" Do Q\n");
}

}  // namespace pricelist::pdf
