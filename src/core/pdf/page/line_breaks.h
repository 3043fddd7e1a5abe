#pragma once

#include <cstddef>
#include <vector>

namespace pricelist::pdf {

// A paragraph as the line breaker sees it, unit by unit (bytes of core-font
// text, characters of shaped text).
struct BreakUnits {
    // What each unit adds to a line's width; a cluster's whole advance
    // stands on its first unit, the others add nothing.
    std::vector<double> advances;
    // Whether a cluster starts at each unit, and true once more past the last.
    std::vector<bool> clusterStarts;
    std::vector<bool> spaces;
};

// One line: the units [start, end).
struct LineSpan {
    std::size_t start;
    std::size_t end;
};

// Breaks a paragraph into lines at most `limit` wide: at the last space that
// fits, which belongs to neither line, else between the clusters of a word
// too long for the line; a cluster wider than the line has a line of its
// own. An empty paragraph is one empty line.
std::vector<LineSpan> breakIntoLines(const BreakUnits& units, double limit);

}  // namespace pricelist::pdf
