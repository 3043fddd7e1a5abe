#include "pdf/output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "pdf/number_format.h"
#include "system_error.h"

namespace pricelist::pdf {

namespace {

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

// The process id in a temporary file's name, or 0 for a name of another shape.
pid_t writerOf(std::string_view suffix)
{
    pid_t pid = 0;
    std::size_t i = 0;
    for (; i < suffix.size() && suffix[i] >= '0' && suffix[i] <= '9' && pid < 1'000'000'000; ++i) {
        pid = pid * 10 + (suffix[i] - '0');
    }
    const bool counterFollows = i > 0 && i + 1 < suffix.size() && suffix[i] == '-' &&
                                suffix.find_first_not_of("0123456789", i + 1) == std::string_view::npos;
    return counterFollows ? pid : 0;
}

// A writer killed before its commit (kill -9, a crash, a power cut) leaves its
// temporary file behind; the next writer of the same file removes those whose
// process is gone, so none outlives its writer for long.
void removeAbandonedTemporaries(const std::string& target)
{
    const std::string prefix = temporaryPrefix(target);
    const std::string directory = directoryOf(target);
    const std::string_view namePrefix = std::string_view(prefix).substr(directory.size());
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(directory.empty() ? "." : directory, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, namePrefix.size(), namePrefix) != 0) {
            continue;
        }
        const pid_t writer = writerOf(std::string_view(name).substr(namePrefix.size()));
        if (writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH) {
            // Another writer may have removed it first.
            ignoreResult(::unlink((directory + name).c_str()));
        }
    }
}

Status writeAll(int fd, std::string_view bytes, const std::string& name)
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

// Opens an existing file for writing without truncating it or waiting on it:
// a FIFO without a reader fails at once (ENXIO), one with a reader is refused
// by the type check. Only a regular file, or a character device such as
// /dev/null when `deviceAllowed`, is accepted.
Result<int> openExisting(const std::string& name, const std::string& target, bool deviceAllowed)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
    if (m_handle >= 0) {
        ::close(m_handle);
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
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

Status OutputFile::write(std::string_view bytes)
{
    if (m_mode == Mode::InPlace) {
        // The new size is taken from the disk before the first old byte is
        // overwritten, so a full disk refuses the write with the old file whole.
        const int reserved =
            ::posix_fallocate(m_handle, static_cast<off_t>(m_written), static_cast<off_t>(bytes.size()));
        if (reserved != 0) {
            return systemError("write", m_name, reserved);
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
        ::close(std::exchange(m_handle, -1));
        return Status::success();
    }
    if (m_mode == Mode::InPlace) {
        // An older, longer file leaves its tail behind the new content.
        const bool cut = ::ftruncate(m_handle, static_cast<off_t>(m_written)) == 0;
        const int code = errno;
        ::close(std::exchange(m_handle, -1));
        return cut ? Status::success() : systemError("write", m_name, code);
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
    return Status::success();
}

// A folder may refuse the rename although the file itself can be written
// (a sticky folder where the price list belongs to another user): the new
// content is then copied over the old one through the reserved in-place path.
Status OutputFile::commitInPlace(unsigned long renameError)
{
    const bool refused = renameError == EACCES || renameError == EPERM || renameError == EBUSY;
    if (!refused) {
        return fileError("open", m_name, renameError);
    }
    Result<OutputFile> inPlace = openInPlace(m_name, m_target, Mode::InPlace);
    if (!inPlace) {
        return fileError("open", m_name, renameError);
    }
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(m_handle, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return systemError("write", m_name, errno);
        }
        if (count == 0) {
            break;
        }
        if (Status copied = inPlace->write(std::string_view(buffer, static_cast<std::size_t>(count)));
            !copied) {
            return copied;
        }
        offset += count;
    }
    return inPlace->commit();
}

}  // namespace pricelist::pdf
