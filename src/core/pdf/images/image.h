#pragma once

#include <memory>
#include <string>
#include <vector>

#include "status.h"

namespace pricelist::pdf {

// A decoded-enough image, ready to be embedded as an image XObject: the
// readers fill it from a JPEG, PNG or GIF file, the writer serialises it.
struct PdfImage {
    int width = 0;
    int height = 0;
    std::string colorSpace;  // "DeviceGray", "DeviceRGB", "DeviceCMYK" or "Indexed"
    std::string palette;     // for "Indexed": RGB triplets, 3 bytes per entry
    int bitsPerComponent = 8;
    std::string filter;       // "DCTDecode" or "FlateDecode"
    std::string decodeParms;  // dictionary body, e.g. "/Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns
                              // 30"; empty for none
    std::string decode;  // array body for /Decode, e.g. "1 0 1 0 1 0 1 0" for a CMYK JPEG; empty for none
    std::vector<int> colorKeyMask;       // /Mask range pairs from a tRNS chunk or a GIF's transparent index
    std::unique_ptr<PdfImage> softMask;  // alpha channel as a DeviceGray image, or null
    std::string data;                    // the stream's bytes, already in `filter`'s encoding
};

// Reads the image at `path`, its type taken from the text after the last "."
// (jpg, jpeg, png, gif; case does not matter). Errors in the writer's words:
// "open <path>: <reason>", "image file has no extension and no type was
// specified: <path>", "unsupported image type: <ext>", and each reader's own.
Result<PdfImage> readImageFile(const std::string& path);

}  // namespace pricelist::pdf
