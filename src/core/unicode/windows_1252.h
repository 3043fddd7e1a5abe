#pragma once

#include <array>
#include <string>
#include <string_view>

// The one home of Windows-1252, the PDF core fonts' WinAnsiEncoding and the
// encoding of files that older spreadsheets write.
namespace pricelist::unicode {

// Unicode code points of the codes 0x80 to 0x9F; 0 where the code has no
// character. The codes below and above are the code points themselves.
inline constexpr std::array<char32_t, 32> windows1252HighCodes = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Converts Windows-1252 text to UTF-8. The five codes without a character
// become the control characters of the same number, as Windows reads them.
std::string utf8FromWindows1252(std::string_view text);

}  // namespace pricelist::unicode
