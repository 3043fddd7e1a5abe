#pragma once

#include <optional>
#include <string_view>

#include "pdf/fonts/font_widths.h"

namespace pricelist::pdf {

// The standard PDF fonts this writer draws with; none is embedded.
enum class CoreFont { Helvetica, HelveticaBold, HelveticaOblique, HelveticaBoldOblique };

// The core font for a family and its style letters ("", "B", "I", "BI" in any
// order and case). "Arial" is taken as Helvetica, as PDF readers do for the
// core fonts. Unknown families or style letters give nothing.
std::optional<CoreFont> findCoreFont(std::string_view family, std::string_view style);

// The font's /BaseFont name, e.g. "Helvetica-Bold".
std::string_view baseFontName(CoreFont font);

// Widths by WinAnsiEncoding code; the oblique faces share their upright widths.
const FontWidths& fontWidths(CoreFont font);

}  // namespace pricelist::pdf
