#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "status.h"

namespace pricelist::pdf {

// A logo is a small picture printed 30 mm wide: a file larger than this is
// refused before anything of it is read, so that no file can fill memory.
inline constexpr std::uint64_t maxLogoFileBytes = std::uint64_t{32} << 20;

// Why a logo file is refused, in the program's own words.
inline constexpr std::string_view notARegularFile = "not a regular file";
inline constexpr std::string_view largerThanALogo = "larger than 32 MiB, too large for a logo";

// Opens `path` (UTF-8) for reading without waiting on it, so that a FIFO or
// a device cannot block the program, and reads it whole. Only a regular file
// of at most maxLogoFileBytes is read. Failures read "open <path>: <reason>"
// or "read <path>: <reason>".
Result<std::string> readLogoFile(const std::string& path);

// The same checks without reading: for a logo that is only picked now and
// read when a price list is made.
Status checkLogoFile(const std::string& path);

}  // namespace pricelist::pdf
