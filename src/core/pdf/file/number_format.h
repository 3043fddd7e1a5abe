#pragma once

#include <string_view>

namespace pricelist::pdf {

// Writes `value` in fixed-point notation with `decimals` digits after the
// point (0 to 6), as PDF operands are written: never in the user's locale,
// never in exponent form, and without a sign when it rounds to zero.
// Values beyond what a page can hold are clamped, and NaN is written as 0.
// `out` has room for maxFixedLength bytes; returns the end of what was written.
inline constexpr int maxFixedLength = 24;
char* writeFixed(char* out, double value, int decimals);

// A value in hundredths, rounded as writeFixed rounds it to two decimals,
// and hundredths written as writeFixed writes two decimals: a difference of
// such values adds back up exactly to what writeFixed writes.
long long toHundredths(double value);
char* writeHundredths(char* out, long long hundredths);

// Writes a non-negative integer in decimal, left-padded with zeros to `width`.
inline constexpr int maxIntegerLength = 24;
char* writeInteger(char* out, unsigned long long value, int width = 0);

// The same, appended to a std::string or a ByteBuffer.
template <class Buffer> void appendFixed(Buffer& out, double value, int decimals)
{
    char text[maxFixedLength];
    out.append(std::string_view(text, static_cast<std::size_t>(writeFixed(text, value, decimals) - text)));
}

template <class Buffer> void appendInteger(Buffer& out, unsigned long long value, int width = 0)
{
    char text[maxIntegerLength];
    out.append(std::string_view(text, static_cast<std::size_t>(writeInteger(text, value, width) - text)));
}

}  // namespace pricelist::pdf
