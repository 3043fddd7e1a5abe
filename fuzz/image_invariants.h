/*
 * Turns an image reader into a fuzz target. fuzzReader hands the raw bytes to the reader; an
 * accepted image goes through checkImage, which inflates Flate streams with inflatedSize to
 * compare their length with the pixel count. A rejected input passes as long as its error carries
 * a message. Every check ends in require, which aborts on the first broken rule, so later checks
 * can build on earlier ones.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pdf/images/image.h"
#include "pdf/images/image_size.h"
#include "pdf/images/zlib_stream.h"

namespace pricelist::pdf::fuzzing {

// Aborts, which libFuzzer reports as a crash, when a reader accepted input
// but produced something the PDF writer cannot embed correctly.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "image invariant broken: %s\n", what);
        std::abort();
    }
}

inline std::uint64_t inflatedSize(std::string_view data)
{
    std::uint64_t size = 0;
    Status status = inflateStream(
        data,
        [&](std::string_view piece) {
            size += piece.size();
            return Status::success();
        },
        "incomplete");
    require(status.ok(), "Flate data is a complete zlib stream");
    return size;
}

inline void checkImage(const PdfImage& image)
{
    require(image.width > 0 && image.height > 0, "positive size");
    // Widened before multiplying, as 65536 x 65536 would overflow 32 bits; the check above rules
    // out negative sides, which would convert to huge values.
    const std::uint64_t pixels = std::uint64_t(image.width) * std::uint64_t(image.height);
    require(pixels <= maxImagePixels, "size within the limit");
    require(!image.data.empty(), "image data present");
    require(image.filter == "DCTDecode" || image.filter == "FlateDecode", "known filter");
    require(image.colorKeyMask.size() % 2 == 0, "colour-key ranges come in pairs");
    if (image.colorSpace == "Indexed") {
        require(!image.palette.empty() && image.palette.size() % 3 == 0 && image.palette.size() <= 768,
                "palette of 1 to 256 RGB entries");
        require(image.colorKeyMask.size() <= 2, "an indexed image has one colour-key range");
        for (int bound : image.colorKeyMask) {
            // Bounds are entry numbers, not byte offsets: a 12-byte palette has 4 entries, so 3 is
            // the highest.
            require(bound >= 0 && std::size_t(bound) < image.palette.size() / 3,
                    "colour key within the palette");
        }
    } else {
        require(image.palette.empty(), "palette only for indexed images");
    }
    // With decodeParms set, the inflated length is not compared. Otherwise a 10 x 4 image must
    // inflate to 120 bytes in DeviceRGB and 40 in other colour spaces.
    if (image.filter == "FlateDecode" && image.decodeParms.empty()) {
        // Data compressed afresh: exactly one byte per component.
        int components = image.colorSpace == "DeviceRGB" ? 3 : 1;
        require(image.bitsPerComponent == 8, "fresh data has 8 bits per component");
        require(inflatedSize(image.data) == pixels * components, "fresh data holds every pixel");
    }
    if (image.softMask) {
        const PdfImage& mask = *image.softMask;
        require(mask.width == image.width && mask.height == image.height, "soft mask of the image's size");
        require(mask.colorSpace == "DeviceGray" && mask.bitsPerComponent == 8, "soft mask in 8-bit grey");
        require(mask.softMask == nullptr && mask.colorKeyMask.empty(), "soft mask without a mask of its own");
        require(inflatedSize(mask.data) == pixels, "soft mask holds every pixel");
    }
}

// One fuzz input: the reader must fail with a message or yield an image that
// meets the invariants.
template <class Reader> int fuzzReader(Reader reader, const std::uint8_t* data, std::size_t size)
{
    auto image = reader(std::string_view(reinterpret_cast<const char*>(data), size));
    if (image.ok()) {
        checkImage(*image);
    } else {
        require(!image.message().empty(), "an error has a message");
    }
    // Rejected input returns 0 too, so libFuzzer may still keep it in the corpus.
    return 0;
}

}  // namespace pricelist::pdf::fuzzing
