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

std::string_view trimmed(std::string_view text)
{
    std::size_t start = text.size();
    std::size_t end = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const int length = unicode::decodeUtf8(text, i, c);
        const std::size_t next = i + (length > 0 ? static_cast<std::size_t>(length) : 1);
        // A byte that starts no character is no space: it stays, and the
        // number reading refuses it.
        if (length == 0 || !isSpace(c)) {
            start = start == text.size() ? i : start;
            end = next;
        }
        i = next;
    }
    return start < end ? text.substr(start, end - start) : std::string_view();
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
