/*
 * Lays out cells, wrapped text and images on pages and turns them into a PDF file. Positions are
 * kept in document units from the top-left corner, then scaled and flipped to PDF points when
 * drawn. Text that WinAnsi can hold is drawn in a core font; other text is shaped and drawn from
 * embedded subsets. The first error stays in m_status and stops further drawing, so a caller can
 * check once at the end. Each page is handed to m_file as it ends; finish(), which output() and
 * save() run themselves, fills in the page count and adds fonts, images and forms.
 */
#include "pdf/document.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/line_breaks.h"
#include "pdf/local_time.h"
#include "pdf/number_format.h"
#include "pdf/text/font_subsets.h"
#include "pdf/text/shaper.h"
#include "pdf/winansi.h"
#include "unicode/utf.h"

namespace pricelist::pdf {

namespace {

constexpr double lineWidthPt = 0.567;
// The margin at the bottom, where cells break to a new page, is twice the others.
constexpr double bottomMarginPt = 2 * Document::marginPt;
constexpr std::string_view producer = "vorir-ivode-vadu PDF writer";

std::string colorOperator(int red, int green, int blue, bool stroking)
{
    // Equal components give the shorter grey operator: 240, 240, 240 becomes "0.941 g", while 255,
    // 0, 0 takes three numbers and rg. The writer compares these strings, so a colour must always
    // be spelled the same way.
    std::string op;
    if (red == green && green == blue) {
        appendFixed(op, red / 255.0, 3);
        op.append(stroking ? " G" : " g");
        return op;
    }
    for (int component : {red, green, blue}) {
        appendFixed(op, component / 255.0, 3);
        op.push_back(' ');
    }
    op.append(stroking ? "RG" : "rg");
    return op;
}

bool hasLetter(std::string_view letters, char letter)
{
    return letters.find(letter) != std::string_view::npos;
}

// The sides of one line of a framed multi-line cell: left and right on every
// line, the top on the first and the bottom on the last.
std::string lineBorder(std::string_view border, bool first, bool last)
{
    // A border of "1" over three lines gives "LTR", "LR" and "LRB". The result is never "1", so
    // drawBorder() draws separate sides even when the cell has one line.
    std::string_view sides = border == "1" ? "LTRB" : border;
    std::string result;
    for (char side : sides) {
        bool keep = side == 'L' || side == 'R' || (side == 'T' && first) || (side == 'B' && last);
        if (keep) {
            result.push_back(side);
        }
    }
    return result;
}

// The family, and the style after a space only when there is one, so that a
// message names "Courier", not "Courier ".
std::string fontName(std::string_view family, std::string_view style)
{
    std::string name(family);
    if (!style.empty()) {
        name += ' ';
        name += style;
    }
    return name;
}

}  // namespace

// Sizes in points are divided by scale to give document units. m_cellMargin, m_x and m_y are set
// from m_margin, so the class has to declare m_margin before them.
Document::Document()
    : m_margin(marginPt / scale), m_cellMargin(m_margin / 10),
      m_pageBreakTrigger((pageHeightPt - bottomMarginPt) / scale), m_lineWidth(lineWidthPt / scale),
      m_x(m_margin), m_y(m_margin), m_aliasAt(std::string::npos)
{
}

Document::~Document() = default;

void Document::setTotalPagesAlias(std::string alias)
{
    // A page is cut at the alias while its text is drawn, so an alias set later would miss the
    // pages already begun.
    if (m_pageCount > 0) {
        fail(Error{"the total pages alias must be set before the first page"});
        return;
    }
    m_totalPagesAlias = std::move(alias);
}

void Document::fail(Error error)
{
    if (m_status.ok()) {
        m_status = Status(std::move(error));
    }
}

bool Document::canDraw()
{
    if (!m_status.ok()) {
        return false;
    }
    if (m_finished) {
        fail(Error{"the document is already finished"});
        return false;
    }
    if (m_pageCount == 0) {
        fail(Error{"no page has been added"});
        return false;
    }
    return true;
}

void Document::setFont(std::string_view family, std::string_view style, double sizePt)
{
    if (!m_status.ok()) {
        return;
    }
    auto font = findCoreFont(family, style);
    if (!font) {
        fail(Error{"undefined font: " + fontName(family, style)});
        return;
    }
    if (m_font.font == font && m_font.sizePt == sizePt) {
        return;
    }
    m_font = {font, sizePt};
    if (m_pageCount > 0) {
        applyFont();
    }
}

void Document::setFillColor(int red, int green, int blue)
{
    if (m_status.ok()) {
        m_fillColor = colorOperator(red, green, blue, false);
    }
}

int Document::fontResource(CoreFont font)
{
    // The number is the font's place in m_fontResources plus one, and finish() passes the list on
    // in the same order. Pages already written name their fonts by it, so entries must not be
    // moved or removed.
    for (std::size_t i = 0; i < m_fontResources.size(); ++i) {
        if (m_fontResources[i] == font) {
            return static_cast<int>(i) + 1;
        }
    }
    m_fontResources.push_back(font);
    return static_cast<int>(m_fontResources.size());
}

void Document::applyFont()
{
    if (m_font.font) {
        page().setFont(fontResource(*m_font.font), m_font.sizePt);
    }
}

void Document::addPage()
{
    if (!m_status.ok() || m_finished) {
        return;
    }
    if (m_pageCount > 0) {
        // The footer may change the font, colours and line width; the new
        // page continues with those in force before it ran.
        FontState font = m_font;
        std::string fill = m_fillColor;
        std::string draw = m_drawColor;
        std::string text = m_textColor;
        double lineWidth = m_lineWidth;
        runFooter();
        if (!m_status.ok()) {
            return;
        }
        endPage();
        // Restored before beginPage(), which writes the font and line width into the new page.
        m_font = font;
        m_fillColor = std::move(fill);
        m_drawColor = std::move(draw);
        m_textColor = std::move(text);
        m_lineWidth = lineWidth;
    }
    beginPage();
}

void Document::beginPage()
{
    ++m_pageCount;
    m_page.clear();
    m_aliasAt = std::string::npos;
    m_writer.beginPage();
    m_x = m_margin;
    m_y = m_margin;
    // The new page starts at line width 1 and with no font, so both are written again. Colours
    // wait for the next drawing call that needs them.
    page().setLineWidth(m_lineWidth * scale);
    applyFont();
}

void Document::endPage()
{
    m_writer.finishPage();
    std::string_view content = m_page.view();
    Status added = Status::success();
    if (m_aliasAt == std::string::npos) {
        added = m_file.addPage(content, m_writer.resources());
    } else {
        // A footer's page count ends every page the same way: such pages
        // share the tail of the page before.
        std::string_view tail = content.substr(m_aliasAt);
        // Only the last tail is compared: if pages 1 and 2 end alike both use index 0, and a page
        // 3 that ends differently gets index 1. The content before the cut is handed over now,
        // while the tails wait in memory for finish().
        if (m_tails.empty() || m_tails.back() != tail) {
            m_tails.emplace_back(tail);
        }
        added = m_file.addPage(content.substr(0, m_aliasAt), m_writer.resources(),
                               static_cast<int>(m_tails.size()) - 1);
    }
    if (!added) {
        fail(Error{added.message()});
    }
}

void Document::runFooter()
{
    if (m_footer) {
        // Keeps breakPageFor() from adding a page while the footer draws below the break limit,
        // which would run the footer again without end.
        m_inFooter = true;
        m_footer();
        m_inFooter = false;
    }
}

void Document::setX(double x)
{
    m_x = x >= 0 ? x : pageWidth() + x;
}

void Document::setY(double y)
{
    m_x = m_margin;
    m_y = y >= 0 ? y : pageHeight() + y;
}

void Document::setXY(double x, double y)
{
    // setY() puts x back at the margin, so it has to come first.
    setY(y);
    setX(x);
}

void Document::lineFeed(double height)
{
    m_x = m_margin;
    m_y += height;
}

std::string_view Document::encode(std::string_view text)
{
    return toWinAnsi(text, m_encoded);
}

int Document::textWidthUnits(std::string_view winAnsi) const
{
    if (!m_font.font) {
        return 0;
    }
    const FontWidths& widths = fontWidths(*m_font.font);
    int units = 0;
    for (char c : winAnsi) {
        // char may be signed: without the cast, a code above 127 could index before the start of
        // the table.
        units += widths[static_cast<unsigned char>(c)];
    }
    return units;
}

bool Document::bold() const
{
    return m_font.font == CoreFont::HelveticaBold || m_font.font == CoreFont::HelveticaBoldOblique;
}

text::Shaper& Document::shaper()
{
    // Both are made at the first text that WinAnsi cannot hold, so a document without such text
    // embeds no fonts. They are made together because drawGlyphs() uses m_subsets right after
    // calling this.
    if (!m_shaper) {
        m_shaper = std::make_unique<text::Shaper>();
        m_subsets = std::make_unique<text::FontSubsets>();
    }
    return *m_shaper;
}

Document::CellText Document::prepare(std::string_view text)
{
    // The bytes are WinAnsi or, when shaped is true, still the UTF-8 that was given. Another
    // conversion reuses m_encoded, so the result has to be drawn before the next one.
    if (std::optional<std::string_view> winAnsi = toWinAnsiLosslessly(text, m_encoded)) {
        return {*winAnsi, false};
    }
    return {text, true};
}

double Document::textWidth(std::string_view text)
{
    if (std::optional<std::string_view> winAnsi = toWinAnsiLosslessly(text, m_encoded)) {
        // Widths are in thousandths of the font size: 2500 units at 12 points are 30 points, which
        // dividing by scale turns into document units.
        return textWidthUnits(*winAnsi) * m_font.sizePt / 1000.0 / scale;
    }
    return shaper().shape(text, bold()).advance * m_font.sizePt / 1000.0 / scale;
}

void Document::cell(double width, double height, std::string_view text, std::string_view border,
                    Advance advance, std::string_view align, bool fill)
{
    // The text is converted after the break, as the footer converts its own.
    if (canDraw() && breakPageFor(height)) {
        drawCell(width, height, prepare(text), border, advance, align, fill);
    }
}

bool Document::breakPageFor(double height)
{
    // A cell that ends exactly at the limit stays on the page. The test is made once, so a cell
    // taller than a page runs past the limit of the new page instead of adding pages without end.
    // x is kept because beginPage() moves it to the margin, and a row has to go on in its own
    // column.
    if (m_y + height > m_pageBreakTrigger && !m_inFooter) {
        double x = m_x;
        addPage();
        m_x = x;
    }
    return m_status.ok();
}

void Document::drawCell(double width, double height, CellText text, std::string_view border, Advance advance,
                        std::string_view align, bool fill)
{
    if (width == 0) {
        width = pageWidth() - m_margin - m_x;
    }
    drawBorder(m_x, m_y, width, height, border, fill);
    if (!text.bytes.empty()) {
        drawText(m_x, m_y, width, height, text, align);
    }
    switch (advance) {
    case Advance::Right:
        m_x += width;
        break;
    case Advance::NextLine:
        m_x = m_margin;
        m_y += height;
        break;
    case Advance::Below:
        m_y += height;
        break;
    }
}

void Document::drawBorder(double x, double y, double width, double height, std::string_view border, bool fill)
{
    bool frame = border == "1";
    if (fill || frame) {
        if (fill) {
            page().useFillColor(m_fillColor);
        }
        if (frame) {
            page().useStrokeColor(m_drawColor);
        }
        Paint paint = fill ? (frame ? Paint::FillAndStroke : Paint::Fill) : Paint::Stroke;
        // PDF's y runs upwards, so the rectangle starts at its top edge and takes a negative
        // height: on a page 842 points high, a cell 100 points down and 20 high runs from 742 to
        // 722.
        page().rectangle(x * scale, pageHeightPt - y * scale, width * scale, -height * scale, paint);
    }
    if (frame || border.empty()) {
        return;
    }
    page().useStrokeColor(m_drawColor);
    double left = x * scale;
    double right = (x + width) * scale;
    double top = pageHeightPt - y * scale;
    double bottom = pageHeightPt - (y + height) * scale;
    if (hasLetter(border, 'L')) {
        page().line(left, top, left, bottom);
    }
    if (hasLetter(border, 'T')) {
        page().line(left, top, right, top);
    }
    if (hasLetter(border, 'R')) {
        page().line(right, top, right, bottom);
    }
    if (hasLetter(border, 'B')) {
        page().line(left, bottom, right, bottom);
    }
}

double Document::alignOffset(double width, double textWidth, std::string_view align) const
{
    // R is looked for before C, and anything else means left. In a cell 40 wide with a margin of
    // 1, text 30 wide starts at 9, 5 or 1.
    if (hasLetter(align, 'R')) {
        return width - m_cellMargin - textWidth;
    }
    if (hasLetter(align, 'C')) {
        return (width - textWidth) / 2;
    }
    return m_cellMargin;
}

void Document::drawText(double x, double y, double width, double height, CellText text,
                        std::string_view align)
{
    if (!m_font.font) {
        fail(Error{"no font has been set"});
        return;
    }
    // The baseline lies a little below the middle: in a cell 20 high with a font size of 10, both
    // in document units, it is 13 below the top.
    double baseline = y + 0.5 * height + 0.3 * (m_font.sizePt / scale);
    page().useFillColor(m_textColor);
    if (text.shaped) {
        drawGlyphs(x, baseline, width, text.bytes, align);
        return;
    }
    std::string_view winAnsi = text.bytes;
    double offset = m_cellMargin;
    if (hasLetter(align, 'R') || hasLetter(align, 'C')) {
        // Left-aligned text needs no width, so it is measured only here. The alias is still in the
        // text, so the offset does not follow the digits put in later.
        double textWidth = textWidthUnits(winAnsi) * m_font.sizePt / 1000.0 / scale;
        offset = alignOffset(width, textWidth, align);
    }
    std::size_t alias = m_totalPagesAlias.empty() ? std::string_view::npos : winAnsi.find(m_totalPagesAlias);
    double textX = (x + offset) * scale;
    double textY = pageHeightPt - baseline * scale;
    // Only the first alias on a page makes a cut. Whatever is drawn after it belongs to the tail,
    // where replaceTotalPagesAlias() finds any further ones.
    if (alias != std::string_view::npos && m_aliasAt == std::string::npos) {
        // The tail, rewritten once the page count is known, starts at the
        // alias; the text before it stays in the body, so that "Page 2 of"
        // is not in the tail and the pages' tails read the same.
        m_aliasAt = page().textWithCut(textX, textY, winAnsi.substr(0, alias), winAnsi.substr(alias));
        return;
    }
    page().text(textX, textY, winAnsi);
}

// Glyph by glyph, a reader gets back a cluster of several glyphs (an Indic
// syllable) with gaps: for such lines the logical text goes along as the
// text to copy. Not for right-to-left lines: readers put the characters of
// such a span left to right and then reverse them as right-to-left text.
std::u16string Document::actualText(const text::ShapedText& shaped)
{
    bool needed = false;
    for (const text::GlyphRun& run : shaped.runs) {
        if (run.rightToLeft) {
            return {};
        }
        // The loop goes on once a need is found, as a right-to-left run further along still makes
        // the result empty.
        needed = needed || std::any_of(run.glyphs.begin(), run.glyphs.end(),
                                       [](const text::Glyph& glyph) { return glyph.textLength == 0; });
    }
    std::u16string units;
    if (!needed) {
        return units;
    }
    for (char32_t c : shaped.text) {
        unicode::appendUtf16(units, c);
    }
    return units;
}

void Document::drawGlyphs(double x, double baseline, double width, std::string_view utf8,
                          std::string_view align)
{
    const text::ShapedText& shaped = shaper().shape(utf8, bold());
    double size = m_font.sizePt;
    double offset = alignOffset(width, shaped.advance * size / 1000.0 / scale, align);
    std::u16string copied = actualText(shaped);
    if (!copied.empty()) {
        // Marked content came with version 1.5.
        m_file.raiseVersion("1.5");
    }
    page().beginGlyphs((x + offset) * scale, pageHeightPt - baseline * scale, copied);
    double pen = 0;
    for (const text::GlyphRun& run : shaped.runs) {
        m_placed.clear();
        for (const text::Glyph& glyph : run.glyphs) {
            std::u32string_view characters =
                std::u32string_view(shaped.text).substr(glyph.textStart, glyph.textLength);
            std::uint16_t code = m_subsets->code(run.font, glyph.id, characters);
            // The width is the embedded font's, not the shaper's advance, because the writer works
            // out its shifts from it: a glyph 600 wide with an advance of 580 puts the next one at
            // 580, and the writer moves back by 20. An offset moves its own glyph only, and pen
            // carries on from run to run, as places count from the start of the line.
            m_placed.push_back({code, pen + glyph.xOffset, glyph.yOffset, m_subsets->width(run.font, code)});
            pen += glyph.advance;
        }
        page().glyphRun(m_subsets->resource(run.font), size, m_placed);
    }
    page().endGlyphs();
}

void Document::multiCell(double width, double lineHeight, std::string_view text, std::string_view border,
                         std::string_view align, bool fill)
{
    if (!canDraw()) {
        return;
    }
    if (!m_font.font) {
        fail(Error{"no font has been set"});
        return;
    }
    if (width == 0) {
        width = pageWidth() - m_margin - m_x;
    }
    // The lines hold their own text, as a page break between them runs the footer, which converts
    // texts of its own. addPage() restores the font they were measured with, so the breaks still
    // fit afterwards.
    std::vector<Line> lines = breakLines(width, text);
    for (std::size_t i = 0; i < lines.size() && m_status.ok(); ++i) {
        std::string sides = lineBorder(border, i == 0, i + 1 == lines.size());
        if (breakPageFor(lineHeight)) {
            drawCell(width, lineHeight, {lines[i].text, lines[i].shaped}, sides, Advance::Below, align, fill);
        }
    }
    m_x = m_margin;
}

std::vector<Document::Line> Document::breakLines(double width, std::string_view text)
{
    std::string paragraph;
    for (char c : text) {
        // Without the returns, "\r\n" ends a line just as "\n" does. One final newline is dropped
        // below so that it adds no empty line; of two, one still counts.
        if (c != '\r') {
            paragraph.push_back(c);
        }
    }
    if (!paragraph.empty() && paragraph.back() == '\n') {
        paragraph.pop_back();
    }
    // The inner width in thousandths of the font size, rounded up.
    auto limit = static_cast<long>(std::ceil((width - 2 * m_cellMargin) * 1000.0 / (m_font.sizePt / scale)));

    // Each paragraph is drawn in the core font when it can be, so that a
    // Latin address keeps its font beside a name in another script.
    std::vector<Line> lines;
    std::string_view rest = paragraph;
    while (true) {
        auto newline = rest.find('\n');
        std::string_view piece = rest.substr(0, newline);
        if (std::optional<std::string_view> winAnsi = toWinAnsiLosslessly(piece, m_encoded)) {
            breakWinAnsi(*winAnsi, limit, lines);
        } else {
            for (std::string& line : shaper().breakLines(piece, static_cast<double>(limit), bold())) {
                lines.push_back({std::move(line), true});
            }
        }
        if (newline == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(newline + 1);
    }
    return lines;
}

void Document::breakWinAnsi(std::string_view piece, long limit, std::vector<Line>& lines)
{
    const FontWidths& widths = fontWidths(*m_font.font);
    BreakUnits units;
    // One WinAnsi byte is one character, so each position starts a cluster, with one entry more
    // for the end.
    units.clusterStarts.assign(piece.size() + 1, true);
    for (char c : piece) {
        units.advances.push_back(widths[static_cast<unsigned char>(c)]);
        units.spaces.push_back(c == ' ');
    }
    for (LineSpan line : breakIntoLines(units, static_cast<double>(limit))) {
        lines.push_back({std::string(piece.substr(line.start, line.end - line.start)), false});
    }
}

void Document::image(const std::string& path, double x, double y, double width, double height)
{
    if (!canDraw()) {
        return;
    }
    int resource = imageResource(path);
    if (resource == 0) {
        return;
    }
    const PdfImage& picture = m_images[static_cast<std::size_t>(resource) - 1];
    // With both sizes 0, a pixel is drawn as one point. With one of them 0, it follows from the
    // other: a picture of 200 by 100 drawn 50 wide becomes 25 high.
    if (width == 0 && height == 0) {
        width = picture.width / scale;
        height = picture.height / scale;
    } else if (width == 0 && picture.height > 0) {
        width = height * picture.width / picture.height;
    } else if (height == 0 && picture.width > 0) {
        height = width * picture.height / picture.width;
    }
    page().image(resource, x * scale, pageHeightPt - (y + height) * scale, width * scale, height * scale);
}

int Document::imageResource(const std::string& path)
{
    // A path is read once and then found here. The number is the picture's place in m_images plus
    // one, which leaves 0 to mean failure.
    auto known = m_imageResources.find(path);
    if (known != m_imageResources.end()) {
        return known->second;
    }
    Result<PdfImage> read = readImageFile(path);
    if (!read) {
        fail(Error{read.message()});
        return 0;
    }
    m_images.push_back(std::move(read).value());
    if (m_images.back().softMask != nullptr) {
        m_file.raiseVersion("1.4");
    }
    int resource = static_cast<int>(m_images.size());
    m_imageResources.emplace(path, resource);
    return resource;
}

void Document::replaceTotalPagesAlias()
{
    std::string total;
    appendInteger(total, static_cast<unsigned long long>(m_pageCount));
    const std::string& alias = m_totalPagesAlias;
    for (std::string& tail : m_tails) {
        // The search goes on after the number just put in: with the alias "1" and 11 pages it
        // would otherwise keep finding the alias in its own result. An empty alias would match at
        // every position, so it replaces nothing.
        for (auto found = tail.find(alias); !alias.empty() && found != std::string::npos;
             found = tail.find(alias, found + total.size())) {
            tail.replace(found, alias.size(), total);
        }
    }
}

Status Document::finish()
{
    if (m_finished) {
        return m_status;
    }
    if (m_pageCount == 0) {
        addPage();
    }
    if (!m_status.ok()) {
        return m_status;
    }
    // m_finished must still be false here, as the footer's drawing calls go through canDraw().
    runFooter();
    if (!m_status.ok()) {
        return m_status;
    }
    endPage();
    replaceTotalPagesAlias();
    m_finished = true;

    FileResources resources;
    resources.fonts = m_fontResources;
    if (m_subsets && !m_subsets->empty()) {
        Result<std::vector<EmbeddedFont>> subsets = m_subsets->build();
        if (!subsets) {
            fail(Error{subsets.message()});
            return m_status;
        }
        resources.embeddedFonts = std::move(subsets).value();
    }
    for (const PdfImage& picture : m_images) {
        // These point into m_images, which must not grow before m_file.finish() has run.
        resources.images.push_back(&picture);
    }
    for (const StrokeRun& form : m_strokeForms.forms()) {
        // The forms are written in the order formFor() numbered them, so the first is the /X1 that
        // pages name.
        ByteBuffer strokes;
        writeStrokes(strokes, form);
        resources.forms.emplace_back(strokes.view());
    }
    resources.producer = producer;
    resources.date = pdfDate(localNow());
    m_bytes = m_file.finish(m_tails, resources, pageWidthPt, pageHeightPt);
    m_tails = {};
    m_page = ByteBuffer();
    return m_status;
}

void Document::streamTo(Sink& sink)
{
    m_file.streamTo(sink);
    m_streamedTo = &sink;
}

Status Document::output(Sink& sink)
{
    if (!m_status.ok()) {
        return m_status;
    }
    if (m_streamedTo != nullptr && m_streamedTo != &sink) {
        // Not recorded in m_status, so the document can still be output to the sink it was begun
        // with.
        return Error{"the document is already being written elsewhere"};
    }
    Status finished = finish();
    if (!finished.ok()) {
        return finished;
    }
    return sink.write(m_bytes.view());
}

Status Document::save(const std::string& path)
{
    // Checked before the file is created, so a document that has already failed creates none.
    if (!m_status.ok()) {
        return m_status;
    }
    Result<OutputFile> file = OutputFile::create(path);
    if (!file) {
        return file.status();
    }
    return save(*file);
}

Status Document::save(OutputFile& file)
{
    // The file is committed only after the whole output has been written; a failure returns before
    // that.
    Status written = output(file);
    if (!written.ok()) {
        return written;
    }
    return file.commit();
}

}  // namespace pricelist::pdf
