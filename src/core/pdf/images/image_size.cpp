#include "pdf/images/image_size.h"

#include <string>

namespace pricelist::pdf {

std::optional<Error> checkImageSize(std::uint64_t width, std::uint64_t height, std::string_view format)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width == 0 || height == 0) {
        return Error{"invalid image size in " + std::string(format) + " buffer: " + size};
    }
    // Both factors are below 2^32 for every format, so the product cannot wrap.
    if (width > maxImagePixels || height > maxImagePixels || width * height > maxImagePixels) {
        return Error{"image too large in " + std::string(format) + " buffer: " + size};
    }
    return std::nullopt;
}

}  // namespace pricelist::pdf
