#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "status.h"

namespace pricelist::pdf {

// The largest picture a reader accepts. A logo of more than 67 million pixels
// is no logo; refusing it up front keeps a hostile header from making a reader
// allocate or inflate gigabytes.
inline constexpr std::uint64_t maxImagePixels = std::uint64_t{1} << 26;

// An error for a zero or oversized width or height, in the words of `format`'s
// other messages ("... in PNG buffer: 0x16"); nothing when the size is fine.
std::optional<Error> checkImageSize(std::uint64_t width, std::uint64_t height, std::string_view format);

}  // namespace pricelist::pdf
