#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/file/pdf_file.h"
#include "pdf/text/font_chain.h"
#include "status.h"

namespace pricelist::pdf::text {

// The faces a document draws with and what it draws of each: a face gets its
// font resource number (/U1, /U2, ...) when first drawn with, and each glyph,
// with the characters it shows, a two-byte code. When the document is
// finished the faces become subsets holding only those glyphs.
class FontSubsets {
public:
    FontSubsets();

    int resource(FontId face);
    // The code of `glyph` of `face` showing `characters`, as wide as the
    // face's advance for the glyph.
    std::uint16_t code(FontId face, std::uint32_t glyph, std::u32string_view characters);
    // The same with the width `width`, in thousandths of the font size: a
    // carrier of characters that takes no room, or the last glyph of a
    // cluster reaching over the glyphs drawn as outlines after it. Each
    // width is a code of its own.
    std::uint16_t code(FontId face, std::uint32_t glyph, std::u32string_view characters, int width);
    // The advance the font's widths give `code`, in thousandths of the font size.
    int width(FontId face, std::uint16_t code) const;

    bool empty() const { return m_used.empty(); }
    // The subsets in resource order.
    Result<std::vector<EmbeddedFont>> build() const;

private:
    struct Used {
        FontId face = 0;
        std::vector<std::uint32_t> glyphs;  // by code; code 0 is the .notdef glyph
        std::vector<std::u32string> texts;  // by code
        std::vector<int> widths;            // by code
        // The first code of each glyph, by glyph, at the face's advance; a
        // glyph showing other characters, or at another width, has its
        // further codes by glyph, width and characters.
        std::vector<std::uint16_t> firstCodes;
        std::unordered_map<std::u32string, std::uint16_t> codes;
        std::u32string key;  // scratch
    };

    Used& used(FontId face);
    int advance(FontId face, std::uint32_t glyph) const;
    static std::uint16_t firstCode(Used& entry, std::uint32_t glyph);
    static std::uint16_t added(Used& entry, std::uint32_t glyph, std::u32string_view characters, int width,
                               bool first);
    Result<EmbeddedFont> build(const Used& used) const;

    const FontChain& m_chain;
    std::vector<int> m_resources;  // by face; 0 until first used
    std::vector<Used> m_used;      // in resource order
};

}  // namespace pricelist::pdf::text
