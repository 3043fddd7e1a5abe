#include "pdf/output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "pdf/number_format.h"

namespace pricelist::pdf {

namespace {

constexpr int creationAttempts = 100;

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
    if (::fchmod(fd, existing.st_mode & 07777) != 0) {
        // The new file keeps the usual permissions.
    }
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        // The new file belongs to this process's user.
    }
}

std::string temporaryName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    std::string directory = directoryOf(target);
    std::string name = directory + "." + target.substr(directory.size()) + ".tmp-";
    appendInteger(name, static_cast<unsigned long long>(::getpid()));
    name.push_back('-');
    appendInteger(name, counter++);
    return name;
}

}  // namespace

OutputFile::OutputFile(std::string name, Path target, Path temporary, Handle handle)
    : m_name(std::move(name)), m_target(std::move(target)), m_temporary(std::move(temporary)),
      m_handle(handle)
{
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_name(std::move(other.m_name)), m_target(std::move(other.m_target)),
      m_temporary(std::move(other.m_temporary)), m_handle(std::exchange(other.m_handle, -1))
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
    std::string target = resolvedTarget(path);
    struct stat existing {};
    bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return fileError("open", path, EISDIR);
    }
    // A read-only price list stays refused, as truncating it would be.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        return fileError("open", path, errno);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        return openInPlace(path, target);
    }
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        std::string temporary = temporaryName(target);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        // A folder that takes no new files still lets a writable file be
        // rewritten, as before; only then is the old content at risk.
        if (fd < 0 && exists && (errno == EACCES || errno == EPERM)) {
            return openInPlace(path, target);
        }
        if (fd < 0) {
            return fileError("open", path, errno);
        }
        if (exists) {
            keepAttributes(fd, existing);
        }
        return OutputFile(path, target, temporary, fd);
    }
    return fileError("open", path, EEXIST);
}

Result<OutputFile> OutputFile::openInPlace(const std::string& path, const Path& target)
{
    int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return fileError("open", path, errno);
    }
    return OutputFile(path, target, "", fd);
}

Status OutputFile::write(std::string_view bytes)
{
    return FileDescriptorSink(m_handle, m_name).write(bytes);
}

Status OutputFile::commit()
{
    if (m_temporary.empty()) {
        ::close(std::exchange(m_handle, -1));
        return Status::success();
    }
    // The data must be on disk before the rename makes it the price list, or
    // a crash could leave an empty file where the old one was.
    if (::fsync(m_handle) != 0) {
        return fileError("write", m_name, errno);
    }
    ::close(std::exchange(m_handle, -1));
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        return fileError("open", m_name, errno);
    }
    m_temporary.clear();
    return Status::success();
}

}  // namespace pricelist::pdf
