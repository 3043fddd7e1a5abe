#include "pdf/output_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include "system_error.h"

namespace pricelist::pdf {

namespace {

constexpr int creationAttempts = 100;
// WriteFile takes a DWORD count; larger writes go in pieces.
constexpr std::size_t largestWrite = std::size_t{1} << 30;
// What the replacement takes over from the replaced file. Its permissions are
// the folder's inherited ones, as for any new file there.
constexpr DWORD keptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// "<action> <name>: <the system's reason>", as fileError words errno reasons.
Error windowsError(std::string_view action, std::string_view name, DWORD code)
{
    std::string message(action);
    message.append(" ").append(name).append(": ").append(systemErrorMessage(code));
    return Error{message};
}

// The program's paths are UTF-8; the wide calls take UTF-16. Bytes that are
// no UTF-8 are refused rather than guessed at.
Result<std::wstring> toWide(const std::string& text)
{
    if (text.empty()) {
        return std::wstring();
    }
    if (text.size() > INT_MAX) {
        return Error{systemErrorMessage(ERROR_FILENAME_EXCED_RANGE)};
    }
    const int length = static_cast<int>(text.size());
    int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (size == 0) {
        return Error{systemErrorMessage(GetLastError())};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), size);
    return wide;
}

// Follows a symbolic link so the move replaces the file it points at, not
// the link. A path that does not resolve (no file yet, a dangling link) is
// used as given.
std::wstring resolvedTarget(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::wstring resolved(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    if (length >= resolved.size()) {
        resolved.resize(length);
        length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    }
    CloseHandle(file);
    if (length == 0 || length >= resolved.size()) {
        return path;
    }
    resolved.resize(length);
    return resolved;
}

std::wstring temporaryName(const std::wstring& target)
{
    static std::atomic<unsigned> counter{0};
    auto separator = target.find_last_of(L"/\\:");
    std::wstring directory =
        separator == std::wstring::npos ? std::wstring() : target.substr(0, separator + 1);
    return directory + L"." + target.substr(directory.size()) + L".tmp-" +
           std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
}

}  // namespace

OutputFile::OutputFile(std::string name, Path target, Path temporary, Handle handle)
    : m_name(std::move(name)), m_target(std::move(target)), m_temporary(std::move(temporary)),
      m_handle(handle)
{
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_name(std::move(other.m_name)), m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)), m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
{
    other.m_temporary.clear();
}

OutputFile::~OutputFile()
{
    if (m_handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle);
    }
    if (!m_temporary.empty()) {
        DeleteFileW(m_temporary.c_str());
    }
}

Result<OutputFile> OutputFile::create(const std::string& path)
{
    Result<std::wstring> wide = toWide(path);
    if (!wide) {
        return Error{"open " + path + ": " + wide.message()};
    }
    std::wstring target = resolvedTarget(*wide);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return fileError("open", path, EISDIR);
    }
    // A read-only price list stays refused, as opening it for writing would be.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return windowsError("open", path, ERROR_ACCESS_DENIED);
    }
    const DWORD kept = exists ? attributes & keptAttributes : 0;
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        std::wstring temporary = temporaryName(target);
        HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            return OutputFile(path, target, temporary, handle);
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            continue;
        }
        // A folder that takes no new files still lets a writable file be
        // rewritten, as before; only then is the old content at risk.
        if (exists && error == ERROR_ACCESS_DENIED) {
            return openInPlace(path, target);
        }
        return windowsError("open", path, error);
    }
    return windowsError("open", path, ERROR_FILE_EXISTS);
}

Result<OutputFile> OutputFile::openInPlace(const std::string& path, const Path& target)
{
    HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return windowsError("open", path, GetLastError());
    }
    return OutputFile(path, target, Path(), handle);
}

Status OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), largestWrite));
        DWORD written = 0;
        if (!WriteFile(m_handle, bytes.data(), size, &written, nullptr)) {
            return windowsError("write", m_name, GetLastError());
        }
        if (written == 0) {
            return windowsError("write", m_name, ERROR_DISK_FULL);
        }
        bytes.remove_prefix(written);
    }
    return Status::success();
}

Status OutputFile::commit()
{
    if (m_temporary.empty()) {
        CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
        return Status::success();
    }
    // The data must be on disk before the move makes it the price list, or
    // a crash could leave an empty file where the old one was.
    if (!FlushFileBuffers(m_handle)) {
        return windowsError("write", m_name, GetLastError());
    }
    CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
    // A price list held open by a viewer that locks it fails here, and the
    // old file stays.
    if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return windowsError("open", m_name, GetLastError());
    }
    m_temporary.clear();
    return Status::success();
}

}  // namespace pricelist::pdf
