#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/content/content_writer.h"
#include "pdf/content/stroke_forms.h"
#include "pdf/file/byte_buffer.h"
#include "pdf/file/output_file.h"
#include "pdf/file/pdf_file.h"
#include "pdf/file/sink.h"
#include "pdf/fonts/core_fonts.h"
#include "pdf/images/image.h"
#include "pdf/page/cell_text.h"
#include "pdf/page/page_count_tails.h"
#include "status.h"

namespace pricelist::pdf {

// What a cell does with the position after drawing.
enum class Advance {
    Right,     // x moves past the cell, y stays
    NextLine,  // x goes to the left margin, y moves below the cell
    Below,     // x stays, y moves below the cell
};

// An A4 portrait document measured in millimetres from the top-left corner of
// the page, drawn with the core fonts in cells that break to a new page at
// the bottom margin. Texts are UTF-8. One whose characters are all in
// WinAnsiEncoding is drawn in the core font; any other is drawn with the
// embedded fonts of the font chain, shaped and in bidi order, bold where the
// core font is (they have no italic). A character no font of the chain has,
// or a byte of malformed UTF-8, prints as "?". The total-pages alias is
// replaced in core-font texts only.
//
// The first error is kept: after it every drawing operation does nothing and
// writing the document returns that error without touching the output.
// Positioning still works, as it cannot fail.
class Document {
public:
    // Points per millimetre.
    static constexpr double scale = 72.0 / 25.4;
    static constexpr double pageWidthPt = 595.28;
    static constexpr double pageHeightPt = 841.89;
    static constexpr double marginPt = 28.35;

    Document();
    // The footer and the content writer refer to the document where it is.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    // Family "Arial" (Helvetica), style letters "", "B" or "I", size in points.
    void setFont(std::string_view family, std::string_view style, double sizePt);
    // Red, green and blue from 0 to 255.
    void setFillColor(int red, int green, int blue);
    // Every occurrence of `alias` in the pages' texts is replaced by the
    // number of pages when the document is finished. Set before the first page.
    void setTotalPagesAlias(std::string alias);
    // Called for every page when it is complete, with page breaks suspended.
    void setFooter(std::function<void()> footer) { m_footer = std::move(footer); }

    void addPage();
    // Places the image file at `path` (its type taken from its extension) in
    // the rectangle; the position does not move. A width or height of 0 keeps
    // the image's aspect ratio; both 0 draw one pixel per point. The same path
    // placed again reuses the first embedding.
    void image(const std::string& path, double x, double y, double width, double height);

    void setX(double x);
    // Also moves x to the left margin. A negative y counts from the bottom edge.
    void setY(double y);
    void setXY(double x, double y);
    double x() const { return m_x; }
    double y() const { return m_y; }
    // x to the left margin, y down by `height`.
    void lineFeed(double height);

    // A cell at the current position. Width 0 reaches the right margin.
    // `border` is "1" for a frame or some of the letters L, T, R, B; `align`
    // is "L" (or empty), "C" or "R".
    void cell(double width, double height, std::string_view text, std::string_view border = "",
              Advance advance = Advance::Right, std::string_view align = "", bool fill = false);
    // Text broken into lines of at most the inner width, at the last space
    // that fits or inside a word that does not; each line is a cell of
    // `lineHeight`. Afterwards x is at the left margin, y below the last line.
    void multiCell(double width, double lineHeight, std::string_view text, std::string_view border = "",
                   std::string_view align = "", bool fill = false);

    // Width of a UTF-8 text in the current font, in millimetres.
    double textWidth(std::string_view text);
    int pageNumber() const { return m_pageCount; }

    double pageWidth() const { return pageWidthPt / scale; }
    double pageHeight() const { return pageHeightPt / scale; }

    // The first error recorded, or success.
    const Status& status() const { return m_status; }
    // Records `error` unless an earlier one is kept.
    void fail(Error error);

    // From now on the file goes to `sink` in pieces as the pages complete,
    // so that the document never holds it whole; output() then writes the
    // rest to the same sink. For a sink that keeps nothing of a document
    // that failed, such as an OutputFile that replaces its file on commit
    // only: after an error, what went there is incomplete.
    void streamTo(Sink& sink);
    // Finishes the document (the last page's footer, the page count in place
    // of the alias) and hands the file, or the rest of it, to `sink`.
    Status output(Sink& sink);
    // Finishes the document and replaces the file at `path` with it.
    Status save(const std::string& path);
    // Finishes the document and makes it the content of `file`, which may
    // already hold the part streamed to it.
    Status save(OutputFile& file);

private:
    struct FontState {
        std::optional<CoreFont> font;
        double sizePt = 0;
    };

    bool canDraw();
    ContentWriter& page() { return m_writer; }
    void beginPage();
    void endPage();
    void runFooter();
    int fontResource(CoreFont font);
    void applyFont();
    // Breaks the page first when a cell of `height` would cross the bottom
    // margin; false once an error is kept.
    bool breakPageFor(double height);
    void drawCell(double width, double height, PreparedText text, std::string_view border, Advance advance,
                  std::string_view align, bool fill);
    std::vector<TextLine> breakLines(double width, std::string_view text);
    void drawBorder(double x, double y, double width, double height, std::string_view border, bool fill);
    void drawText(double x, double y, double width, double height, PreparedText text, std::string_view align);
    void drawGlyphs(double x, double baseline, double width, std::string_view utf8, std::string_view align);
    double alignOffset(double width, double textWidth, std::string_view align) const;
    Status finish();
    int imageResource(const std::string& path);

    // Geometry in millimetres.
    double m_margin;
    double m_cellMargin;
    double m_pageBreakTrigger;
    double m_lineWidth;
    double m_x;
    double m_y;

    FontState m_font;
    std::vector<CoreFont> m_fontResources;  // in order of first use: /F1, /F2, ...
    std::string m_fillColor = "0 g";
    std::string m_drawColor = "0 G";
    std::string m_textColor = "0 g";

    // The open page's content. From the first total-pages alias on, it waits
    // in m_tails for the page count; the rest is compressed into the file as
    // soon as the page is complete.
    ByteBuffer m_page;
    StrokeForms m_strokeForms;
    ContentWriter m_writer{m_page, &m_strokeForms};
    int m_pageCount = 0;
    PageCountTails m_tails;
    PdfFile m_file;
    Sink* m_streamedTo = nullptr;
    bool m_inFooter = false;
    bool m_finished = false;
    std::function<void()> m_footer;
    std::string m_totalPagesAlias;

    std::vector<PdfImage> m_images;  // /I1, /I2, ...
    std::unordered_map<std::string, int> m_imageResources;

    CellText m_text;     // the cells' texts, converted or shaped
    ByteBuffer m_bytes;  // the finished file
    Status m_status;
};

}  // namespace pricelist::pdf
