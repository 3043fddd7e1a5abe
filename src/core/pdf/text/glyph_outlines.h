#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "pdf/text/font_chain.h"

struct hb_draw_funcs_t;

namespace pricelist::pdf::text {

// Glyphs as PDF paths, for the glyphs of a cluster that stand for no
// character of their own (the second part of a Tamil vowel, the third
// glyph of Thai "น้ำ"): drawn as text, every reader would put something
// into the copied word; drawn as a path, the page looks the same and the
// word stays whole.
class GlyphOutlines {
public:
    GlyphOutlines();
    ~GlyphOutlines();
    GlyphOutlines(const GlyphOutlines&) = delete;
    GlyphOutlines& operator=(const GlyphOutlines&) = delete;

    // The outline of `glyph` of `face` as path construction operators, in
    // thousandths of the font size from the glyph's origin, ready to fill
    // with the nonzero rule as a font's glyphs are; empty for a glyph with
    // no ink. Valid as long as this object.
    std::string_view path(FontId face, std::uint32_t glyph);

private:
    const FontChain& m_chain;
    hb_draw_funcs_t* m_funcs;
    // Node-based: a path handed out stays where it is as others are added.
    std::unordered_map<std::uint64_t, std::string> m_paths;
};

}  // namespace pricelist::pdf::text
