/*
 * Breaks a paragraph greedily in one pass: advances add up unit by unit until one crosses the
 * limit, then a line is closed and measuring restarts from zero at the next line's first unit.
 */
#include "pdf/page/line_breaks.h"

namespace pricelist::pdf {

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

}  // namespace

std::vector<LineSpan> breakIntoLines(const BreakUnits& units, double limit)
{
    const std::size_t size = units.advances.size();
    auto nextClusterStart = [&](std::size_t i) {
        do {
            ++i;
        } while (!units.clusterStarts[i]);
        return i;
    };
    std::vector<LineSpan> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    std::size_t lastSpace = none;
    double lineWidth = 0;
    bool broken = false;
    while (i < size) {
        if (units.spaces[i]) {
            lastSpace = i;
        }
        lineWidth += units.advances[i];
        if (lineWidth <= limit) {
            ++i;
            continue;
        }
        if (lastSpace == none) {
            // Inside a word, between clusters.
            while (i > start && !units.clusterStarts[i]) {
                --i;
            }
            // The overflowing cluster is the line's first, so it is taken whole; otherwise the
            // line would be empty and the loop would never advance.
            i = i == start ? nextClusterStart(i) : i;
            lines.push_back({start, i});
            start = i;
        } else {
            lines.push_back({start, lastSpace});
            start = lastSpace + 1;
            i = start;
        }
        lineWidth = 0;
        lastSpace = none;
        broken = true;
    }
    // A break at a trailing space leaves start at size, and no empty line follows it.
    if (start < size || !broken) {
        lines.push_back({start, size});
    }
    return lines;
}

}  // namespace pricelist::pdf
