#include "pdf/text/font_chain.h"

#include <array>
#include <cstddef>
#include <vector>

#include <hb.h>

namespace pricelist::pdf::text {

// The font files, compiled in by embed_file.cmake.
namespace fonts {
#define PRICELIST_FONT(symbol)                                                                               \
    extern const unsigned char symbol[];                                                                     \
    extern const std::size_t symbol##_size;
PRICELIST_FONT(notoSansRegular)
PRICELIST_FONT(notoSansBold)
PRICELIST_FONT(notoSansArabicRegular)
PRICELIST_FONT(notoSansArabicBold)
PRICELIST_FONT(notoSansHebrewRegular)
PRICELIST_FONT(notoSansHebrewBold)
PRICELIST_FONT(notoSansDevanagariRegular)
PRICELIST_FONT(notoSansDevanagariBold)
PRICELIST_FONT(notoSansTamilRegular)
PRICELIST_FONT(notoSansTamilBold)
PRICELIST_FONT(notoSansThaiRegular)
PRICELIST_FONT(notoSansThaiBold)
PRICELIST_FONT(hangulSansRegular)
PRICELIST_FONT(hangulSansBold)
PRICELIST_FONT(droidSansFallbackCjk)
#undef PRICELIST_FONT
}  // namespace fonts

namespace {

struct FaceFile {
    std::string_view postScriptName;
    const unsigned char* data;
    std::size_t size;
};

#define PRICELIST_FACE(name, symbol)                                                                         \
    FaceFile                                                                                                 \
    {                                                                                                        \
        name, fonts::symbol, fonts::symbol##_size                                                            \
    }
const std::array<FaceFile, 15>& faceFiles()
{
    static const std::array<FaceFile, 15> files = {
        PRICELIST_FACE("NotoSans-Regular", notoSansRegular),
        PRICELIST_FACE("NotoSans-Bold", notoSansBold),
        PRICELIST_FACE("NotoSansArabic-Regular", notoSansArabicRegular),
        PRICELIST_FACE("NotoSansArabic-Bold", notoSansArabicBold),
        PRICELIST_FACE("NotoSansHebrew-Regular", notoSansHebrewRegular),
        PRICELIST_FACE("NotoSansHebrew-Bold", notoSansHebrewBold),
        PRICELIST_FACE("NotoSansDevanagari-Regular", notoSansDevanagariRegular),
        PRICELIST_FACE("NotoSansDevanagari-Bold", notoSansDevanagariBold),
        PRICELIST_FACE("NotoSansTamil-Regular", notoSansTamilRegular),
        PRICELIST_FACE("NotoSansTamil-Bold", notoSansTamilBold),
        PRICELIST_FACE("NotoSansThai-Regular", notoSansThaiRegular),
        PRICELIST_FACE("NotoSansThai-Bold", notoSansThaiBold),
        PRICELIST_FACE("HangulSans-Regular", hangulSansRegular),
        PRICELIST_FACE("HangulSans-Bold", hangulSansBold),
        PRICELIST_FACE("DroidSansFallback", droidSansFallbackCjk),
    };
    return files;
}
#undef PRICELIST_FACE

// Regular and bold face of each family, in the order they are searched.
// Hangul Sans comes before Droid Sans Fallback, which has one Hangul
// syllable and would otherwise draw it in another face than its neighbours;
// its other characters are ASCII, which Noto Sans takes first.
struct Family {
    FontId regular;
    FontId bold;
};
constexpr std::array<Family, FontChain::familyTotal> families = {
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 14}}};

// A face with every conjoining jamo draws every Hangul syllable: the shaper
// composes one it lacks from its jamo (legible, though side by side). Hangul
// Sans has the 2,350 common syllables and the jamo, so the rest are its too.
void addComposedHangul(hb_set_t* set)
{
    struct Range {
        hb_codepoint_t first, last;
    };
    // Leading consonants, vowels, trailing consonants.
    constexpr Range jamo[] = {{0x1100, 0x1112}, {0x1161, 0x1175}, {0x11A8, 0x11C2}};
    for (const Range& range : jamo) {
        for (hb_codepoint_t c = range.first; c <= range.last; ++c) {
            if (!hb_set_has(set, c)) {
                return;
            }
        }
    }
    hb_set_add_range(set, 0xAC00, 0xD7A3);
}

}  // namespace

struct FontChain::Faces {
    std::vector<hb_face_t*> faces;
    std::vector<hb_font_t*> fonts;
    std::vector<hb_set_t*> coverage;  // by family, from its regular face
};

const FontChain& FontChain::instance()
{
    static const FontChain chain;
    return chain;
}

FontChain::FontChain() : m_faces(std::make_unique<Faces>())
{
    for (const FaceFile& file : faceFiles()) {
        hb_blob_t* blob =
            hb_blob_create(reinterpret_cast<const char*>(file.data), static_cast<unsigned>(file.size),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        hb_face_make_immutable(face);
        hb_font_t* font = hb_font_create(face);
        auto upem = static_cast<int>(hb_face_get_upem(face));
        hb_font_set_scale(font, upem, upem);
        hb_font_make_immutable(font);
        m_faces->faces.push_back(face);
        m_faces->fonts.push_back(font);
    }
    // The character sets are read once: looking a character up in a set is
    // cheaper than in the face's cmap, and the chain is searched per character.
    for (const Family& family : families) {
        hb_set_t* set = hb_set_create();
        hb_face_collect_unicodes(m_faces->faces[static_cast<std::size_t>(family.regular)], set);
        addComposedHangul(set);
        m_faces->coverage.push_back(set);
    }
}

FontChain::~FontChain()
{
    for (hb_set_t* set : m_faces->coverage) {
        hb_set_destroy(set);
    }
    for (hb_font_t* font : m_faces->fonts) {
        hb_font_destroy(font);
    }
    for (hb_face_t* face : m_faces->faces) {
        hb_face_destroy(face);
    }
}

FontId FontChain::face(int family, bool bold) const
{
    const Family& chosen = families[static_cast<std::size_t>(family)];
    return bold ? chosen.bold : chosen.regular;
}

int FontChain::faceCount() const
{
    return static_cast<int>(m_faces->faces.size());
}

bool FontChain::hasGlyph(int family, char32_t codePoint) const
{
    return hb_set_has(m_faces->coverage[static_cast<std::size_t>(family)], codePoint);
}

std::uint32_t FontChain::spaceGlyph(FontId id) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font(id), U' ', &glyph) ? glyph : 0;
}

hb_font_t* FontChain::font(FontId id) const
{
    return m_faces->fonts[static_cast<std::size_t>(id)];
}

hb_face_t* FontChain::hbFace(FontId id) const
{
    return m_faces->faces[static_cast<std::size_t>(id)];
}

int FontChain::unitsPerEm(FontId id) const
{
    return static_cast<int>(hb_face_get_upem(hbFace(id)));
}

std::string_view FontChain::postScriptName(FontId id) const
{
    return faceFiles()[static_cast<std::size_t>(id)].postScriptName;
}

}  // namespace pricelist::pdf::text
