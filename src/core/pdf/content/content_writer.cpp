#include "pdf/content/content_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "expect.h"
#include "pdf/file/number_format.h"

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

char* integer(char* out, int value)
{
    return std::to_chars(out, out + 12, value).ptr;
}

// The bytes a literal string escapes: those that would end the string or
// change as a reader takes it (a raw carriage return is read back as a line
// feed, and an escaped line feed keeps each operator on a line of its own).
constexpr std::array<char, 256> escapes = [] {
    std::array<char, 256> table{};
    for (char c : {'\\', '(', ')'}) {
        table[static_cast<unsigned char>(c)] = c;
    }
    table['\r'] = 'r';
    table['\n'] = 'n';
    return table;
}();

// One byte of a literal string, escaped where it has to be.
char* stringByte(char* out, char c)
{
    char escape = escapes[static_cast<unsigned char>(c)];
    if (escape != 0) {
        *out++ = '\\';
        c = escape;
    }
    *out++ = c;
    return out;
}

// "0 g" and "0 G", or "1 0 0 rg" and "1 0 0 RG": the same colour.
bool sameColour(std::string_view fill, std::string_view stroke)
{
    return std::equal(fill.begin(), fill.end(), stroke.begin(), stroke.end(),
                      [](char f, char s) { return f == s || (f >= 'a' && f - 'a' + 'A' == s); });
}

}  // namespace

void writeStrokes(ByteBuffer& out, std::span<const Stroke> run)
{
    for (const Stroke& stroke : run) {
        char* at = out.room(4 * (maxFixedLength + 1) + 8);
        at = number(at, stroke.x);
        at = number(at, stroke.y);
        if (stroke.shape == Stroke::Shape::Rectangle) {
            at = number(at, stroke.x2OrWidth);
            at = number(at, stroke.y2OrHeight);
            at = put(at, "re S\n");
        } else {
            at = put(at, "m ");
            at = number(at, stroke.x2OrWidth);
            at = number(at, stroke.y2OrHeight);
            at = put(at, "l S\n");
        }
        out.commit(at);
    }
}

// The one rule of the order. The strokes waiting go first before anything
// but another stroke or a text in their own colour, where either order
// gives the same page; the open text object ends before anything written
// but a core-font text, which may go on in it. Written as called, nothing
// waits.
void ContentWriter::settle(Needs needs)
{
    if (needs == Needs::GlyphLine) {
        PRICELIST_EXPECT(m_inGlyphLine, "glyph runs come between beginGlyphs and endGlyphs");
        return;
    }
    PRICELIST_EXPECT(!m_inGlyphLine, "nothing comes between a line's glyph runs");
    bool strokesFirst = needs == Needs::Strokes || m_order == Order::AsCalled ||
                        ((needs == Needs::TextPlace || needs == Needs::OwnText) && !m_strokesInTextColour);
    if (strokesFirst) {
        drawStrokes();
    }
    if (needs == Needs::OwnText || needs == Needs::NoText) {
        closeText();
    }
}

void ContentWriter::queue(const Stroke& stroke)
{
    settle(Needs::Nothing);
    m_strokes.push_back(stroke);
    if (m_order == Order::AsCalled) {
        drawStrokes();
    }
}

void ContentWriter::beginPage()
{
    m_strokes.clear();
    m_resources.clear();
    m_textOpen = false;
    m_inGlyphLine = false;
    m_fillColor = defaultFill;
    m_strokeColor = defaultStroke;
    m_strokesInTextColour = true;
}

void ContentWriter::setLineWidth(double width)
{
    settle(Needs::Strokes);
    char* out = m_out.room(maxFixedLength + 4);
    out = writeFixed(out, width, 3);
    m_out.commit(put(out, " w\n"));
}

void ContentWriter::setFont(int resourceNumber, double size)
{
    settle(Needs::NoText);
    PageResources::add(m_resources.fonts, resourceNumber);
    char* out = put(m_out.room(64), "BT /F");
    out = integer(out, resourceNumber);
    *out++ = ' ';
    out = number(out, size);
    m_out.commit(put(out, "Tf ET\n"));
}

void ContentWriter::useFillColor(std::string_view op)
{
    if (op != m_fillColor) {
        settle(Needs::Strokes);  // the texts after must not come before them
        m_fillColor = op;
        m_strokesInTextColour = sameColour(m_fillColor, m_strokeColor);
        m_out.append(op);
        m_out.append("\n");
    }
}

void ContentWriter::useStrokeColor(std::string_view op)
{
    if (op != m_strokeColor) {
        settle(Needs::Strokes);
        m_strokeColor = op;
        m_strokesInTextColour = sameColour(m_fillColor, m_strokeColor);
        m_out.append(op);
        m_out.append("\n");
    }
}

void ContentWriter::rectangle(double x, double y, double width, double height, Paint paint)
{
    if (paint == Paint::Stroke) {
        queue({Stroke::Shape::Rectangle, x, y, width, height});
        return;
    }
    settle(Needs::Strokes);
    char* out = m_out.room(4 * (maxFixedLength + 1) + 8);
    out = number(out, x);
    out = number(out, y);
    out = number(out, width);
    out = number(out, height);
    m_out.commit(put(out, paint == Paint::Fill ? "re f\n" : "re B\n"));
}

void ContentWriter::line(double x1, double y1, double x2, double y2)
{
    queue({Stroke::Shape::Line, x1, y1, x2, y2});
}

void ContentWriter::text(double x, double y, std::string_view text)
{
    settle(Needs::TextPlace);
    long long xHundredths = toHundredths(x);
    long long yHundredths = toHundredths(y);
    char* out = m_out.room(2 * (maxFixedLength + 1) + 16);
    if (continuesLine(xHundredths, yHundredths)) {
        out = writeHundredths(out, xHundredths - m_textX);
        out = put(out, " 0 Td ");
    } else {
        out = put(out, m_textOpen ? "ET\nBT " : "BT ");
        out = writeHundredths(out, xHundredths);
        *out++ = ' ';
        out = writeHundredths(out, yHundredths);
        out = put(out, " Td ");
    }
    m_out.commit(out);
    showText(text);
    m_textOpen = true;
    m_textX = xHundredths;
    m_textY = yHundredths;
}

// The second part goes on from where the first one ends, as the letters of
// one string do; the text object stays open for the texts after it.
std::size_t ContentWriter::textWithCut(double x, double y, std::string_view head, std::string_view rest)
{
    settle(Needs::Strokes);
    text(x, y, head);
    std::size_t cut = m_out.size();
    showText(rest);
    return cut;
}

// "(text) Tj ", escaped.
void ContentWriter::showText(std::string_view text)
{
    // Every byte may need an escape.
    char* out = m_out.room(2 * text.size() + 8);
    *out++ = '(';
    for (char c : text) {
        out = stringByte(out, c);
    }
    m_out.commit(put(out, ") Tj "));
}

// A text on the line of the one before is placed from it where a reader,
// adding the two numbers as written, lands exactly where the place written
// out in full would put it: the page is then the same to the last bit.
bool ContentWriter::continuesLine(long long x, long long y) const
{
    if (!m_textOpen || y != m_textY) {
        return false;
    }
    auto asRead = [](long long hundredths) { return static_cast<double>(hundredths) / 100.0; };
    return asRead(x - m_textX) + asRead(m_textX) == asRead(x);
}

void ContentWriter::closeText()
{
    if (m_textOpen) {
        m_out.append("ET\n");
        m_textOpen = false;
    }
}

void ContentWriter::drawStrokes()
{
    closeText();
    if (m_strokes.empty()) {
        return;
    }
    if (int form = m_forms != nullptr ? m_forms->formFor(m_strokes) : 0; form != 0) {
        PageResources::add(m_resources.forms, form);
        char* out = put(m_out.room(24), "/X");
        out = integer(out, form);
        m_out.commit(put(out, " Do\n"));
    } else {
        writeStrokes(m_out, m_strokes);
    }
    m_strokes.clear();
}

void ContentWriter::finishPage()
{
    settle(Needs::Strokes);
}

void ContentWriter::beginGlyphs(double x, double y, std::u16string_view actualText)
{
    settle(Needs::OwnText);
    m_inGlyphLine = true;
    // Saving the graphics state keeps the core font for the texts after.
    char* out = put(m_out.room(4 * actualText.size() + 2 * (maxFixedLength + 1) + 48), "q ");
    m_actualText = !actualText.empty();
    if (m_actualText) {
        constexpr std::string_view hexDigits = "0123456789ABCDEF";
        out = put(out, "/Span <</ActualText <FEFF");
        for (char16_t unit : actualText) {
            for (int bits = 12; bits >= 0; bits -= 4) {
                *out++ = hexDigits[(unit >> bits) & 0xF];
            }
        }
        out = put(out, ">>> BDC ");
    }
    out = put(out, "BT ");
    out = number(out, x);
    out = number(out, y);
    m_out.commit(put(out, "Td "));
    m_glyphFont = 0;
    m_glyphPen = 0;
    m_lineX = toHundredths(x);
    m_lineY = toHundredths(y);
    m_outlines.clear();
}

void ContentWriter::endGlyphs()
{
    settle(Needs::GlyphLine);
    m_inGlyphLine = false;
    m_out.append(m_actualText ? "ET EMC " : "ET ");
    m_out.append(m_outlines);
    m_out.append("Q\n");
}

void ContentWriter::glyphOutline(double x, double y, double size, std::string_view path)
{
    settle(Needs::GlyphLine);
    if (path.empty()) {
        return;
    }
    // Placed from the line's start as written, as the text's glyphs are.
    double scale = size / 1000.0;
    char place[4 * maxFixedLength + 24];
    char* out = put(place, "q ");
    // A size has two decimals: its thousandth, five.
    constexpr int scaleDecimals = 5;
    out = writeFixed(out, scale, scaleDecimals);
    out = put(out, " 0 0 ");
    out = writeFixed(out, scale, scaleDecimals);
    *out++ = ' ';
    out = number(out, static_cast<double>(m_lineX) / 100.0 + x * scale);
    out = number(out, static_cast<double>(m_lineY) / 100.0 + y * scale);
    out = put(out, "cm ");
    m_outlines.append(place, static_cast<std::size_t>(out - place));
    m_outlines.append(path);
    m_outlines.append("f Q\n");
}

void ContentWriter::glyphRun(int resourceNumber, double size, std::span<const PlacedGlyph> glyphs)
{
    settle(Needs::GlyphLine);
    if (resourceNumber != m_glyphFont) {
        PageResources::add(m_resources.embeddedFonts, resourceNumber);
        char* out = put(m_out.room(maxFixedLength + 32), "/U");
        out = integer(out, resourceNumber);
        *out++ = ' ';
        out = number(out, size);
        m_out.commit(put(out, "Tf "));
        m_glyphFont = resourceNumber;
    }
    m_out.append("[");
    double rise = 0;
    bool inString = false;
    for (const PlacedGlyph& glyph : glyphs) {
        char* out = m_out.room(2 * maxFixedLength + 24);
        if (glyph.y != rise) {
            out = put(out, inString ? ")] TJ " : "] TJ ");
            out = number(out, glyph.y * size / 1000.0);
            out = put(out, "Ts [");
            rise = glyph.y;
            inString = false;
        }
        // A kerned, positioned or mark glyph, or a run that starts where the
        // widths of the one before do not end: TJ moves left by its number.
        double shift = glyph.x - m_glyphPen;
        if (std::abs(shift) >= 0.05) {
            out = put(out, inString ? ")" : "");
            out = writeFixed(out, -shift, 1);
            inString = false;
        }
        if (!inString) {
            *out++ = '(';
            inString = true;
        }
        out = stringByte(out, static_cast<char>(glyph.code >> 8));
        out = stringByte(out, static_cast<char>(glyph.code & 0xFF));
        m_glyphPen = glyph.x + glyph.width;
        m_out.commit(out);
    }
    char* out = put(m_out.room(16), inString ? ")] TJ" : "] TJ");
    m_out.commit(put(out, rise != 0 ? " 0 Ts " : " "));
}

void ContentWriter::image(int resourceNumber, double x, double y, double width, double height)
{
    settle(Needs::Strokes);
    PageResources::add(m_resources.images, resourceNumber);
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
