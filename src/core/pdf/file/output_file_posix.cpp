#include "pdf/file/output_file.h"
#include "pdf/file/output_file_calls.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "expect.h"
#include "pdf/file/number_format.h"
#include "system_error.h"

namespace pricelist::pdf {

namespace {

using output_calls::reserveRoom;
using output_calls::writeAll;

constexpr int creationAttempts = 100;
constexpr std::string_view notARegularFile = "not a regular file";

Error systemError(std::string_view action, const std::string& name, int code)
{
    return fileError(action, name, static_cast<unsigned long>(code));
}

// Follows symbolic links so the rename replaces the file a link points at,
// not the link. A path that does not resolve (no file yet) is used as given.
std::string resolvedTarget(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return path;
}

std::string directoryOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    return path.substr(0, slash + 1);
}

// The replacement keeps the replaced file's permissions, and its owner where
// the process may give it away; neither failure matters to the content.
void keepAttributes(int fd, const struct stat& existing)
{
    // Failing that, the new file keeps the usual permissions.
    ignoreResult(::fchmod(fd, existing.st_mode & 07777));
    // Failing that, the new file belongs to this process's user.
    ignoreResult(::fchown(fd, existing.st_uid, existing.st_gid));
}

// ".<name>.tmp-", followed by the writer's process id, "-" and a counter.
std::string temporaryPrefix(const std::string& target)
{
    const std::string directory = directoryOf(target);
    return directory + "." + target.substr(directory.size()) + ".tmp-";
}

std::string temporaryName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    std::string name = temporaryPrefix(target);
    appendInteger(name, static_cast<unsigned long long>(::getpid()));
    name.push_back('-');
    appendInteger(name, counter++);
    return name;
}

// Whether `suffix`, what follows the prefix in a file's name, is that of a
// temporary file: a process id, "-" and a counter.
bool isTemporarySuffix(std::string_view suffix)
{
    const std::size_t dash = suffix.find('-');
    const auto allDigits = [](std::string_view digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && allDigits(suffix.substr(0, dash)) &&
           allDigits(suffix.substr(dash + 1));
}

// A writer holds a lock on its temporary file for as long as it has the file
// open, and the lock goes with the writer however it ends (kill -9, a crash),
// so a temporary file that can be locked has no writer. Locks of open file
// descriptions hold between two writers in the same process too, which
// process-owned fcntl locks would not, and NFS keeps them across machines.
bool lockWhole(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Claims a freshly made temporary file for its writer, or gives it up when
// another writer was removing it as abandoned in the meantime. Where the
// file system keeps no locks, the file is written unlocked, and no writer
// can take it for abandoned either.
bool claimTemporary(int fd, const std::string& temporary)
{
    if (!lockWhole(fd, F_WRLCK)) {
        const bool heldByAnother = errno == EAGAIN || errno == EACCES;
        if (heldByAnother) {
            // The name is this writer's own; the other writer may remove it first.
            ignoreResult(::unlink(temporary.c_str()));
            return false;
        }
    }
    struct stat status {};
    // Removed as abandoned between its creation and the lock.
    return ::fstat(fd, &status) == 0 && status.st_nlink > 0;
}

// Removes the temporary file at `path` unless a writer holds it, keeping it
// locked meanwhile so that no writer claims it while it goes.
void removeIfAbandoned(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && lockWhole(fd, F_RDLCK)) {
        // Another writer may have removed it first.
        ignoreResult(::unlink(path.c_str()));
    }
    ::close(fd);
}

// A writer killed before its commit (kill -9, a crash, a power cut) leaves its
// temporary file behind; the next writer of the same file removes those that
// no writer holds, so none outlives its writer for long. The process id in a
// name only keeps names apart: process ids are reused, so it tells nothing
// of whether the writer lives.
void removeAbandonedTemporaries(const std::string& target)
{
    const std::string prefix = temporaryPrefix(target);
    const std::string directory = directoryOf(target);
    const std::string_view namePrefix = std::string_view(prefix).substr(directory.size());
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(directory.empty() ? "." : directory, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, namePrefix.size(), namePrefix) == 0 &&
            isTemporarySuffix(std::string_view(name).substr(namePrefix.size()))) {
            removeIfAbandoned(directory + name);
        }
    }
}

// Makes a rename in `directory` last through a power cut. The new file is
// already the price list; a folder that cannot be synced (some network file
// systems refuse it) changes nothing of that.
void syncFolder(const std::string& directory)
{
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ignoreResult(::fsync(fd));
        ::close(fd);
    }
}

// Opens an existing file for writing without truncating it or waiting on it:
// opened without blocking, a FIFO put in its place fails at once (ENXIO) or
// is refused by the type check. Only a regular file, or a character device
// such as /dev/null when `deviceAllowed`, is accepted. A regular file is
// opened for reading too, as reserving its room may read it (reserveRoom).
Result<int> openExisting(const std::string& name, const std::string& target, bool deviceAllowed)
{
    const int access = deviceAllowed ? O_WRONLY : O_RDWR;
    const int fd = ::open(target.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return systemError("open", name, errno);
    }
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    const bool accepted = known && (S_ISREG(status.st_mode) || (deviceAllowed && S_ISCHR(status.st_mode)));
    if (!accepted) {
        const int code = errno;
        ::close(fd);
        return known ? fileError("open", name, notARegularFile) : systemError("open", name, code);
    }
    // Writes to the file itself may block like any other file's; a file
    // left non-blocking only risks short writes, which the write loop takes.
    ignoreResult(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK));
    return fd;
}

}  // namespace

namespace output_calls {

Status writeAll(Handle fd, std::string_view bytes, const std::string& name)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return systemError("write", name, errno);
        }
        if (written == 0) {
            return systemError("write", name, ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Status::success();
}

Status copyContent(Handle from, Handle to, const std::string& name)
{
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(from, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return systemError("write", name, errno);
        }
        if (count == 0) {
            return Status::success();
        }
        if (Status copied = writeAll(to, std::string_view(buffer, static_cast<std::size_t>(count)), name);
            !copied) {
            return copied;
        }
        offset += count;
    }
}

// A sticky folder where the price list belongs to another user, or a file
// bound into a container.
bool renameRefused(unsigned long reason)
{
    return reason == EACCES || reason == EPERM || reason == EBUSY;
}

// Takes room for `size` bytes from the disk before the first old byte of the
// open file is overwritten, so that a full disk refuses the rewrite while the
// old file is still whole. On a file system without fallocate (ext3, NFSv3)
// the C library reserves by reading each block and writing a zero byte where
// there is none, which needs the file open for reading too, and which may
// lengthen the file before the disk fills: it is cut back to its old length.
Status reserveRoom(Handle fd, std::uint64_t size, const std::string& name)
{
    // An empty range is refused (EINVAL), and there is nothing to reserve.
    if (size == 0) {
        return Status::success();
    }
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        return systemError("write", name, errno);
    }
    const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (reserved == 0) {
        return Status::success();
    }
    struct stat after {};
    if (::fstat(fd, &after) == 0 && after.st_size > before.st_size) {
        // Failing that, the old content is still whole, followed by zeros.
        ignoreResult(::ftruncate(fd, before.st_size));
    }
    return systemError("write", name, reserved);
}

}  // namespace output_calls

OutputFile::OutputFile(std::string name, Path target, Path temporary, Handle handle, Mode mode)
    : m_name(std::move(name)), m_target(std::move(target)), m_temporary(std::move(temporary)),
      m_handle(handle), m_mode(mode)
{
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_name(std::move(other.m_name)), m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)), m_handle(std::exchange(other.m_handle, -1)),
      m_mode(other.m_mode), m_written(other.m_written)
{
    other.m_temporary.clear();
}

OutputFile::~OutputFile()
{
    // Removed while still locked, so that no other writer takes it for abandoned.
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
    }
    if (m_handle >= 0) {
        ::close(m_handle);
    }
}

Result<OutputFile> OutputFile::create(const std::string& path)
{
    // A write past the file size limit must fail as a full disk does, not
    // end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string target = resolvedTarget(path);
    removeAbandonedTemporaries(target);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return systemError("open", path, EISDIR);
    }
    // A read-only price list stays refused, as truncating it would be.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        return systemError("open", path, errno);
    }
    if (exists && S_ISCHR(existing.st_mode)) {
        return openInPlace(path, target, Mode::Device);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        return fileError("open", path, notARegularFile);
    }
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        std::string temporary = temporaryName(target);
        // Read-write, so that the content can be copied in place should the
        // final rename be refused.
        int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        // A folder that takes no new files still lets a writable file be
        // rewritten in place.
        if (fd < 0 && exists && (errno == EACCES || errno == EPERM)) {
            return openInPlace(path, target, Mode::InPlace);
        }
        if (fd < 0) {
            return systemError("open", path, errno);
        }
        if (!claimTemporary(fd, temporary)) {
            ::close(fd);
            continue;
        }
        if (exists) {
            keepAttributes(fd, existing);
        }
        return OutputFile(path, target, temporary, fd, Mode::Replace);
    }
    return systemError("open", path, EEXIST);
}

Result<OutputFile> OutputFile::openInPlace(const std::string& path, const Path& target, Mode mode)
{
    Result<int> fd = openExisting(path, target.string(), mode == Mode::Device);
    if (!fd) {
        return Error{fd.message()};
    }
    return OutputFile(path, target, Path(), *fd, mode);
}

Status OutputFile::commit()
{
    if (m_mode == Mode::Device) {
        ::close(std::exchange(m_handle, -1));
        return Status::success();
    }
    if (m_mode == Mode::InPlace) {
        // An older, longer file leaves its tail behind the new content.
        const bool done = ::ftruncate(m_handle, static_cast<off_t>(m_written)) == 0 && ::fsync(m_handle) == 0;
        const int code = errno;
        ::close(std::exchange(m_handle, -1));
        return done ? Status::success() : systemError("write", m_name, code);
    }
    // The data must be on disk before the rename makes it the price list, or
    // a crash could leave an empty file where the old one was.
    if (::fsync(m_handle) != 0) {
        return systemError("write", m_name, errno);
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        return commitInPlace(static_cast<unsigned long>(errno));
    }
    ::close(std::exchange(m_handle, -1));
    m_temporary.clear();
    syncFolder(directoryOf(m_target.string()));
    return Status::success();
}

}  // namespace pricelist::pdf
