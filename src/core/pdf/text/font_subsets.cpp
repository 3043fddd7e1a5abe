/*
 * Hands out two-byte codes for the glyphs a document draws and turns each face used into a subset
 * font to embed. A code stands for a glyph together with the characters it shows and its width, so
 * one glyph can own several codes. Each face's record keeps glyphs, texts and widths in parallel,
 * indexed by code, and build derives the glyph map, the width array and the ToUnicode map from
 * them. Codes must therefore be handed out before build runs.
 */
#include "pdf/text/font_subsets.h"

#include <cmath>

#include <hb-ot.h>
#include <hb-subset.h>

#include "pdf/file/number_format.h"
#include "pdf/text/font_table.h"
#include "unicode/utf.h"

namespace pricelist::pdf::text {

namespace {

// The largest code two bytes can hold; code 0 is taken by glyph 0 in every face.
constexpr std::uint32_t maxCodes = 0xFFFF;
// bfchar blocks hold at most 100 entries.
constexpr std::size_t cmapBlock = 100;

// Writes the low 16 bits, highest digit first: 0x41 becomes 0041.
void appendHex4(std::string& out, unsigned value)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(digits[(value >> shift) & 0xF]);
    }
}

// A character above U+FFFF takes two units, so U+1F600 becomes D83DDE00.
void appendUtf16Hex(std::string& out, std::u32string_view text)
{
    std::u16string units;
    for (char32_t c : text) {
        unicode::appendUtf16(units, c);
    }
    for (char16_t unit : units) {
        appendHex4(out, unit);
    }
}

// The sign is written apart because the magnitude is passed on as an unsigned number.
void appendSigned(std::string& out, int value)
{
    if (value < 0) {
        out.push_back('-');
    }
    appendInteger(out, static_cast<unsigned long long>(std::abs(value)));
}

std::string toUnicodeCMap(const std::vector<std::u32string>& texts)
{
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::size_t> mapped;
    // Code 0 is the missing glyph and maps to no text. Codes without characters are left out too,
    // so the entry counts below are taken from this list and not from the number of codes.
    for (std::size_t code = 1; code < texts.size(); ++code) {
        if (!texts[code].empty()) {
            mapped.push_back(code);
        }
    }
    // 250 mapped codes give blocks of 100, 100 and 50.
    for (std::size_t from = 0; from < mapped.size(); from += cmapBlock) {
        std::size_t to = std::min(mapped.size(), from + cmapBlock);
        appendInteger(cmap, to - from);
        cmap.append(" beginbfchar\n");
        for (std::size_t i = from; i < to; ++i) {
            cmap.push_back('<');
            appendHex4(cmap, static_cast<unsigned>(mapped[i]));
            cmap.append("> <");
            appendUtf16Hex(cmap, texts[mapped[i]]);
            cmap.append(">\n");
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return cmap;
}

// Six capital letters that name the subset, from what it holds, so that the
// same text gives the same file.
std::string subsetTag(FontId face, const std::vector<std::uint32_t>& glyphs)
{
    std::uint64_t hash = 1469598103934665603ULL ^ static_cast<std::uint64_t>(face);
    for (std::uint32_t glyph : glyphs) {
        // Unsigned overflow wraps by definition, so the result is the same on every platform. The
        // order of the glyphs counts as well as their numbers.
        hash = (hash ^ glyph) * 1099511628211ULL;
    }
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag.push_back(static_cast<char>('A' + hash % 26));
        hash /= 26;
    }
    return tag;
}

// The face's bounding box from its head table, in font units; left as it is
// where the table is too short to hold one.
void readBoundingBox(hb_face_t* face, double scale, int* bbox)
{
    constexpr std::size_t boundingBoxAt = 36;
    FontTable head(face, HB_TAG('h', 'e', 'a', 'd'));
    std::uint32_t fields[4] = {};
    // All four fields are read before the first is stored, so a short table cannot leave a
    // half-written box.
    for (std::size_t i = 0; i < 4; ++i) {
        if (!head.u16(boundingBoxAt + 2 * i, fields[i])) {
            return;
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // The table holds signed 16-bit values: 0xFF38 is -200, which a scale of 0.5 turns into
        // -100.
        auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(fields[i]));
        bbox[i] = static_cast<int>(std::lround(value * scale));
    }
}

}  // namespace

// A resource number of 0 marks a face that has not been used yet.
FontSubsets::FontSubsets()
    : m_chain(FontChain::instance()), m_resources(static_cast<std::size_t>(m_chain.faceCount()), 0)
{
}

// PDF widths are in thousandths of an em: 1229 units at 2048 per em give 600.
int FontSubsets::advance(FontId face, std::uint32_t glyph) const
{
    return static_cast<int>(std::lround(hb_font_get_glyph_h_advance(m_chain.font(face), glyph) * 1000.0 /
                                        m_chain.unitsPerEm(face)));
}

// Returns the face's number, counted from 1 in order of first use, and opens its record on that
// first use. The record starts with glyph 0 at code 0, without text, so the three parallel lists
// begin at equal length and 0 is free to mean "no code" elsewhere.
int FontSubsets::resource(FontId face)
{
    int& number = m_resources[static_cast<std::size_t>(face)];
    if (number == 0) {
        Used fresh;
        fresh.face = face;
        fresh.glyphs.push_back(0);
        fresh.texts.emplace_back();
        fresh.widths.push_back(advance(face, 0));
        m_used.push_back(std::move(fresh));
        number = static_cast<int>(m_used.size());
    }
    return number;
}

FontSubsets::Used& FontSubsets::used(FontId face)
{
    return m_used[static_cast<std::size_t>(resource(face)) - 1];
}

// A glyph's first code is at the face's advance (only this call makes
// one): the glyph drawn as shaped, every glyph of a shaped list, is found
// without a look at the font.
std::uint16_t FontSubsets::code(FontId face, std::uint32_t glyph, std::u32string_view characters)
{
    // Fetched before the test for glyph 0, so even a face that draws nothing else gets its record
    // and resource number.
    Used& entry = used(face);
    if (glyph == 0) {
        return 0;
    }
    std::uint16_t first = firstCode(entry, glyph);
    if (first != 0 && entry.texts[first] == characters) {
        return first;
    }
    return added(entry, glyph, characters, advance(face, glyph), first == 0);
}

// Passes false for `first` even when the glyph has no first code yet: a first code must be at the
// face's own advance, and the width given here may differ.
std::uint16_t FontSubsets::code(FontId face, std::uint32_t glyph, std::u32string_view characters, int width)
{
    Used& entry = used(face);
    if (glyph == 0) {
        return 0;
    }
    std::uint16_t first = firstCode(entry, glyph);
    if (first != 0 && entry.texts[first] == characters && entry.widths[first] == width) {
        return first;
    }
    return added(entry, glyph, characters, width, false);
}

// The table is indexed by glyph number and grows on demand; 0 means that the glyph has no first
// code.
std::uint16_t FontSubsets::firstCode(Used& entry, std::uint32_t glyph)
{
    if (glyph >= entry.firstCodes.size()) {
        entry.firstCodes.resize(glyph + 1, 0);
    }
    return entry.firstCodes[glyph];
}

// The code of `glyph` showing `characters` at `width` among the glyph's
// further codes, made if new; made as the glyph's first code when `first`.
std::uint16_t FontSubsets::added(Used& entry, std::uint32_t glyph, std::u32string_view characters, int width,
                                 bool first)
{
    if (!first) {
        // Glyph and width take one fixed place each ahead of the characters, so different
        // combinations cannot give the same key. The key stays in the entry until the new code is
        // stored under it below.
        entry.key.assign(
            {static_cast<char32_t>(glyph), static_cast<char32_t>(static_cast<std::uint32_t>(width))});
        entry.key.append(characters);
        auto known = entry.codes.find(entry.key);
        if (known != entry.codes.end()) {
            return known->second;
        }
    }
    // The list's size is the next code, so at 65,536 entries codes 0 to 0xFFFF are all in use.
    if (entry.glyphs.size() > maxCodes) {
        return 0;  // two bytes are spent: draw nothing rather than a wrong glyph
    }
    auto code = static_cast<std::uint16_t>(entry.glyphs.size());
    // The three lists must grow together, or later codes would pair a glyph with another's text or
    // width.
    entry.glyphs.push_back(glyph);
    entry.texts.emplace_back(characters);
    entry.widths.push_back(width);
    if (first) {
        entry.firstCodes[glyph] = code;
    } else {
        entry.codes.emplace(entry.key, code);
    }
    return code;
}

// Being const, this cannot open a record: the face must already have a resource number, and the
// code must come from that face, as neither index is checked.
int FontSubsets::width(FontId face, std::uint16_t code) const
{
    const Used& entry = m_used[static_cast<std::size_t>(m_resources[static_cast<std::size_t>(face)]) - 1];
    return entry.widths[code];
}

// The fonts come out in the order of their resource numbers, so number n is at index n - 1. The
// first face that fails ends the whole build.
Result<std::vector<EmbeddedFont>> FontSubsets::build() const
{
    std::vector<EmbeddedFont> fonts;
    for (const Used& entry : m_used) {
        Result<EmbeddedFont> font = build(entry);
        if (!font) {
            return Error{font.message()};
        }
        fonts.push_back(std::move(font).value());
    }
    return fonts;
}

Result<EmbeddedFont> FontSubsets::build(const Used& used) const
{
    hb_face_t* face = m_chain.hbFace(used.face);
    std::string name(m_chain.postScriptName(used.face));
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (input == nullptr) {
        return Error{"cannot subset the font " + name + ": out of memory"};
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // The set merges repeats, so a glyph with several codes is stored once in the subset.
    for (std::uint32_t glyph : used.glyphs) {
        hb_set_add(glyphs, glyph);
    }
    // The text is shaped already: a PDF reader draws glyphs by number and
    // needs neither layout tables nor hinting.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    // The character map can go as well, since codes reach their glyphs through cidToGid.
    for (hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                         HB_TAG('c', 'm', 'a', 'p')}) {
        hb_set_add(dropped, tag);
    }
    hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(face, input);
    hb_subset_input_destroy(input);
    if (plan == nullptr) {
        return Error{"cannot subset the font " + name};
    }
    hb_face_t* subset = hb_subset_plan_execute_or_fail(plan);
    if (subset == nullptr) {
        hb_subset_plan_destroy(plan);
        return Error{"cannot subset the font " + name};
    }
    // The mapping belongs to the plan, so the plan is destroyed only after the loop that reads it.
    const hb_map_t* newGlyphs = hb_subset_plan_old_to_new_glyph_mapping(plan);

    EmbeddedFont font;
    font.baseFont = subsetTag(used.face, used.glyphs) + "+" + name;
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // Copied here because the data goes with the blob.
    font.fontFile.assign(data, length);
    hb_blob_destroy(blob);
    // Subsetting renumbers the glyphs, so each code gets its new number as two bytes, high byte
    // first: 300 is stored as 01 2C. A glyph missing from the mapping falls back to glyph 0, which
    // keeps later codes in their places.
    for (std::uint32_t glyph : used.glyphs) {
        hb_codepoint_t mapped = hb_map_get(newGlyphs, glyph);
        mapped = mapped == HB_MAP_VALUE_INVALID ? 0 : mapped;
        font.cidToGid.push_back(static_cast<char>(mapped >> 8));
        font.cidToGid.push_back(static_cast<char>(mapped & 0xFF));
    }
    hb_face_destroy(subset);
    hb_subset_plan_destroy(plan);

    // One run of widths from code 0 on: widths 600 and 250 give "0 [600 250]".
    font.widths = "0 [";
    for (std::size_t code = 0; code < used.widths.size(); ++code) {
        font.widths.append(code == 0 ? "" : " ");
        appendSigned(font.widths, used.widths[code]);
    }
    font.widths.append("]");
    font.toUnicode = toUnicodeCMap(used.texts);

    hb_font_t* hbFont = m_chain.font(used.face);
    // The chain's fonts are scaled to their units per em, so the metrics below arrive in font
    // units and need the same conversion as the bounding box.
    double scale = 1000.0 / m_chain.unitsPerEm(used.face);
    hb_position_t ascender = 0;
    hb_position_t descender = 0;
    hb_position_t capHeight = 0;
    hb_ot_metrics_get_position_with_fallback(hbFont, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
    hb_ot_metrics_get_position_with_fallback(hbFont, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
    hb_ot_metrics_get_position_with_fallback(hbFont, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight);
    font.ascent = static_cast<int>(std::lround(ascender * scale));
    font.descent = static_cast<int>(std::lround(descender * scale));
    font.capHeight = static_cast<int>(std::lround(capHeight * scale));
    readBoundingBox(face, scale, font.bbox);
    return font;
}

}  // namespace pricelist::pdf::text
