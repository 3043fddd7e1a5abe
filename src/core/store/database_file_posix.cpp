/*
 * Answers through stat() which file a path names, and through a trial open() why opening it fails.
 */
#include "store/database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pricelist {

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

unsigned long openFailure(const std::string& path)
{
    // Without O_TRUNC an existing database keeps its contents; the mode, less the umask, matters
    // only for a new file.
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        return static_cast<unsigned long>(errno);
    }
    ::close(file);
    return 0;
}

}  // namespace pricelist
