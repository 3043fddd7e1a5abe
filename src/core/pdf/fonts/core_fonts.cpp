/*
 * Picks one of four Helvetica faces from a family and style letters, and gives the name and width
 * table that the PDF font object is written with. Nothing is loaded or stored: all answers come
 * from fixed tables.
 */
#include "pdf/fonts/core_fonts.h"

#include <algorithm>
#include <cctype>

namespace pricelist::pdf {

namespace {

// Texts of different length compare unequal. The casts matter, as std::tolower is undefined for
// negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<CoreFont> findCoreFont(std::string_view family, std::string_view style)
{
    if (!equalsIgnoringCase(family, "Arial") && !equalsIgnoringCase(family, "Helvetica")) {
        return std::nullopt;
    }
    bool bold = false;
    bool italic = false;
    // Letters may repeat: "bib" is the same as "BI".
    for (char letter : style) {
        switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'B':
            bold = true;
            break;
        case 'I':
            italic = true;
            break;
        default:
            return std::nullopt;
        }
    }
    if (bold) {
        return italic ? CoreFont::HelveticaBoldOblique : CoreFont::HelveticaBold;
    }
    return italic ? CoreFont::HelveticaOblique : CoreFont::Helvetica;
}

std::string_view baseFontName(CoreFont font)
{
    switch (font) {
    case CoreFont::Helvetica:
        return "Helvetica";
    case CoreFont::HelveticaBold:
        return "Helvetica-Bold";
    case CoreFont::HelveticaOblique:
        return "Helvetica-Oblique";
    case CoreFont::HelveticaBoldOblique:
        return "Helvetica-BoldOblique";
    }
    // Reached only by a value outside the enumeration.
    return "Helvetica";
}

const FontWidths& fontWidths(CoreFont font)
{
    bool bold = font == CoreFont::HelveticaBold || font == CoreFont::HelveticaBoldOblique;
    return bold ? helveticaBoldWidths : helveticaWidths;
}

}  // namespace pricelist::pdf
