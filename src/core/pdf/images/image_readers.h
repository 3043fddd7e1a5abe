#pragma once

#include <string_view>

#include "pdf/images/image.h"

namespace pricelist::pdf {

// The three logo readers work on the file's bytes, so that they can be fed
// from memory (tests, fuzzing) as well as by readImageFile. Each fails with
// its decoder's own message and never trusts a size it read from the data.

// A JPEG is embedded unchanged; it is decoded once, into a scratch line, only
// to make sure that the whole picture can be read.
Result<PdfImage> readJpeg(std::string_view bytes);

// A PNG keeps its filtered image data unless an alpha channel has to be split
// off into a soft mask.
Result<PdfImage> readPng(std::string_view bytes);

// A GIF's first frame, as an indexed image.
Result<PdfImage> readGif(std::string_view bytes);

}  // namespace pricelist::pdf
