#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core_fonts.h"
#include "pdf/image.h"

namespace pricelist::pdf {

// Everything of a finished document that goes into the file.
struct DocumentParts {
    std::vector<std::string_view> pages;  // uncompressed content streams
    std::vector<CoreFont> fonts;          // font resource /Fn is fonts[n - 1]
    std::vector<const PdfImage*> images;  // image resource /In is images[n - 1]
    std::string_view version;             // "1.3", or "1.4" when an image has a soft mask
    std::string_view producer;
    std::string date;  // "D:YYYYMMDDHHMMSS"
};

// The document information date form: "D:" and the local time as
// YYYYMMDDHHMMSS, without a time zone.
std::string pdfDate(const std::tm& local);

// Lays out the PDF file: the pages with their Flate-compressed contents, the
// fonts, the images, the shared resources, the document information, the
// catalogue and the cross-reference table.
std::string serialize(const DocumentParts& parts, double pageWidth, double pageHeight);

}  // namespace pricelist::pdf
