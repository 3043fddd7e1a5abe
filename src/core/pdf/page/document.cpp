/*
 * Lays out pages with a cursor (m_x, m_y) kept in user units from the top left corner, and turns
 * positions into points from the bottom left corner as it draws. Each cell first breaks the page
 * if it must, then draws its border and text and moves the cursor. When a page ends, its content
 * is split: the body goes to m_file, while the tail waits in m_tails until finish() knows the page
 * count. The first error stays in m_status, and from then on the drawing calls do nothing.
 * output() and save() run finish() themselves.
 */
#include "pdf/page/document.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "expect.h"
#include "pdf/file/local_time.h"
#include "pdf/file/number_format.h"
#include "pdf/text/shaper.h"

namespace pricelist::pdf {

namespace {

constexpr double lineWidthPt = 0.567;
// The margin at the bottom, where cells break to a new page, is twice the others.
constexpr double bottomMarginPt = 2 * Document::marginPt;
constexpr std::string_view producer = "vorir-ivode-vadu PDF writer";

// Equal components take the shorter grey operator with one number, others the RGB one with three;
// capitals set the stroking colour. So (128, 128, 128) for filling becomes 128 / 255, about 0.502,
// and "g".
std::string colorOperator(int red, int green, int blue, bool stroking)
{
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
    // A full frame is spelled out as letters so that its top and bottom can be dropped line by
    // line. Over three lines "1" gives "LTR", "LR" and "LRB"; a single line keeps all four sides.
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

// The cell margin and the starting position are computed from m_margin, and members are
// initialised in the order of their declaration, so m_margin must stay declared before them.
Document::Document()
    : m_margin(marginPt / scale), m_cellMargin(m_margin / 10),
      m_pageBreakTrigger((pageHeightPt - bottomMarginPt) / scale), m_lineWidth(lineWidthPt / scale),
      m_x(m_margin), m_y(m_margin)
{
}

Document::~Document() = default;

void Document::setTotalPagesAlias(std::string alias)
{
    // drawText looks for the alias while it draws, so a page already begun could hold the alias in
    // text written without a cut.
    if (m_pageCount > 0) {
        fail(Error{"the total pages alias must be set before the first page"});
        return;
    }
    // The page count replaces the alias in the pages' content, where a text
    // is WinAnsiEncoding with some bytes escaped: it is found there only if
    // it reads the same in UTF-8, WinAnsiEncoding and the content.
    PRICELIST_EXPECT(
        std::all_of(alias.begin(), alias.end(),
                    [](char c) { return c >= ' ' && c <= '~' && c != '\\' && c != '(' && c != ')'; }),
        "the total pages alias is written in a page's content as set");
    m_totalPagesAlias = std::move(alias);
}

void Document::fail(Error error)
{
    // Only the first error is kept: later ones are often its consequences and would hide the
    // cause.
    if (m_status.ok()) {
        m_status = Status(std::move(error));
    }
}

// Records why drawing is refused, so callers just return on false. An earlier error is left as it
// is.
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
    // Setting the font already in force writes nothing to the page.
    if (m_font.font == font && m_font.sizePt == sizePt) {
        return;
    }
    m_font = {font, sizePt};
    // Before the first page there is no content to write to; the font is only remembered, and
    // beginPage() applies it.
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

// Resource numbers start at 1 and follow the order of first use. finish() hands over the list in
// this same order, so entries must not be removed or reordered once a page refers to them.
int Document::fontResource(CoreFont font)
{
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
        // The footer draws on the page being left, so it runs before endPage() and while
        // m_pageCount is still that page's number. The cursor needs no saving here, as beginPage()
        // resets it.
        runFooter();
        if (!m_status.ok()) {
            return;
        }
        endPage();
        m_font = font;
        m_fillColor = std::move(fill);
        m_drawColor = std::move(draw);
        m_textColor = std::move(text);
        m_lineWidth = lineWidth;
    }
    beginPage();
}

// A PDF page starts with a fresh graphics state, so the line width and font in force have to be
// written again on each page.
void Document::beginPage()
{
    ++m_pageCount;
    m_page.clear();
    m_tails.beginPage();
    m_writer.beginPage();
    m_x = m_margin;
    m_y = m_margin;
    page().setLineWidth(m_lineWidth * scale);
    applyFont();
}

void Document::endPage()
{
    m_writer.finishPage();
    // The writer finishes the page before its content is read and split at the cut, if drawText
    // made one.
    PageCountTails::Split split = m_tails.endPage(m_page.view());
    Status added = m_file.addPage(split.body, m_writer.resources(), split.tail);
    if (!added) {
        fail(Error{added.message()});
    }
}

void Document::runFooter()
{
    if (m_footer) {
        // While the flag is set breakPageFor() adds no page: a footer cell lies below the break
        // position, and a break there would run the footer again without end.
        m_inFooter = true;
        m_footer();
        m_inFooter = false;
    }
}

void Document::setX(double x)
{
    // A negative x counts from the right edge: -20 is 20 units left of it. setY() does the same
    // from the bottom edge.
    m_x = x >= 0 ? x : pageWidth() + x;
}

void Document::setY(double y)
{
    m_x = m_margin;
    m_y = y >= 0 ? y : pageHeight() + y;
}

void Document::setXY(double x, double y)
{
    // setY() also moves x back to the margin, so it has to come before setX().
    setY(y);
    setX(x);
}

void Document::lineFeed(double height)
{
    m_x = m_margin;
    m_y += height;
}

double Document::textWidth(std::string_view text)
{
    if (!m_font.font) {
        return 0;
    }
    // Widths come in thousandths of the font size: 500 at 12 points is 6 points, which is then
    // divided by the scale. Measuring converts the text, so it must not happen between preparing a
    // cell's text and drawing it.
    return m_text.width(text, *m_font.font) * m_font.sizePt / 1000.0 / scale;
}

void Document::cell(double width, double height, std::string_view text, std::string_view border,
                    Advance advance, std::string_view align, bool fill)
{
    // The text is converted after the break, as the footer converts its own.
    if (canDraw() && breakPageFor(height)) {
        drawCell(width, height, m_text.prepare(text), border, advance, align, fill);
    }
}

bool Document::breakPageFor(double height)
{
    // A cell that ends exactly at the trigger still fits. The test is not repeated after the
    // break, so a cell taller than the page is drawn at the top of the new one rather than
    // breaking again.
    if (m_y + height > m_pageBreakTrigger && !m_inFooter) {
        // addPage() puts x back at the margin; restoring it lets a row go on in its column on the
        // new page.
        double x = m_x;
        addPage();
        m_x = x;
    }
    // The footer or the end of the page may have failed during the break, and then the cell must
    // not be drawn.
    return m_status.ok();
}

void Document::drawCell(double width, double height, PreparedText text, std::string_view border,
                        Advance advance, std::string_view align, bool fill)
{
    // A width of 0 reaches from the cursor to the right margin.
    if (width == 0) {
        width = pageWidth() - m_margin - m_x;
    }
    // The background goes first, or it would cover the text. An empty text skips drawText(), so a
    // cell with only a border or fill needs no font.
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
    // Only "1" is a whole frame, painted together with the fill as one rectangle. Any other border
    // is read as side letters, drawn one by one over the fill.
    bool frame = border == "1";
    if (fill || frame) {
        if (fill) {
            page().useFillColor(m_fillColor);
        }
        if (frame) {
            page().useStrokeColor(m_drawColor);
        }
        Paint paint = fill ? (frame ? Paint::FillAndStroke : Paint::Fill) : Paint::Stroke;
        // PDF's y axis points up, so the rectangle starts at the cell's top edge and its height is
        // negative.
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

// With a width of 40, a text of 10 and a cell margin of 1, "R" gives 40 - 1 - 10 = 29, "C" gives
// 15 and anything else 1. "R" wins when both letters are present. A centred text wider than the
// cell gets a negative offset and sticks out equally on both sides.
double Document::alignOffset(double width, double textWidth, std::string_view align) const
{
    if (hasLetter(align, 'R')) {
        return width - m_cellMargin - textWidth;
    }
    if (hasLetter(align, 'C')) {
        return (width - textWidth) / 2;
    }
    return m_cellMargin;
}

void Document::drawText(double x, double y, double width, double height, PreparedText text,
                        std::string_view align)
{
    PRICELIST_EXPECT(m_text.isCurrent(text), "a cell's text is drawn before another text is converted");
    if (!m_font.font) {
        fail(Error{"no font has been set"});
        return;
    }
    // The baseline lies below the middle of the cell by 0.3 of the font size, which centres the
    // letters roughly: for a height of 10 and a font size of 4 units it is 5 + 1.2 = 6.2 below the
    // top.
    double baseline = y + 0.5 * height + 0.3 * (m_font.sizePt / scale);
    page().useFillColor(m_textColor);
    if (text.shaped) {
        drawGlyphs(x, baseline, width, text.bytes, align);
        return;
    }
    std::string_view winAnsi = text.bytes;
    double offset = m_cellMargin;
    // A left-aligned text is not measured, since its offset does not depend on its width.
    if (hasLetter(align, 'R') || hasLetter(align, 'C')) {
        double textWidth = CellText::coreWidth(winAnsi, *m_font.font) * m_font.sizePt / 1000.0 / scale;
        offset = alignOffset(width, textWidth, align);
    }
    std::size_t alias = m_totalPagesAlias.empty() ? std::string_view::npos : winAnsi.find(m_totalPagesAlias);
    double textX = (x + offset) * scale;
    double textY = pageHeightPt - baseline * scale;
    // One cut per page is enough: an alias drawn after it is already in the tail.
    if (alias != std::string_view::npos && !m_tails.hasCut()) {
        // The tail, rewritten once the page count is known, starts at the
        // alias; the text before it stays in the body, so that "Page 2 of"
        // is not in the tail and the pages' tails read the same.
        m_tails.cutAt(page().textWithCut(textX, textY, winAnsi.substr(0, alias), winAnsi.substr(alias)));
        return;
    }
    page().text(textX, textY, winAnsi);
}

void Document::drawGlyphs(double x, double baseline, double width, std::string_view utf8,
                          std::string_view align)
{
    // The shaped text is valid only until the next shaping, so it is measured and drawn at once.
    const text::ShapedText& shaped = m_text.shape(utf8, *m_font.font);
    double size = m_font.sizePt;
    double offset = alignOffset(width, shaped.advance * size / 1000.0 / scale, align);
    if (m_text.drawGlyphs(page(), shaped, (x + offset) * scale, pageHeightPt - baseline * scale, size)) {
        m_file.raiseVersion("1.5");
    }
}

void Document::multiCell(double width, double lineHeight, std::string_view text, std::string_view border,
                         std::string_view align, bool fill)
{
    if (!canDraw()) {
        return;
    }
    if (!m_font.font) {
        // Checked before any line is broken, because breakLines() reads the font and its size.
        fail(Error{"no font has been set"});
        return;
    }
    // Resolved here as well as in drawCell(), because the lines are broken to this width first.
    if (width == 0) {
        width = pageWidth() - m_margin - m_x;
    }
    std::vector<TextLine> lines = breakLines(width, text);
    for (std::size_t i = 0; i < lines.size() && m_status.ok(); ++i) {
        std::string sides = lineBorder(border, i == 0, i + 1 == lines.size());
        if (breakPageFor(lineHeight)) {
            // Each line owns its text and carries no conversion number, so a footer that converts
            // its own texts at a page break between two lines cannot change the lines still to
            // come.
            drawCell(width, lineHeight, {lines[i].text, lines[i].shaped}, sides, Advance::Below, align, fill);
        }
    }
    m_x = m_margin;
}

std::vector<TextLine> Document::breakLines(double width, std::string_view text)
{
    std::string paragraph;
    for (char c : text) {
        // Dropping carriage returns makes "\r\n" and "\n" break alike. One final line feed is
        // dropped too: "a\n" is one paragraph, while "a\n\n" is "a" and an empty one.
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
    std::vector<TextLine> lines;
    std::string_view rest = paragraph;
    while (true) {
        auto newline = rest.find('\n');
        // Without a further line feed, substr() takes all that is left, so the last paragraph, or
        // an empty text, is still passed on before the loop ends.
        m_text.breakLines(rest.substr(0, newline), *m_font.font, limit, lines);
        if (newline == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(newline + 1);
    }
    return lines;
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
    // With neither size given, a pixel takes one point. With one given, the other keeps the
    // proportions: a picture of 200 by 100 pixels at height 20 becomes 40 wide.
    if (width == 0 && height == 0) {
        width = picture.width / scale;
        height = picture.height / scale;
    } else if (width == 0 && picture.height > 0) {
        width = height * picture.width / picture.height;
    } else if (height == 0 && picture.width > 0) {
        height = width * picture.height / picture.width;
    }
    // An image is placed by its lower left corner, hence y + height. It neither breaks the page
    // nor moves the cursor.
    page().image(resource, x * scale, pageHeightPt - (y + height) * scale, width * scale, height * scale);
}

// Each path is read once and its number reused, however often the picture is drawn. Numbers are
// positions in m_images plus one, which leaves 0 to mean that reading failed.
int Document::imageResource(const std::string& path)
{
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
    // Soft masks came with PDF 1.4.
    if (m_images.back().softMask != nullptr) {
        m_file.raiseVersion("1.4");
    }
    int resource = static_cast<int>(m_images.size());
    m_imageResources.emplace(path, resource);
    return resource;
}

Status Document::finish()
{
    // A repeated call must not run the footer or end the page again; it only gives back the
    // status.
    if (m_finished) {
        return m_status;
    }
    if (m_pageCount == 0) {
        addPage();
    }
    if (!m_status.ok()) {
        return m_status;
    }
    // The last page gets its footer here, as no addPage() follows it. This has to precede setting
    // m_finished, after which canDraw() refuses to draw.
    runFooter();
    if (!m_status.ok()) {
        return m_status;
    }
    endPage();
    // Only now is the count final, and the last page's tail is among those rewritten because
    // endPage() came first.
    m_tails.replaceAlias(m_totalPagesAlias, m_pageCount);
    m_finished = true;

    FileResources resources;
    resources.fonts = m_fontResources;
    Result<std::vector<EmbeddedFont>> subsets = m_text.buildSubsets();
    if (!subsets) {
        fail(Error{subsets.message()});
        return m_status;
    }
    resources.embeddedFonts = std::move(subsets).value();
    // These are pointers into m_images, which must not grow until m_file.finish() has used them.
    for (const PdfImage& picture : m_images) {
        resources.images.push_back(&picture);
    }
    for (const StrokeRun& form : m_strokeForms.forms()) {
        ByteBuffer strokes;
        writeStrokes(strokes, form);
        resources.forms.emplace_back(strokes.view());
    }
    resources.producer = producer;
    resources.date = pdfDate(localNow());
    m_bytes = m_file.finish(m_tails.tails(), resources, pageWidthPt, pageHeightPt);
    if (!m_file.status().ok()) {
        fail(Error{m_file.status().message()});
    }
    m_tails.clear();
    m_page = ByteBuffer();
    return m_status;
}

void Document::streamTo(Sink& sink)
{
    // The sink is remembered so that output() can refuse a different one, which would not receive
    // what has gone to this one.
    m_file.streamTo(sink);
    m_streamedTo = &sink;
}

Status Document::output(Sink& sink)
{
    if (!m_status.ok()) {
        return m_status;
    }
    if (m_streamedTo != nullptr && m_streamedTo != &sink) {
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
    // Checked before the file is created, so a document that has already failed does not touch the
    // path.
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
    Status written = output(file);
    if (!written.ok()) {
        return written;
    }
    // The file is committed only once the whole document has been written to it without an error.
    return file.commit();
}

}  // namespace pricelist::pdf
