/*
 * Divides the characters of one cluster among its glyphs. shareCluster checks that the first glyph
 * holds the whole text, resets the caller's share and hands it to one of three helpers, which rely
 * on both. Every character ends up either in a glyph's part or in the carried range, none twice.
 */
#include "pdf/text/cluster_share.h"

#include <algorithm>

#include "expect.h"

namespace pricelist::pdf::text {

namespace {

void keepAsShaped(std::span<const Glyph> cluster, ClusterShare& share)
{
    for (const Glyph& glyph : cluster) {
        share.glyphs.push_back({glyph.textStart, glyph.textLength});
    }
}

void shareRightToLeft(std::span<const Glyph> cluster, ClusterShare& share)
{
    // Among equal widths the first glyph wins: advances 0, 600, 0 give reachingEnd 1.
    auto widest = std::max_element(cluster.begin(), cluster.end(),
                                   [](const Glyph& a, const Glyph& b) { return a.advance < b.advance; });
    share.reachingEnd = static_cast<std::size_t>(widest - cluster.begin());
    share.glyphs.assign(cluster.size(), {cluster.front().textStart, 0});
    share.glyphs[share.reachingEnd].textLength = cluster.front().textLength;
}

void shareLeftToRight(std::span<const Glyph> cluster, bool carriers, ClusterShare& share)
{
    std::uint32_t start = cluster.front().textStart;
    std::uint32_t characters = cluster.front().textLength;
    auto glyphs = static_cast<std::uint32_t>(cluster.size());
    // At least 1, since shareCluster rules out an empty cluster or text; reachingEnd below would
    // wrap otherwise. Three glyphs for two characters from 10 get {10, 1}, {11, 1} and {12, 0},
    // with reachingEnd 1.
    std::uint32_t carrying = std::min(glyphs, characters);
    for (std::uint32_t i = 0; i < glyphs; ++i) {
        share.glyphs.push_back({start + std::min(i, carrying), i < carrying ? 1U : 0U});
    }
    share.reachingEnd = carrying - 1;
    if (characters <= glyphs) {
        return;
    }
    // One glyph for three characters from 5 keeps the one at 5 and leaves start 6, length 2.
    if (carriers) {
        share.carriedStart = start + glyphs;
        share.carriedLength = characters - glyphs;
    } else {
        // Without a carrier the last glyph takes the rest: better a reader
        // that garbles it than one that finds nothing.
        share.glyphs.back().textLength += characters - glyphs;
    }
}

}  // namespace

void shareCluster(std::span<const Glyph> cluster, bool rightToLeft, bool carriers, ClusterShare& share)
{
    PRICELIST_EXPECT(!cluster.empty() && cluster.front().textLength > 0 &&
                         std::all_of(cluster.begin() + 1, cluster.end(),
                                     [](const Glyph& glyph) { return glyph.textLength == 0; }),
                     "a cluster's first glyph drawn carries all its characters, the others none");
    share.glyphs.clear();
    share.reachingEnd = ClusterShare::none;
    share.carriedStart = 0;
    share.carriedLength = 0;
    // A lone left-to-right glyph with several characters is not kept whole, as its surplus may go
    // to carriers.
    bool asShaped = cluster.size() == 1 && (cluster.front().textLength == 1 || rightToLeft);
    if (asShaped) {
        keepAsShaped(cluster, share);
    } else if (rightToLeft) {
        shareRightToLeft(cluster, share);
    } else {
        shareLeftToRight(cluster, carriers, share);
    }
}

std::size_t firstClusterSize(std::span<const Glyph> glyphs)
{
    if (glyphs.empty()) {
        return 0;
    }
    // Clusters 4, 4, 7 give 2.
    auto end = std::find_if(glyphs.begin() + 1, glyphs.end(),
                            [&](const Glyph& glyph) { return glyph.cluster != glyphs.front().cluster; });
    return static_cast<std::size_t>(end - glyphs.begin());
}

}  // namespace pricelist::pdf::text
