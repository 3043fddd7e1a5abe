#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one home of UTF-8 and UTF-16 encoding and decoding.
namespace pricelist::unicode {

// Decodes the well-formed UTF-8 sequence starting at `text[i]` into
// `codePoint` and returns its length, or 0 where none starts there
// (overlong forms, surrogates and code points above U+10FFFF included).
int decodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint);

// Appends one code point, or each of `codePoints`, as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);
void appendUtf8(std::string& out, std::u32string_view codePoints);

// Appends one code point as UTF-16: a surrogate pair above U+FFFF.
void appendUtf16(std::u16string& out, char32_t codePoint);

// Whether the whole text is well-formed UTF-8.
bool isUtf8(std::string_view text);

// Converts UTF-16 bytes, little- or big-endian, to UTF-8. An unpaired
// surrogate, or an odd byte at the end, becomes U+FFFD.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian);

}  // namespace pricelist::unicode
