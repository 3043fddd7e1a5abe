#pragma once

#include <string>

namespace pricelist::pdf {

// Appends `value` in fixed-point notation with `decimals` digits after the
// point (0 to 6), as PDF operands are written: never in the user's locale,
// never in exponent form, and without a sign when it rounds to zero.
// Values beyond what a page can hold are clamped, and NaN is written as 0.
void appendFixed(std::string& out, double value, int decimals);

// The same, written at `out`, which has room for maxFixedLength bytes;
// returns the end of what was written.
inline constexpr int maxFixedLength = 24;
char* writeFixed(char* out, double value, int decimals);

// Appends a non-negative integer in decimal.
void appendInteger(std::string& out, unsigned long long value);

// Appends a non-negative integer in decimal, left-padded with zeros to `width`.
void appendPadded(std::string& out, unsigned long long value, int width);

}  // namespace pricelist::pdf
