/*
 * Turns drawing calls into PDF operator text at the end of a buffer. The drawing methods reserve
 * room for the longest output they can give, write through a raw pointer that the helpers advance
 * and commit where it ends, so whatever is added to an operator must be added to its reservation
 * too. Colours are compared with the last ones written, while fonts and line widths are written at
 * each call. beginGlyphs(), the glyphRun() calls and endGlyphs() must come in that order, as
 * together they form one text object.
 */
#include "pdf/content_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "pdf/number_format.h"

namespace pricelist::pdf {

namespace {

// Two decimals of a point are a few thousandths of a millimetre.
constexpr int coordinateDecimals = 2;
constexpr std::string_view defaultFill = "0 g";
constexpr std::string_view defaultStroke = "0 G";

char* put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// A coordinate followed by a space.
char* number(char* out, double value)
{
    out = writeFixed(out, value, coordinateDecimals);
    *out++ = ' ';
    return out;
}

// An int takes at most 11 characters, as in -2147483648, so the limit of 12 cannot be hit and no
// error is checked.
char* integer(char* out, int value)
{
    return std::to_chars(out, out + 12, value).ptr;
}

}  // namespace

void ContentWriter::beginPage()
{
    // Nothing is written: a PDF page starts in these colours, so a first request for "0 g" needs
    // no operator. Keeping the last page's colours would leave out operators the new page needs.
    m_fillColor = defaultFill;
    m_strokeColor = defaultStroke;
}

void ContentWriter::setLineWidth(double width)
{
    char* out = m_out.room(maxFixedLength + 4);
    out = writeFixed(out, width, 3);
    m_out.commit(put(out, " w\n"));
}

void ContentWriter::setFont(int resourceNumber, double size)
{
    // The font is part of the graphics state and outlasts the text object it is set in, so text()
    // need not name one.
    char* out = put(m_out.room(64), "BT /F");
    out = integer(out, resourceNumber);
    *out++ = ' ';
    out = number(out, size);
    m_out.commit(put(out, "Tf ET\n"));
}

void ContentWriter::useFillColor(std::string_view op)
{
    // The operators are compared as text: "0 g" and "0 0 0 rg" are both black but count as a
    // change, which costs only a few bytes.
    if (op != m_fillColor) {
        m_fillColor = op;
        m_out.append(op);
        m_out.append("\n");
    }
}

void ContentWriter::useStrokeColor(std::string_view op)
{
    if (op != m_strokeColor) {
        m_strokeColor = op;
        m_out.append(op);
        m_out.append("\n");
    }
}

void ContentWriter::rectangle(double x, double y, double width, double height, Paint paint)
{
    char* out = m_out.room(4 * (maxFixedLength + 1) + 8);
    out = number(out, x);
    out = number(out, y);
    out = number(out, width);
    out = number(out, height);
    switch (paint) {
    case Paint::Stroke:
        out = put(out, "re S\n");
        break;
    case Paint::Fill:
        out = put(out, "re f\n");
        break;
    case Paint::FillAndStroke:
        out = put(out, "re B\n");
        break;
    }
    m_out.commit(out);
}

void ContentWriter::line(double x1, double y1, double x2, double y2)
{
    char* out = m_out.room(4 * (maxFixedLength + 1) + 8);
    out = number(out, x1);
    out = number(out, y1);
    out = put(out, "m ");
    out = number(out, x2);
    out = number(out, y2);
    m_out.commit(put(out, "l S\n"));
}

void ContentWriter::text(double x, double y, std::string_view text)
{
    // Every byte may need an escape.
    char* out = m_out.room(2 * text.size() + 2 * (maxFixedLength + 1) + 24);
    out = put(out, "BT ");
    out = number(out, x);
    out = number(out, y);
    out = put(out, "Td (");
    for (char c : text) {
        switch (c) {
        // Brackets delimit the string and a backslash starts an escape, so a(b is written as
        // (a\(b).
        case '\\':
        case '(':
        case ')':
            *out++ = '\\';
            *out++ = c;
            break;
        case '\r':
            // A raw carriage return inside a string is read back as a line feed.
            *out++ = '\\';
            *out++ = 'r';
            break;
        default:
            *out++ = c;
        }
    }
    m_out.commit(put(out, ") Tj ET\n"));
}

void ContentWriter::beginGlyphs(std::u16string_view actualText)
{
    // Saving the graphics state keeps the core font for the texts after.
    m_out.append("q ");
    m_actualText = !actualText.empty();
    if (m_actualText) {
        constexpr std::string_view hexDigits = "0123456789ABCDEF";
        char* out = put(m_out.room(4 * actualText.size() + 40), "/Span <</ActualText <FEFF");
        for (char16_t unit : actualText) {
            for (int bits = 12; bits >= 0; bits -= 4) {
                *out++ = hexDigits[(unit >> bits) & 0xF];
            }
        }
        m_out.commit(put(out, ">>> BDC "));
    }
    m_out.append("BT\n");
}

void ContentWriter::endGlyphs()
{
    m_out.append(m_actualText ? "ET EMC Q\n" : "ET Q\n");
}

void ContentWriter::glyphRun(int resourceNumber, double size, double x, double y,
                             std::span<const PlacedGlyph> glyphs)
{
    constexpr std::string_view hexDigits = "0123456789ABCDEF";
    char* out = put(m_out.room(3 * (maxFixedLength + 1) + 64), "/U");
    out = integer(out, resourceNumber);
    *out++ = ' ';
    out = number(out, size);
    out = put(out, "Tf 1 0 0 1 ");
    out = number(out, x);
    out = number(out, y);
    m_out.commit(put(out, "Tm ["));
    // Where the widths alone would put the next glyph, and the rise in force.
    double pen = 0;
    double rise = 0;
    bool inHex = false;
    for (const PlacedGlyph& glyph : glyphs) {
        out = m_out.room(2 * maxFixedLength + 24);
        // Ts cannot stand inside a TJ array, so a change of rise shows the glyphs so far and opens
        // a new array. The rise is in points: a y of 200 at size 10 gives 2.
        if (glyph.y != rise) {
            out = put(out, inHex ? ">] TJ " : "] TJ ");
            out = number(out, glyph.y * size / 1000.0);
            out = put(out, "Ts [");
            rise = glyph.y;
            inHex = false;
        }
        // A kerned, positioned or mark glyph: TJ moves left by its number.
        double shift = glyph.x - pen;
        // A smaller shift would round to zero at one decimal. After a glyph at 0 with width 500,
        // one at 480 has a shift of -20, written as 20.
        if (std::abs(shift) >= 0.05) {
            out = put(out, inHex ? ">" : "");
            out = writeFixed(out, -shift, 1);
            inHex = false;
        }
        if (!inHex) {
            *out++ = '<';
            inHex = true;
        }
        for (int bits = 12; bits >= 0; bits -= 4) {
            *out++ = hexDigits[(glyph.code >> bits) & 0xF];
        }
        pen = glyph.x + glyph.width;
        m_out.commit(out);
    }
    out = put(m_out.room(16), inHex ? ">] TJ" : "] TJ");
    // The rise would otherwise carry over into the next run, whose own count starts from 0.
    m_out.commit(put(out, rise != 0 ? " 0 Ts\n" : "\n"));
}

void ContentWriter::image(int resourceNumber, double x, double y, double width, double height)
{
    // An image fills the unit square, so the matrix scales it to width by height and moves its
    // lower-left corner to (x, y); q and Q keep the matrix from what follows.
    char* out = put(m_out.room(4 * (maxFixedLength + 1) + 40), "q ");
    out = number(out, width);
    out = put(out, "0 0 ");
    out = number(out, height);
    out = number(out, x);
    out = number(out, y);
    out = put(out, "cm /I");
    out = integer(out, resourceNumber);
    m_out.commit(put(out, " Do Q\n"));
}

}  // namespace pricelist::pdf
