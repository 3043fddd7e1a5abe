#pragma once

#include <array>
#include <cstdint>

namespace pricelist::pdf {

// Advance widths of one core font, indexed by WinAnsiEncoding code, in
// thousandths of the font size.
using FontWidths = std::array<std::uint16_t, 256>;

// Helvetica-Oblique shares Helvetica's widths.
extern const FontWidths helveticaWidths;
extern const FontWidths helveticaBoldWidths;

}  // namespace pricelist::pdf
