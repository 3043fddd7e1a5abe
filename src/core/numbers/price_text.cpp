#include "numbers/price_text.h"

#include <cmath>

#include "numbers/parse_float.h"
#include "unicode/utf.h"

namespace pricelist {

namespace {

// The white space the item dialogs' entries drop around a price: what Qt
// counts as a space (the ASCII controls tab to carriage return, NEL, and
// Unicode's space separators), so that a price reads the same typed,
// pasted or imported.
bool isSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isSpaceAt(std::string_view text, std::size_t at, std::size_t& length)
{
    char32_t c = 0;
    length = static_cast<std::size_t>(unicode::decodeUtf8(text, at, c));
    // A byte that starts no character is no space: it stays, and the number
    // reading refuses it.
    return length > 0 && isSpace(c);
}

// The text without the spaces around it, looking at its ends alone.
std::string_view trimmed(std::string_view text)
{
    std::size_t start = 0;
    std::size_t length = 0;
    while (start < text.size() && isSpaceAt(text, start, length)) {
        start += length;
    }
    std::size_t end = text.size();
    while (end > start) {
        // Back to where the last character starts: at most three continuation bytes.
        std::size_t begin = end - 1;
        while (begin > start && end - begin < 4 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) {
            --begin;
        }
        if (!isSpaceAt(text, begin, length) || begin + length != end) {
            break;
        }
        end = begin;
    }
    return text.substr(start, end - start);
}

}  // namespace

std::optional<double> readPrice(std::string_view text)
{
    const std::optional<double> value = parseNumber(trimmed(text));
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pricelist
