#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pricelist::pdf {

// Converts UTF-8 text to the one-byte WinAnsiEncoding (Windows-1252) that the
// core fonts are drawn in, so "Café" or "€" print as typed, in one pass;
// nothing where a well-formed character is not in the encoding. Each byte
// that is not part of a well-formed UTF-8 sequence becomes "?": it does not
// count as lost, as it prints "?" whichever way the text is drawn. Plain
// ASCII comes back unchanged without copying; otherwise the result is built
// in `buffer` and points into it.
std::optional<std::string_view> toWinAnsiLosslessly(std::string_view utf8, std::string& buffer);

}  // namespace pricelist::pdf
