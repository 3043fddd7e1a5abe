#include "pdf/images/image.h"

#include "pdf/images/image_readers.h"
#include "pdf/images/logo_file.h"

namespace pricelist::pdf {

namespace {

#ifdef _WIN32
constexpr const char* pathSeparators = "/\\";
#else
constexpr const char* pathSeparators = "/";
#endif

std::string lowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

Result<PdfImage> readImageFile(const std::string& path)
{
    // The file is opened before its type is looked at, so a missing logo
    // says so whatever its name.
    Result<std::string> bytes = readLogoFile(path);
    if (!bytes) {
        return Error{bytes.message()};
    }
    // Only the file name can carry the extension: the dot of a folder such
    // as "jo.smith" names no image type.
    const std::string name = path.substr(path.find_last_of(pathSeparators) + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return Error{"image file has no extension and no type was specified: " + path};
    }
    const std::string type = lowerAscii(name.substr(dot + 1));
    Result<PdfImage> (*reader)(std::string_view) = nullptr;
    if (type == "jpg" || type == "jpeg") {
        reader = readJpeg;
    } else if (type == "png") {
        reader = readPng;
    } else if (type == "gif") {
        reader = readGif;
    } else {
        return Error{"unsupported image type: " + type};
    }
    return reader(*bytes);
}

}  // namespace pricelist::pdf
