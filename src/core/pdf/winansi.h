#pragma once

#include <string>
#include <string_view>

namespace pricelist::pdf {

// Converts UTF-8 text to the one-byte WinAnsiEncoding (Windows-1252) that the
// core fonts are drawn in, so "Café" or "€" print as typed. A character the
// encoding lacks becomes "?", and so does each byte that is not part of a
// well-formed UTF-8 sequence. Plain ASCII comes back unchanged without
// copying; otherwise the result is built in `buffer` and points into it.
std::string_view toWinAnsi(std::string_view utf8, std::string& buffer);

// True when toWinAnsi loses no character of the text: every well-formed
// character is in the encoding. A malformed byte does not count, as it
// prints "?" whichever way the text is drawn.
bool isWinAnsi(std::string_view utf8);

// Decodes the well-formed UTF-8 sequence starting at `text[i]` into
// `codePoint` and returns its length, or 0 where none starts there
// (overlong forms, surrogates and code points above U+10FFFF included).
int decodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint);

}  // namespace pricelist::pdf
