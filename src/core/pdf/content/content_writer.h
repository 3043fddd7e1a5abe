#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pdf/content/stroke_forms.h"
#include "pdf/file/byte_buffer.h"
#include "pdf/file/page_resources.h"

namespace pricelist::pdf {

// How a rectangle is painted.
enum class Paint { Stroke, Fill, FillAndStroke };

// A glyph of an embedded font where it is drawn: its two-byte code, its
// place from the start of its line and the advance the font's widths give
// it, in thousandths of the font size.
struct PlacedGlyph {
    std::uint16_t code = 0;
    double x = 0;
    double y = 0;
    int width = 0;
};

// The operators that draw `run`, as a page or a form holds them.
void writeStrokes(ByteBuffer& out, std::span<const Stroke> run);

// Writes page content operators, in PDF points with the origin at the
// bottom-left corner, at the end of a buffer. It remembers the graphics state
// the current page has set, so a colour operator is written only when the
// colour in force has to change.
//
// Strokes wait, kept as numbers, until something is drawn that they must
// come before: a fill, an image, a change of colour or line width, or a
// text in another colour. Texts in the strokes' own colour go ahead of them,
// as opaque ink of one colour gives the same page in either order. So a
// table's rows leave their texts one after the other, each on the line of
// the one before sharing its text object and placed from it, and their
// frames in one run; a long run that recurs from page to page is drawn by
// its form from `forms`, when given.
//
// Every operator first settles what must come before it, by one rule
// (settle()): a writer in the order `AsCalled` writes everything where it
// was called, the page the reordering has to match.
class ContentWriter {
public:
    enum class Order { Reordered, AsCalled };

    explicit ContentWriter(ByteBuffer& out, StrokeForms* forms = nullptr, Order order = Order::Reordered)
        : m_out(out), m_forms(forms), m_order(order)
    {
    }

    // A new page starts with the default state: black, line width 1.
    void beginPage();
    // Writes the strokes still waiting and ends the open text object; the
    // page's content is then complete.
    void finishPage();

    void setLineWidth(double width);
    void setFont(int resourceNumber, double size);
    // Colour operators ready to write, e.g. "0.941 g" or "0 G".
    void useFillColor(std::string_view op);
    void useStrokeColor(std::string_view op);

    void rectangle(double x, double y, double width, double height, Paint paint);
    void line(double x1, double y1, double x2, double y2);
    // `text` is in WinAnsiEncoding; it is escaped here.
    void text(double x, double y, std::string_view text);
    // The text `head` followed by `rest`, drawn as one text but written as
    // two, so that the content can be cut between them; gives where in the
    // output `rest` starts. The strokes waiting are written first.
    std::size_t textWithCut(double x, double y, std::string_view head, std::string_view rest);
    // A line of text in embedded fonts starting at (x, y), its runs drawn
    // one after the other, each glyph's place counted from the start of the
    // line. The font in force before is in force after. A non-empty
    // `actualText` (UTF-16BE) is what a reader copies in place of the glyphs'
    // own characters.
    void beginGlyphs(double x, double y, std::u16string_view actualText = {});
    void glyphRun(int resourceNumber, double size, std::span<const PlacedGlyph> glyphs);
    // A glyph of the line drawn as a filled path in the fill colour, as the
    // text is: `path` holds its outline in thousandths of the font size
    // from its origin, which (x, y) places as a glyph's. A text object holds
    // no paths, so they are written after the line's text.
    void glyphOutline(double x, double y, double size, std::string_view path);
    void endGlyphs();
    void image(int resourceNumber, double x, double y, double width, double height);

    // The resources the current page has named so far; complete once the
    // page is finished.
    const PageResources& resources() const { return m_resources; }

private:
    // What an operator needs written before it.
    enum class Needs {
        Nothing,    // a stroke, which waits itself
        TextPlace,  // a core-font text: strokes in another colour than texts go first
        OwnText,    // a line of glyphs: as a text, and the open text object ends
        NoText,     // a font change: the open text object ends
        Strokes,    // everything else: the strokes waiting, and the text object ends
        GlyphLine,  // a glyph run or the line's end: inside the line, nothing may come between
    };
    void settle(Needs needs);
    void queue(const Stroke& stroke);
    void drawStrokes();
    void closeText();
    void showText(std::string_view text);
    bool continuesLine(long long x, long long y) const;

    ByteBuffer& m_out;
    StrokeForms* m_forms;
    Order m_order;
    PageResources m_resources;
    // The strokes waiting: drawn since the last thing they had to go before.
    StrokeRun m_strokes;
    // Whether the output ends in a text object still open, and where its
    // last text was placed, in hundredths of a point.
    bool m_textOpen = false;
    long long m_textX = 0;
    long long m_textY = 0;
    std::string m_fillColor;
    std::string m_strokeColor;
    bool m_strokesInTextColour = true;
    bool m_actualText = false;
    bool m_inGlyphLine = false;
    // Within a line: the embedded font in force (0 for none yet) and where
    // the widths of the glyphs drawn have put the pen, in thousandths of the
    // font size from the line's start.
    int m_glyphFont = 0;
    double m_glyphPen = 0;
    // The line's start as written, in hundredths of a point, and the glyph
    // outlines waiting for its text object to end.
    long long m_lineX = 0;
    long long m_lineY = 0;
    std::string m_outlines;
};

}  // namespace pricelist::pdf
