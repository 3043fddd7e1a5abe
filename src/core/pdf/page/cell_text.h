#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/content/content_writer.h"
#include "pdf/file/pdf_file.h"
#include "pdf/fonts/core_fonts.h"
#include "pdf/text/font_chain.h"
#include "status.h"

namespace pricelist::pdf {

namespace text {
struct Glyph;
struct GlyphRun;
struct ShapedText;
struct ClusterShare;
class Shaper;
class FontSubsets;
class GlyphOutlines;
}  // namespace text

// A cell's text ready to draw: WinAnsiEncoding bytes for the core font, or
// UTF-8 to shape.
struct PreparedText {
    std::string_view bytes;
    bool shaped = false;
    // The conversion whose result `bytes` is, in the scratch of the CellText
    // that prepared it; 0 when `bytes` points elsewhere.
    std::uint64_t conversion = 0;
};

// A line of a broken paragraph, owning its text.
struct TextLine {
    std::string text;
    bool shaped = false;
};

// The text of cells, from UTF-8 to what a page draws: a text whose
// characters are all in WinAnsiEncoding is converted for the core font; any
// other is shaped and drawn with the embedded fonts of the font chain, bold
// where the core font is. It measures and breaks texts either way, draws the
// glyphs and gathers the embedded fonts' subsets.
//
// A converted text lives in one scratch buffer, which the next conversion
// overwrites (prepare, width and breakLines all convert): a footer drawing
// its own cells while a cell's text waits would change that text.
// isCurrent() tells whether a prepared text still reads as converted, so a
// prepared text is drawn before another is converted.
class CellText {
public:
    CellText();
    CellText(const CellText&) = delete;
    CellText& operator=(const CellText&) = delete;
    ~CellText();

    PreparedText prepare(std::string_view utf8);
    bool isCurrent(const PreparedText& text) const
    {
        return text.conversion == 0 || text.conversion == m_conversions;
    }

    // The width of a UTF-8 text in `font`, in thousandths of the font size.
    double width(std::string_view utf8, CoreFont font);
    // The same for a text already in WinAnsiEncoding.
    static int coreWidth(std::string_view winAnsi, CoreFont font);
    // Breaks `paragraph` (no line feeds) into lines of at most `limit`
    // thousandths of the font size, at the last space that fits or inside a
    // word that does not. The core font is kept when the whole paragraph is
    // in WinAnsiEncoding.
    void breakLines(std::string_view paragraph, CoreFont font, long limit, std::vector<TextLine>& lines);

    // Shapes one line to draw; the result is valid until the next shaping.
    const text::ShapedText& shape(std::string_view utf8, CoreFont font);
    // Draws `shaped` from (x, y), in points, at `size`. True when the line
    // carries the text to copy as marked content, which came with version 1.5.
    [[nodiscard]] bool drawGlyphs(ContentWriter& page, const text::ShapedText& shaped, double x, double y,
                                  double size);

    // The subsets of the embedded fonts drawn with, in resource order.
    Result<std::vector<EmbeddedFont>> buildSubsets() const;

private:
    std::optional<std::string_view> convert(std::string_view utf8);
    text::Shaper& shaper();
    static std::u16string actualText(const text::ShapedText& shaped);
    // Place a run's glyphs from `pen` on, as text, outlines and carriers;
    // give the pen after them.
    double placeAsShaped(const text::GlyphRun& run, std::u32string_view text, double pen);
    double placeClusters(const text::GlyphRun& run, std::u32string_view text, double pen);
    // Places the glyphs of one cluster, starting at `pen`, as text, outlines
    // and carriers (`carrier`: the face's space glyph, or 0 where it has
    // none); gives the pen after it.
    double placeCluster(const text::GlyphRun& run, std::u32string_view text,
                        std::span<const text::Glyph> cluster, std::uint32_t carrier, double pen);
    // Draws `characters` one by one on `carrier`, the face's space glyph,
    // with no width.
    void placeCarriers(text::FontId face, std::uint32_t carrier, std::u32string_view characters);
    std::u32string_view characters(const text::GlyphRun& run, std::u32string_view text, std::uint32_t start,
                                   std::uint32_t length);

    std::string m_encoded;  // scratch for texts converted to WinAnsiEncoding
    std::uint64_t m_conversions = 0;
    // Made on the first text outside WinAnsiEncoding.
    std::unique_ptr<text::Shaper> m_shaper;
    std::unique_ptr<text::FontSubsets> m_subsets;
    std::unique_ptr<text::GlyphOutlines> m_outlines;
    std::unique_ptr<text::ClusterShare> m_share;  // scratch for one cluster
    std::vector<PlacedGlyph> m_placed;            // scratch for one run
    // A glyph of the run drawn as its outline.
    struct OutlinedGlyph {
        std::uint32_t glyph = 0;
        double x = 0;
        double y = 0;
    };
    std::vector<OutlinedGlyph> m_outlined;  // scratch for one run
    std::u32string m_reversed;              // scratch for one glyph's characters
};

}  // namespace pricelist::pdf
