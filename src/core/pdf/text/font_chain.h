#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// HarfBuzz's types, declared as its header does, so that users of the text
// units need not see its headers.
struct hb_face_t;
struct hb_font_t;

namespace pricelist::pdf::text {

// A face of the chain: its place in the list of all faces the program carries.
using FontId = int;

// The fonts that draw text outside Windows-1252, compiled into the program:
// Noto Sans (Latin, Greek, Cyrillic), Noto Sans Arabic, Hebrew, Devanagari,
// Tamil and Thai, then Droid Sans Fallback for Chinese and Japanese. Each
// family has a regular and, except the last, a bold face. The faces are
// shared by every document of the process and never change, so reading them
// from several threads is safe.
class FontChain {
public:
    static const FontChain& instance();

    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;
    ~FontChain();

    // How many families the chain has: a set of them fits a bitmask.
    static constexpr int familyTotal = 8;
    int familyCount() const { return familyTotal; }
    // The face of `family` in the weight asked for, or the regular one where
    // the family has no bold.
    FontId face(int family, bool bold) const;
    int faceCount() const;

    bool hasGlyph(int family, char32_t codePoint) const;
    // The face's space glyph, which takes characters to copy without
    // drawing anything; 0 where the face has no space.
    std::uint32_t spaceGlyph(FontId id) const;

    // Scaled to its units per em: advances and offsets come in font units.
    hb_font_t* font(FontId id) const;
    hb_face_t* hbFace(FontId id) const;
    int unitsPerEm(FontId id) const;
    std::string_view postScriptName(FontId id) const;

private:
    FontChain();
    struct Faces;
    std::unique_ptr<Faces> m_faces;
};

}  // namespace pricelist::pdf::text
