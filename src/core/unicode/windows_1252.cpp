/*
 * Turns each byte into a code point, through windows1252HighCodes where that has an entry and
 * unchanged otherwise, and appends it as UTF-8: 0x80 becomes U+20AC, 0x81 stays U+0081.
 */
#include "unicode/windows_1252.h"

#include "unicode/utf.h"

namespace pricelist::unicode {

std::string utf8FromWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        const bool high = code >= 0x80 && code <= 0x9F && windows1252HighCodes[code - 0x80u] != 0;
        appendUtf8(out, high ? windows1252HighCodes[code - 0x80u] : char32_t{code});
    }
    return out;
}

}  // namespace pricelist::unicode
