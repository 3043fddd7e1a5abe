#pragma once

#include <algorithm>
#include <compare>
#include <vector>

namespace pricelist::pdf {

// The resources one page's content names, by kind, each number once and in
// order: core font /F2 is 2 in `fonts`, embedded font /U1 is 1 in
// `embeddedFonts`, image /I1 and form /X3 likewise. A page lists only these,
// so that a reader sees no image, and no transparency a soft mask brings
// with it, on a page that does not draw it: Ghostscript prints every page
// whose resources hold a soft mask as a picture.
struct PageResources {
    std::vector<int> fonts;
    std::vector<int> embeddedFonts;
    std::vector<int> images;
    std::vector<int> forms;

    static void add(std::vector<int>& kind, int number)
    {
        auto at = std::lower_bound(kind.begin(), kind.end(), number);
        if (at == kind.end() || *at != number) {
            kind.insert(at, number);
        }
    }

    void clear()
    {
        fonts.clear();
        embeddedFonts.clear();
        images.clear();
        forms.clear();
    }

    auto operator<=>(const PageResources&) const = default;
    bool operator==(const PageResources&) const = default;
};

}  // namespace pricelist::pdf
