#include "pdf/page/cell_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "expect.h"
#include "pdf/fonts/font_widths.h"
#include "pdf/fonts/winansi.h"
#include "pdf/page/line_breaks.h"
#include "pdf/text/cluster_share.h"
#include "pdf/text/font_chain.h"
#include "pdf/text/font_subsets.h"
#include "pdf/text/glyph_outlines.h"
#include "pdf/text/shaper.h"
#include "unicode/utf.h"

namespace pricelist::pdf {

namespace {

// The embedded fonts have no italic: an oblique core font draws upright.
bool isBold(CoreFont font)
{
    return font == CoreFont::HelveticaBold || font == CoreFont::HelveticaBoldOblique;
}

// Whether each glyph of the run stands for one character, as in every
// script whose letters are glyphs of their own: readers get such a run
// back glyph by glyph, as typed.
bool oneCharacterEach(const text::GlyphRun& run)
{
    return std::all_of(run.glyphs.begin(), run.glyphs.end(),
                       [](const text::Glyph& glyph) { return glyph.textLength == 1; });
}

}  // namespace

CellText::CellText() = default;

CellText::~CellText() = default;

std::optional<std::string_view> CellText::convert(std::string_view utf8)
{
    ++m_conversions;
    return toWinAnsiLosslessly(utf8, m_encoded);
}

PreparedText CellText::prepare(std::string_view utf8)
{
    if (std::optional<std::string_view> winAnsi = convert(utf8)) {
        bool inScratch = winAnsi->data() == m_encoded.data();
        return {*winAnsi, false, inScratch ? m_conversions : 0};
    }
    return {utf8, true, 0};
}

int CellText::coreWidth(std::string_view winAnsi, CoreFont font)
{
    const FontWidths& widths = fontWidths(font);
    int units = 0;
    for (char c : winAnsi) {
        units += widths[static_cast<unsigned char>(c)];
    }
    return units;
}

double CellText::width(std::string_view utf8, CoreFont font)
{
    if (std::optional<std::string_view> winAnsi = convert(utf8)) {
        return coreWidth(*winAnsi, font);
    }
    return shape(utf8, font).advance;
}

text::Shaper& CellText::shaper()
{
    if (!m_shaper) {
        m_shaper = std::make_unique<text::Shaper>();
        m_subsets = std::make_unique<text::FontSubsets>();
        m_outlines = std::make_unique<text::GlyphOutlines>();
        m_share = std::make_unique<text::ClusterShare>();
    }
    return *m_shaper;
}

const text::ShapedText& CellText::shape(std::string_view utf8, CoreFont font)
{
    return shaper().shape(utf8, isBold(font));
}

void CellText::breakLines(std::string_view paragraph, CoreFont font, long limit, std::vector<TextLine>& lines)
{
    std::optional<std::string_view> winAnsi = convert(paragraph);
    if (!winAnsi) {
        for (std::string& line : shaper().breakLines(paragraph, static_cast<double>(limit), isBold(font))) {
            lines.push_back({std::move(line), true});
        }
        return;
    }
    const FontWidths& widths = fontWidths(font);
    BreakUnits units;
    units.clusterStarts.assign(winAnsi->size() + 1, true);
    for (char c : *winAnsi) {
        units.advances.push_back(widths[static_cast<unsigned char>(c)]);
        units.spaces.push_back(c == ' ');
    }
    for (LineSpan line : breakIntoLines(units, static_cast<double>(limit))) {
        lines.push_back({std::string(winAnsi->substr(line.start, line.end - line.start)), false});
    }
}

// Glyph by glyph, a reader gets back a cluster of several glyphs (an Indic
// syllable) with gaps, and characters carried by glyphs with no width
// apart: for such lines the logical text goes along as the text to copy.
// Not for right-to-left lines: readers put the characters of such a span
// left to right and then reverse them as right-to-left text.
std::u16string CellText::actualText(const text::ShapedText& shaped)
{
    bool needed = false;
    for (const text::GlyphRun& run : shaped.runs) {
        if (run.rightToLeft) {
            return {};
        }
        needed = needed || !oneCharacterEach(run);
    }
    std::u16string units;
    if (!needed) {
        return units;
    }
    for (char32_t c : shaped.text) {
        unicode::appendUtf16(units, c);
    }
    // PDFium puts no space between the text to copy and a text drawn after
    // it on the line (a row's price): ending it in a space keeps the last
    // word apart. poppler, the other reader of it, copies one space more.
    units.push_back(u' ');
    return units;
}

std::u32string_view CellText::characters(const text::GlyphRun& run, std::u32string_view text,
                                         std::uint32_t start, std::uint32_t length)
{
    std::u32string_view characters = text.substr(start, length);
    if (run.rightToLeft && characters.size() > 1) {
        // Readers reverse a right-to-left line, and with it the characters
        // a glyph stands for: a cluster's text (lam-alef) goes in
        // backwards, so that it comes out as typed.
        m_reversed.assign(characters.rbegin(), characters.rend());
        characters = m_reversed;
    }
    return characters;
}

// Each glyph with its own character: the common case, and every glyph of a
// shaped list comes through here.
double CellText::placeAsShaped(const text::GlyphRun& run, std::u32string_view text, double pen)
{
    for (const text::Glyph& glyph : run.glyphs) {
        std::uint16_t code = m_subsets->code(run.font, glyph.id, text.substr(glyph.textStart, 1));
        m_placed.push_back({code, pen + glyph.xOffset, glyph.yOffset, m_subsets->width(run.font, code)});
        pen += glyph.advance;
    }
    return pen;
}

double CellText::placeClusters(const text::GlyphRun& run, std::u32string_view text, double pen)
{
    const std::uint32_t carrier = text::FontChain::instance().spaceGlyph(run.font);
    std::span<const text::Glyph> glyphs = run.glyphs;
    while (!glyphs.empty()) {
        std::size_t count = text::firstClusterSize(glyphs);
        pen = placeCluster(run, text, glyphs.first(count), carrier, pen);
        glyphs = glyphs.subspan(count);
    }
    return pen;
}

double CellText::placeCluster(const text::GlyphRun& run, std::u32string_view text,
                              std::span<const text::Glyph> cluster, std::uint32_t carrier, double pen)
{
    text::shareCluster(cluster, run.rightToLeft, carrier != 0, *m_share);
    double end = std::accumulate(cluster.begin(), cluster.end(), pen,
                                 [](double sum, const text::Glyph& glyph) { return sum + glyph.advance; });
    for (std::size_t i = 0; i < cluster.size(); ++i) {
        const text::Glyph& glyph = cluster[i];
        const text::ClusterShare::Part& part = m_share->glyphs[i];
        double x = pen + glyph.xOffset;
        pen += glyph.advance;
        if (part.textLength == 0) {
            m_outlined.push_back({glyph.id, x, glyph.yOffset});
            continue;
        }
        std::u32string_view shown = characters(run, text, part.textStart, part.textLength);
        std::uint16_t code =
            i == m_share->reachingEnd
                ? m_subsets->code(run.font, glyph.id, shown, static_cast<int>(std::lround(end - x)))
                : m_subsets->code(run.font, glyph.id, shown);
        m_placed.push_back({code, x, glyph.yOffset, m_subsets->width(run.font, code)});
    }
    placeCarriers(run.font, carrier, text.substr(m_share->carriedStart, m_share->carriedLength));
    return end;
}

// The carriers follow the last glyph drawn as text, where its width ends:
// no reader sees them apart from the cluster.
void CellText::placeCarriers(text::FontId face, std::uint32_t carrier, std::u32string_view characters)
{
    PRICELIST_EXPECT(characters.empty() || !m_placed.empty(),
                     "a cluster's carriers come after a glyph of it drawn as text");
    for (std::size_t i = 0; i < characters.size(); ++i) {
        std::uint16_t code = m_subsets->code(face, carrier, characters.substr(i, 1), 0);
        const PlacedGlyph& last = m_placed.back();
        m_placed.push_back({code, last.x + last.width, 0, 0});
    }
}

bool CellText::drawGlyphs(ContentWriter& page, const text::ShapedText& shaped, double x, double y,
                          double size)
{
    PRICELIST_EXPECT(m_subsets != nullptr, "the glyphs drawn were shaped by this text's shaper");
    std::u16string copied = actualText(shaped);
    page.beginGlyphs(x, y, copied);
    double pen = 0;
    for (const text::GlyphRun& run : shaped.runs) {
        m_placed.clear();
        m_outlined.clear();
        pen = oneCharacterEach(run) ? placeAsShaped(run, shaped.text, pen)
                                    : placeClusters(run, shaped.text, pen);
        page.glyphRun(m_subsets->resource(run.font), size, m_placed);
        for (const OutlinedGlyph& outlined : m_outlined) {
            page.glyphOutline(outlined.x, outlined.y, size, m_outlines->path(run.font, outlined.glyph));
        }
    }
    page.endGlyphs();
    return !copied.empty();
}

Result<std::vector<EmbeddedFont>> CellText::buildSubsets() const
{
    if (!m_subsets || m_subsets->empty()) {
        return std::vector<EmbeddedFont>{};
    }
    return m_subsets->build();
}

}  // namespace pricelist::pdf
