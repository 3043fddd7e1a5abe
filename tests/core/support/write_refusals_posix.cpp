/*
 * The constructors make writes fail, through a file size limit on the whole process or an inode
 * flag on one folder, and the destructors lift that again.
 */
#include "write_refusals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pricelist::testing {

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
{
    // The write then fails with EFBIG instead of the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limited = m_previous;
    // Only the soft limit changes, so a process without privileges may still raise it again in the
    // destructor.
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, SIG_DFL);
}

namespace {

bool changeFolderFlag(const std::string& folder, int flag, bool on)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // FS_IOC_SETFLAGS replaces the whole set, so the folder's other flags are read first and
    // written back with it.
    flags = on ? flags | flag : flags & ~flag;
    changed = changed && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return changed;
}

}  // namespace

ScopedFolderFlag::ScopedFolderFlag(const std::string& folder, int flag)
    : m_folder(folder), m_flag(flag), m_set(changeFolderFlag(folder, flag, true))
{
}

ScopedFolderFlag::~ScopedFolderFlag()
{
    if (m_set) {
        changeFolderFlag(m_folder, m_flag, false);
    }
}

}  // namespace pricelist::testing
