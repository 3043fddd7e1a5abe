#include "store/database_file.h"

#include "windows_api.h"
#include "windows_text.h"

namespace pricelist {

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    const Result<std::wstring> wide = toWide(path);
    if (!wide) {
        return std::nullopt;
    }
    // Opened for no access at all, sharing everything, so that looking
    // never stands in the way of SQLite or of anyone else.
    HANDLE file = CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL read = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!read) {
        return std::nullopt;
    }
    return FileIdentity{information.dwVolumeSerialNumber,
                        static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 |
                            information.nFileIndexLow};
}

unsigned long openFailure(const std::string& path)
{
    const Result<std::wstring> wide = toWide(path);
    if (!wide) {
        return ERROR_INVALID_NAME;
    }
    // Shared as SQLite shares its own handle, and more, so that neither
    // stands in the other's way.
    HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    CloseHandle(file);
    return 0;
}

}  // namespace pricelist
