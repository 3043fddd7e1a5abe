#include "pdf/image.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "pdf/images/image_readers.h"
#include "pdf/sink.h"

namespace pricelist::pdf {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

#ifdef _WIN32
constexpr const char* pathSeparators = "/\\";
#else
constexpr const char* pathSeparators = "/";
#endif

// The stored path is UTF-8, while Windows would read a narrow path in the
// ANSI code page: the file is named by its UTF-16 form there. Bytes that are
// no UTF-8 name no file (the conversion throws on Windows only).
std::optional<std::filesystem::path> nativePath(const std::string& path)
{
    try {
        return std::filesystem::path(std::u8string(path.begin(), path.end()));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

std::FILE* openForReading(const std::filesystem::path& path)
{
#ifdef _WIN32
    std::FILE* file = nullptr;
    errno = _wfopen_s(&file, path.c_str(), L"rb");
    return file;
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// A directory opens like a file on some systems and fails only when read;
// to the user it is a logo that cannot be opened.
Result<FileHandle> openImage(const std::string& path)
{
    const std::optional<std::filesystem::path> native = nativePath(path);
    if (!native) {
        return fileError("open", path, EILSEQ);
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(*native, ignored)) {
        return fileError("open", path, EISDIR);
    }
    errno = 0;
    FileHandle file(openForReading(*native));
    if (!file) {
        return fileError("open", path, errno);
    }
    return file;
}

Result<std::string> readAll(std::FILE* file, const std::string& path)
{
    std::string bytes;
    char buffer[65536];
    std::size_t count = 0;
    errno = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, count);
    }
    if (std::ferror(file)) {
        return fileError("read", path, errno ? errno : EIO);
    }
    return bytes;
}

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
    auto file = openImage(path);
    if (!file) {
        return Error{file.message()};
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
    auto bytes = readAll(file->get(), path);
    if (!bytes) {
        return Error{bytes.message()};
    }
    return reader(*bytes);
}

}  // namespace pricelist::pdf
