#include "pdf/output_file.h"

#include "windows_api.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "system_error.h"
#include "windows_text.h"

namespace pricelist::pdf {

namespace {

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

// The process id in a temporary file's name, or 0 for a name of another shape.
DWORD writerOf(std::wstring_view suffix)
{
    DWORD pid = 0;
    std::size_t i = 0;
    for (; i < suffix.size() && suffix[i] >= L'0' && suffix[i] <= L'9' && pid < 100'000'000; ++i) {
        pid = pid * 10 + static_cast<DWORD>(suffix[i] - L'0');
    }
    const bool counterFollows = i > 0 && i + 1 < suffix.size() && suffix[i] == L'-' &&
                                suffix.find_first_not_of(L"0123456789", i + 1) == std::wstring_view::npos;
    return counterFollows ? pid : 0;
}

bool processIsGone(DWORD pid)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    const bool exited = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return exited;
}

// A writer killed before its commit leaves its temporary file behind; the
// next writer of the same file removes those whose process is gone, so none
// outlives its writer for long.
void removeAbandonedTemporaries(const std::wstring& target)
{
    const std::wstring directory = directoryOf(target);
    const std::wstring prefix = temporaryPrefix(target).substr(directory.size());
    std::error_code ignored;
    const std::filesystem::path folder(directory.empty() ? std::wstring(L".") : directory);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::wstring name = entry.path().filename().wstring();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const DWORD writer = writerOf(std::wstring_view(name).substr(prefix.size()));
        if (writer != 0 && processIsGone(writer)) {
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

bool reservationUnsupported(DWORD error)
{
    return error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION;
}

Status writeAll(HANDLE handle, std::string_view bytes, const std::string& name)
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

}  // namespace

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
        // final move be refused.
        HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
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

Status OutputFile::write(std::string_view bytes)
{
    if (m_mode == Mode::InPlace) {
        // The new size is taken from the disk before the first old byte is
        // overwritten, so a full disk refuses the write with the old file whole.
        FILE_ALLOCATION_INFO allocation{};
        allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(m_written + bytes.size());
        // Where the file system or the system offers no reservation (Wine, some
        // network shares), the content is still written, unreserved.
        if (!SetFileInformationByHandle(m_handle, FileAllocationInfo, &allocation, sizeof allocation)) {
            const DWORD error = GetLastError();
            if (!reservationUnsupported(error)) {
                return fileError("write", m_name, error);
            }
        }
    }
    Status written = writeAll(m_handle, bytes, m_name);
    if (written) {
        m_written += bytes.size();
    }
    return written;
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
        const bool cut = SetFilePointerEx(m_handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(m_handle);
        const DWORD error = GetLastError();
        CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
        return cut ? Status::success() : fileError("write", m_name, error);
    }
    // The data must be on disk before the move makes it the price list, or
    // a crash could leave an empty file where the old one was.
    if (!FlushFileBuffers(m_handle)) {
        return fileError("write", m_name, GetLastError());
    }
    // The move needs the temporary file closed; it is reopened should the
    // move be refused.
    CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
    if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return commitInPlace(GetLastError());
    }
    m_temporary.clear();
    return Status::success();
}

// A viewer that holds the price list open without sharing its deletion makes
// the move fail, though it may still let the file be written: the new
// content is then copied over the old one through the reserved in-place path.
// A viewer that locks the file altogether still fails here, and the old file stays.
Status OutputFile::commitInPlace(unsigned long moveError)
{
    const bool refused = moveError == ERROR_ACCESS_DENIED || moveError == ERROR_SHARING_VIOLATION;
    if (!refused) {
        return fileError("open", m_name, moveError);
    }
    Result<OutputFile> inPlace = openInPlace(m_name, m_target, Mode::InPlace);
    if (!inPlace) {
        return fileError("open", m_name, moveError);
    }
    HANDLE source = CreateFileW(m_temporary.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (source == INVALID_HANDLE_VALUE) {
        return fileError("write", m_name, GetLastError());
    }
    char buffer[65536];
    Status copied = Status::success();
    while (copied) {
        DWORD count = 0;
        if (!ReadFile(source, buffer, sizeof buffer, &count, nullptr)) {
            copied = fileError("write", m_name, GetLastError());
            break;
        }
        if (count == 0) {
            break;
        }
        copied = inPlace->write(std::string_view(buffer, count));
    }
    CloseHandle(source);
    return copied ? inPlace->commit() : copied;
}

}  // namespace pricelist::pdf
