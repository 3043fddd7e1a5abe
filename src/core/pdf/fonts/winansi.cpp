#include "pdf/fonts/winansi.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "unicode/utf.h"

namespace pricelist::pdf {

namespace {

constexpr char unmappable = '?';

// Unicode code points of WinAnsiEncoding codes 0x80 to 0x9F; 0 where the code
// has no character.
constexpr std::array<char32_t, 32> highCodes = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char encode(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    auto found = std::find(highCodes.begin(), highCodes.end(), codePoint);
    if (found == highCodes.end()) {
        return unmappable;
    }
    return static_cast<char>(0x80 + (found - highCodes.begin()));
}

// Converts `utf8` to WinAnsiEncoding, each character it lacks and each
// malformed byte becoming "?"; `lost` tells whether a well-formed character
// would become "?", where the conversion ends, its result unfinished.
std::string_view convert(std::string_view utf8, std::string& buffer, bool& lost)
{
    auto firstHigh =
        std::find_if(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (firstHigh == utf8.end()) {
        return utf8;
    }
    std::size_t i = static_cast<std::size_t>(firstHigh - utf8.begin());
    buffer.assign(utf8.substr(0, i));
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            buffer.push_back(utf8[i++]);
            continue;
        }
        char32_t codePoint = 0;
        int length = unicode::decodeUtf8(utf8, i, codePoint);
        if (length == 0) {
            buffer.push_back(unmappable);
            ++i;
            continue;
        }
        const char encoded = encode(codePoint);
        if (encoded == unmappable) {
            lost = true;
            break;
        }
        buffer.push_back(encoded);
        i += static_cast<std::size_t>(length);
    }
    return buffer;
}

}  // namespace

std::optional<std::string_view> toWinAnsiLosslessly(std::string_view utf8, std::string& buffer)
{
    bool lost = false;
    std::string_view converted = convert(utf8, buffer, lost);
    if (lost) {
        return std::nullopt;
    }
    return converted;
}

}  // namespace pricelist::pdf
