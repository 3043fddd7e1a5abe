#include "pdf/fonts/winansi.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "unicode/utf.h"
#include "unicode/windows_1252.h"

namespace pricelist::pdf {

namespace {

constexpr char unmappable = '?';

using unicode::windows1252HighCodes;

char encode(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    auto found = std::find(windows1252HighCodes.begin(), windows1252HighCodes.end(), codePoint);
    if (found == windows1252HighCodes.end()) {
        return unmappable;
    }
    return static_cast<char>(0x80 + (found - windows1252HighCodes.begin()));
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
