#pragma once

#include <optional>
#include <string_view>

namespace pricelist {

// Converts a price text to the nearest double, whatever the C locale says.
// The whole text must be one number (decimal, exponent, hexadecimal with a
// binary exponent, single underscores between digits, Inf/Infinity/NaN in
// any case); anything else gives 0.
double parseFloat(std::string_view text);

// The same reading as parseFloat, but nothing where the text is no number,
// so that a caller can tell a typed "0" from text that only reads as 0.
std::optional<double> parseNumber(std::string_view text);

}  // namespace pricelist
