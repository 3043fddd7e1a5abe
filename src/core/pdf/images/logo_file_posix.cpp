#include "pdf/images/logo_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "system_error.h"

namespace pricelist::pdf {

namespace {

// Owns an open file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

struct OpenedLogo {
    FileDescriptor file;
    std::uint64_t size;
};

// O_NONBLOCK makes opening a FIFO return at once instead of waiting for a
// writer; the type check then refuses it, and a device, before any read.
Result<OpenedLogo> openLogo(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return fileError("open", path, static_cast<unsigned long>(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return fileError("open", path, static_cast<unsigned long>(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return fileError("open", path, static_cast<unsigned long>(EISDIR));
    }
    if (!S_ISREG(status.st_mode)) {
        return fileError("open", path, notARegularFile);
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > maxLogoFileBytes) {
        return fileError("open", path, largerThanALogo);
    }
    return OpenedLogo{std::move(file), size};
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
        const ssize_t count = ::read(logo->file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return fileError("read", path, static_cast<unsigned long>(errno));
        }
        if (count == 0) {
            break;
        }
        if (bytes.size() + static_cast<std::size_t>(count) > maxLogoFileBytes) {
            return fileError("read", path, largerThanALogo);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

Status checkLogoFile(const std::string& path)
{
    return openLogo(path).status();
}

}  // namespace pricelist::pdf
