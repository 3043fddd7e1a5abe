#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pricelist::pdf {

// Converts UTF-8 text to the one-byte WinAnsiEncoding (Windows-1252) that the
// core fonts are drawn in, so "Café" or "€" print as typed. A character the
// encoding lacks becomes "?", and so does each byte that is not part of a
// well-formed UTF-8 sequence. Plain ASCII comes back unchanged without
// copying; otherwise the result is built in `buffer` and points into it.
std::string_view toWinAnsi(std::string_view utf8, std::string& buffer);

// The same conversion when it loses no character of the text, in one pass;
// nothing where a well-formed character is not in the encoding. A malformed
// byte does not count, as it prints "?" whichever way the text is drawn.
std::optional<std::string_view> toWinAnsiLosslessly(std::string_view utf8, std::string& buffer);

}  // namespace pricelist::pdf
