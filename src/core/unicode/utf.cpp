/*
 * Converts between code points and UTF-8 or UTF-16 by bit arithmetic. decodeUtf8 and isUtf8 handle
 * ASCII bytes themselves and leave the rest to decodeSequence, which alone decides whether a
 * longer sequence is well formed. The appending functions encode the value they get without
 * checking it, so utf8FromUtf16 joins surrogate pairs and replaces lone halves before it calls
 * appendUtf8.
 */
#include "unicode/utf.h"

namespace pricelist::unicode {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the multi-byte sequence starting at `text[i]`, as decodeUtf8.
int decodeSequence(std::string_view text, std::size_t i, char32_t& codePoint)
{
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and 0xF5 upwards would pass
    // U+10FFFF, so neither is accepted as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        // After 0xE0 a second byte below 0xA0 would be an overlong form of a code point under
        // U+0800; after 0xED one above 0x9F would give a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
        // would pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to text[i + length - 1].
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        bool inRange = k == 1 ? (next >= low && next <= high) : isContinuation(next);
        if (!inRange) {
            return 0;
        }
        // Six bits per byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC. A later bad byte returns 0
        // with a partial value left in codePoint.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    return static_cast<int>(length);
}

}  // namespace

// `i` must lie inside the text, as the first byte is read unchecked.
int decodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint)
{
    if (static_cast<unsigned char>(text[i]) < 0x80) {
        codePoint = static_cast<unsigned char>(text[i]);
        return 1;
    }
    return decodeSequence(text, i, codePoint);
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendUtf8(std::string& out, std::u32string_view codePoints)
{
    for (char32_t c : codePoints) {
        appendUtf8(out, c);
    }
}

void appendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // U+1F600 gives the offset 0xF600, whose upper ten bits 0x3D make 0xD83D and lower ten bits
    // 0x200 make 0xDE00.
    const char32_t offset = c - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

bool isUtf8(std::string_view text)
{
    char32_t codePoint = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = decodeSequence(text, i, codePoint);
        if (length == 0) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string utf8FromUtf16(std::string_view bytes, bool bigEndian)
{
    constexpr char32_t replacement = 0xFFFD;
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[2 * k]);
        const auto second = static_cast<unsigned char>(bytes[2 * k + 1]);
        return bigEndian ? char32_t{first} << 8 | second : char32_t{second} << 8 | first;
    };
    auto isHigh = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto isLow = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    std::string out;
    // Each unit gives at most three bytes of UTF-8; a pair gives four.
    out.reserve(units * 3 / 2);
    for (std::size_t k = 0; k < units; ++k) {
        const char32_t u = unit(k);
        // The bound is tested before unit(k + 1) is read, so a high surrogate in the last unit
        // counts as unpaired.
        if (isHigh(u) && k + 1 < units && isLow(unit(k + 1))) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
            // The low half is already used; read again, it would add a replacement character.
            ++k;
        } else {
            appendUtf8(out, isHigh(u) || isLow(u) ? replacement : u);
        }
    }
    if (bytes.size() % 2 != 0) {
        appendUtf8(out, replacement);
    }
    return out;
}

}  // namespace pricelist::unicode
