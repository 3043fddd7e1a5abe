#include "pdf/file/output_file.h"
#include "pdf/file/output_file_calls.h"

#include "windows_api.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "expect.h"
#include "system_error.h"
#include "windows_text.h"

namespace pricelist::pdf {

namespace {

using output_calls::reserveRoom;
using output_calls::writeAll;

constexpr int creationAttempts = 100;
constexpr std::string_view notARegularFile = "not a regular file";
// WriteFile takes a DWORD count; larger writes go in pieces.
constexpr std::size_t largestWrite = std::size_t{1} << 30;
// What the replacement takes over from the replaced file. Its permissions are
// the folder's inherited ones, as for any new file there.
constexpr DWORD keptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Follows a symbolic link so the move replaces the file it points at, not
// the link. A path that does not resolve (no file yet, a dangling link) is
// used as given.
std::wstring resolvedTarget(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    HANDLE file =
        CreateFileW(path.c_str(), 0, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

std::wstring directoryOf(const std::wstring& path)
{
    auto separator = path.find_last_of(L"/\\:");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// ".<name>.tmp-", followed by the writer's process id, "-" and a counter.
std::wstring temporaryPrefix(const std::wstring& target)
{
    const std::wstring directory = directoryOf(target);
    return directory + L"." + target.substr(directory.size()) + L".tmp-";
}

std::wstring temporaryName(const std::wstring& target)
{
    static std::atomic<unsigned> counter{0};
    return temporaryPrefix(target) + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++);
}

// Whether `suffix`, what follows the prefix in a file's name, is that of a
// temporary file: a process id, "-" and a counter.
bool isTemporarySuffix(std::wstring_view suffix)
{
    const std::size_t dash = suffix.find(L'-');
    const auto allDigits = [](std::wstring_view digits) {
        return !digits.empty() && digits.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    };
    return dash != std::wstring_view::npos && allDigits(suffix.substr(0, dash)) &&
           allDigits(suffix.substr(dash + 1));
}

// A writer killed before its commit leaves its temporary file behind; the
// next writer of the same file removes those that no writer holds, so none
// outlives its writer for long. A writer keeps its temporary file open,
// shared with no one, from its creation until it is renamed or removed, so
// the system refuses to delete a held one; the process id in a name only
// keeps names apart, as process ids are reused.
void removeAbandonedTemporaries(const std::wstring& target)
{
    const std::wstring directory = directoryOf(target);
    const std::wstring prefix = temporaryPrefix(target).substr(directory.size());
    std::error_code ignored;
    const std::filesystem::path folder(directory.empty() ? std::wstring(L".") : directory);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::wstring name = entry.path().filename().wstring();
        if (name.compare(0, prefix.size(), prefix) == 0 &&
            isTemporarySuffix(std::wstring_view(name).substr(prefix.size()))) {
            // Refused while a writer holds it.
            DeleteFileW((directory + name).c_str());
        }
    }
}

// Opens an existing file for writing without truncating it. Only a file on
// disk, or a character device such as NUL when `deviceAllowed`, is accepted:
// a pipe could make the program wait on another one.
Result<HANDLE> openExisting(const std::string& name, const std::wstring& target, bool deviceAllowed)
{
    HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return fileError("open", name, GetLastError());
    }
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK && !(deviceAllowed && type == FILE_TYPE_CHAR)) {
        CloseHandle(handle);
        return fileError("open", name, notARegularFile);
    }
    return handle;
}

// Renames the open file over `target` while it stays open, so that no other
// writer takes it for abandoned meanwhile (MoveFileExW would need it closed).
bool renameOpenFile(HANDLE file, const std::wstring& target)
{
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // The structure ends with the name's first character; the rest follows,
    // and the zeroed bytes after it end the name.
    std::vector<std::byte> request(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = new (request.data()) FILE_RENAME_INFO{};
    info->ReplaceIfExists = TRUE;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.data(), nameBytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(request.size())) != 0;
}

}  // namespace

namespace output_calls {

Status writeAll(Handle handle, std::string_view bytes, const std::string& name)
{
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), largestWrite));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) {
            return fileError("write", name, GetLastError());
        }
        if (written == 0) {
            return fileError("write", name, static_cast<unsigned long>(ERROR_DISK_FULL));
        }
        bytes.remove_prefix(written);
    }
    return Status::success();
}

Status copyContent(Handle from, Handle to, const std::string& name)
{
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN) ||
        !SetFilePointerEx(to, start, nullptr, FILE_BEGIN)) {
        return fileError("write", name, GetLastError());
    }
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(from, buffer, sizeof buffer, &count, nullptr)) {
            return fileError("write", name, GetLastError());
        }
        if (count == 0) {
            return Status::success();
        }
        if (Status copied = writeAll(to, std::string_view(buffer, count), name); !copied) {
            return copied;
        }
    }
}

// A viewer that holds the price list open without sharing its deletion; one
// that locks the file altogether still fails the rewrite, and the old file
// stays.
bool renameRefused(unsigned long reason)
{
    return reason == ERROR_ACCESS_DENIED || reason == ERROR_SHARING_VIOLATION;
}

// Takes room for `size` bytes from the disk before the first old byte of the
// open file is overwritten, so that a full disk refuses the rewrite while the
// old file is still whole: a file extended to its new length has its room
// allocated, or the extension fails and the length stays as it was.
Status reserveRoom(Handle file, std::uint64_t size, const std::string& name)
{
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file, &length)) {
        return fileError("write", name, GetLastError());
    }
    if (static_cast<std::uint64_t>(length.QuadPart) >= size) {
        return Status::success();
    }
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end)) {
        return fileError("write", name, GetLastError());
    }
    return Status::success();
}

}  // namespace output_calls

OutputFile::OutputFile(std::string name, Path target, Path temporary, Handle handle, Mode mode)
    : m_name(std::move(name)), m_target(std::move(target)), m_temporary(std::move(temporary)),
      m_handle(handle), m_mode(mode)
{
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_name(std::move(other.m_name)), m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)),
      m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)), m_mode(other.m_mode),
      m_written(other.m_written)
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
        return fileError("open", path, wide.message());
    }
    const std::wstring target = resolvedTarget(*wide);
    removeAbandonedTemporaries(target);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Opening a folder as a file is refused by the system in these words too.
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return fileError("open", path, static_cast<unsigned long>(ERROR_ACCESS_DENIED));
    }
    // A read-only price list stays refused, as opening it for writing would be.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return fileError("open", path, static_cast<unsigned long>(ERROR_ACCESS_DENIED));
    }
    const DWORD kept = exists ? attributes & keptAttributes : 0;
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        std::wstring temporary = temporaryName(target);
        // Readable too, so that the content can be copied in place should the
        // final rename be refused, and renamed by its handle (DELETE). Shared
        // with no one, which tells other writers that it is held.
        HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                    CREATE_NEW, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            return OutputFile(path, target, temporary, handle, Mode::Replace);
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            continue;
        }
        // A folder that takes no new files still lets a writable file be
        // rewritten in place.
        if (exists && error == ERROR_ACCESS_DENIED) {
            return openInPlace(path, target, Mode::InPlace);
        }
        return fileError("open", path, error);
    }
    return fileError("open", path, static_cast<unsigned long>(ERROR_FILE_EXISTS));
}

Result<OutputFile> OutputFile::openInPlace(const std::string& path, const Path& target, Mode mode)
{
    Result<HANDLE> handle = openExisting(path, target.wstring(), true);
    if (!handle) {
        return Error{handle.message()};
    }
    const Mode opened = GetFileType(*handle) == FILE_TYPE_CHAR ? Mode::Device : mode;
    return OutputFile(path, target, Path(), *handle, opened);
}

Status OutputFile::commit()
{
    if (m_mode == Mode::Device) {
        CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
        return Status::success();
    }
    if (m_mode == Mode::InPlace) {
        // An older, longer file leaves its tail behind the new content.
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(m_written);
        const bool done = SetFilePointerEx(m_handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(m_handle) &&
                          FlushFileBuffers(m_handle);
        const DWORD error = GetLastError();
        CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
        return done ? Status::success() : fileError("write", m_name, error);
    }
    // The data must be on disk before the rename makes it the price list, or
    // a crash could leave an empty file where the old one was.
    if (!FlushFileBuffers(m_handle)) {
        return fileError("write", m_name, GetLastError());
    }
    if (!renameOpenFile(m_handle, m_target.wstring())) {
        return commitInPlace(GetLastError());
    }
    CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
    m_temporary.clear();
    return Status::success();
}

}  // namespace pricelist::pdf
