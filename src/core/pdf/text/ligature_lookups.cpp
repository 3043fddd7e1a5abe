/*
 * Walks a face's GSUB table from the lookup list to one lookup, its subtables, their ligature sets
 * and ligatures, gathering the glyphs after each ligature's first. Each reader gives up with false
 * at the first part it cannot read or does not expect. The glyphs pass through a vector, so the
 * caller's set is touched only once the whole walk has succeeded.
 */
#include "pdf/text/ligature_lookups.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <hb.h>

#include "pdf/text/font_table.h"

namespace pricelist::pdf::text {

namespace {

constexpr unsigned ligatureType = 4;
constexpr unsigned extensionType = 7;

// One LigatureSubstFormat1 subtable: ligature sets, their ligatures, and
// each ligature's glyph, component count and the components after the first.
bool readLigatureSubtable(const FontTable& table, std::size_t subtable,
                          std::vector<std::uint32_t>& components)
{
    std::uint32_t format = 0;
    std::vector<std::size_t> sets;
    // Set offsets count from the subtable's start; the coverage offset at +2, which leads to the
    // first glyphs, is skipped.
    if (!table.u16(subtable, format) || format != 1 || !table.offsets(subtable + 4, subtable, sets)) {
        return false;
    }
    std::vector<std::size_t> ligatures;
    for (std::size_t set : sets) {
        if (!table.offsets(set, set, ligatures)) {
            return false;
        }
        for (std::size_t ligature : ligatures) {
            std::uint32_t count = 0;
            // A ligature of one glyph would set off on its first glyph alone, with no component to
            // tell of it, so the whole lookup is refused.
            if (!table.u16(ligature + 2, count) || count < 2) {
                return false;
            }
            // The count includes the first glyph, which is not stored here: a count of 3 reads two
            // glyphs, at +4 and +6.
            for (std::uint32_t i = 1; i < count; ++i) {
                std::uint32_t glyph = 0;
                if (!table.u16(ligature + 2 + 2 * std::size_t{i}, glyph)) {
                    return false;
                }
                components.push_back(glyph);
            }
        }
    }
    return true;
}

bool readLigatureLookup(const FontTable& table, unsigned lookupIndex, std::vector<std::uint32_t>& components)
{
    std::uint32_t lookupListOffset = 0;
    std::vector<std::size_t> lookups;
    if (!table.u16(8, lookupListOffset) || !table.offsets(lookupListOffset, lookupListOffset, lookups) ||
        lookupIndex >= lookups.size()) {
        return false;
    }
    std::size_t lookup = lookups[lookupIndex];
    std::uint32_t type = 0;
    std::vector<std::size_t> subtables;
    if (!table.u16(lookup, type) || !table.offsets(lookup + 4, lookup, subtables)) {
        return false;
    }
    for (std::size_t subtable : subtables) {
        // An extension subtable holds the real type at +2 and, at +4, a 32-bit offset from its own
        // start.
        if (type == extensionType) {
            std::uint32_t extendedType = 0;
            std::uint32_t offset = 0;
            if (!table.u16(subtable + 2, extendedType) || extendedType != ligatureType ||
                !table.u32(subtable + 4, offset)) {
                return false;
            }
            subtable += offset;
        } else if (type != ligatureType) {
            return false;
        }
        if (!readLigatureSubtable(table, subtable, components)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool collectLigatureComponents(hb_face_t* face, unsigned lookupIndex, hb_set_t* components)
{
    std::vector<std::uint32_t> found;
    if (!readLigatureLookup(FontTable(face, HB_TAG('G', 'S', 'U', 'B')), lookupIndex, found)) {
        return false;
    }
    for (std::uint32_t glyph : found) {
        hb_set_add(components, glyph);
    }
    return true;
}

}  // namespace pricelist::pdf::text
