#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pdf/text/shaper.h"

namespace pricelist::pdf::text {

// How a cluster's characters go onto its glyphs, so that the engines that
// read only the glyphs' ToUnicode entries (MuPDF, Ghostscript, pdf.js) copy
// the word as typed, in drawing order, one glyph after the other.
//
// Left to right: one character per glyph, the characters in typed order
// onto the glyphs in drawing order ("दि" drawn as [ि, द] maps them to "द"
// and "ि"). Characters left over (a conjunct drawn as one glyph) go on
// carriers: a glyph with no ink and no width each, drawn after the
// cluster. Glyphs left over (the second part of Tamil "பொ") carry nothing,
// so they are drawn as outlines. Ghostscript garbles an entry of several
// characters, and every engine puts something into the word for a glyph
// drawn as text that maps to nothing.
//
// Right to left, a cluster of several glyphs (a letter and its marks) keeps
// its whole text on its widest glyph, the marks drawn as outlines: readers
// reverse the line and with it each glyph's entry, which is written
// backwards for that, and a mark of its own would split the word.
//
// Where the shares fit the cluster as shaped (one glyph, one character; or
// one glyph in a right-to-left run), the glyph keeps what the shaper gave it.
struct ClusterShare {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // The characters a glyph carries, as positions in the shaped text; a
    // glyph carrying none is drawn as its outline.
    struct Part {
        std::uint32_t textStart = 0;
        std::uint32_t textLength = 0;
    };
    std::vector<Part> glyphs;  // by glyph, in drawing order
    // The glyph whose width reaches to the end of the cluster, so that no
    // reader sees a gap where outlines follow it, or `none`.
    std::size_t reachingEnd = none;
    // The characters left over, one carrier each.
    std::uint32_t carriedStart = 0;
    std::uint32_t carriedLength = 0;
};

// Shares out the characters of `cluster`: glyphs of one cluster as the
// shaper gave them, the first carrying the cluster's text. `carriers` says
// whether the face has a glyph to carry characters with.
void shareCluster(std::span<const Glyph> cluster, bool rightToLeft, bool carriers, ClusterShare& share);

// The number of glyphs at the start of `glyphs` that belong to its first
// cluster.
std::size_t firstClusterSize(std::span<const Glyph> glyphs);

}  // namespace pricelist::pdf::text
