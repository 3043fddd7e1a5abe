#include "pdf/images/logo_file.h"

#include "windows_api.h"

#include <memory>
#include <type_traits>

#include "system_error.h"
#include "windows_text.h"

namespace pricelist::pdf {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

struct OpenedLogo {
    Handle file;
    std::uint64_t size;
};

// The stored path is UTF-8, while Windows would read a narrow path in the
// ANSI code page: the file is named by its UTF-16 form. Opening a pipe or a
// device does not wait; the type check then refuses it before any read.
Result<OpenedLogo> openLogo(const std::string& path)
{
    Result<std::wstring> wide = toWide(path);
    if (!wide) {
        return fileError("open", path, wide.message());
    }
    HANDLE raw =
        CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) {
        return fileError("open", path, GetLastError());
    }
    Handle file(raw);
    if (GetFileType(raw) != FILE_TYPE_DISK) {
        return fileError("open", path, notARegularFile);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(raw, &size)) {
        return fileError("open", path, GetLastError());
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > maxLogoFileBytes) {
        return fileError("open", path, largerThanALogo);
    }
    return OpenedLogo{std::move(file), static_cast<std::uint64_t>(size.QuadPart)};
}

}  // namespace

Result<std::string> readLogoFile(const std::string& path)
{
    Result<OpenedLogo> logo = openLogo(path);
    if (!logo) {
        return Error{logo.message()};
    }
    // A file that grows while it is read is still read only up to the limit.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(logo->size));
    char buffer[65536];
    while (true) {
        DWORD count = 0;
        if (!ReadFile(logo->file.get(), buffer, sizeof buffer, &count, nullptr)) {
            return fileError("read", path, GetLastError());
        }
        if (count == 0) {
            break;
        }
        if (bytes.size() + count > maxLogoFileBytes) {
            return fileError("read", path, largerThanALogo);
        }
        bytes.append(buffer, count);
    }
    return bytes;
}

Status checkLogoFile(const std::string& path)
{
    return openLogo(path).status();
}

}  // namespace pricelist::pdf
