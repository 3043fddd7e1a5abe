#include "system_call_seams.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

// The linker sends the core's calls of these functions to the __wrap_
// versions, and the __real_ names to the system's own.
extern "C" {
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
int __real_posix_fallocate(int fd, off_t offset, off_t length);
int __wrap_fsync(int fd);
int __wrap_rename(const char* from, const char* to);
int __wrap_posix_fallocate(int fd, off_t offset, off_t length);
}

namespace pricelist::testing {

namespace fs = std::filesystem;

namespace {

bool recording = false;
std::vector<SystemCall> recorded;
int renameRefusal = 0;
bool fallocateMissing = false;

// The path of an open file, as the system names it.
std::string pathOf(int fd)
{
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

std::string resolved(const char* path)
{
    std::error_code error;
    return fs::weakly_canonical(path, error).string();
}

// A zero byte in each block of the range, the last one at its last byte so
// that the file reaches its end, kept where the block has a byte other than zero.
int fillBlocks(int fd, off_t offset, off_t length)
{
    constexpr off_t block = 4096;
    if (offset < 0 || length <= 0) {
        return EINVAL;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return errno;
    }
    for (off_t at = offset + (length - 1) % block; at < offset + length; at += block) {
        unsigned char byte = 0;
        if (at < status.st_size) {
            const ssize_t got = ::pread(fd, &byte, 1, at);
            if (got < 0) {
                return errno;
            }
            if (got == 1 && byte != 0) {
                continue;
            }
        }
        if (::pwrite(fd, "", 1, at) != 1) {
            return errno;
        }
    }
    return 0;
}

}  // namespace

void PrintTo(const SystemCall& call, std::ostream* out)
{
    *out << call.name << "(" << call.path << (call.target.empty() ? "" : ", " + call.target) << ")";
}

SystemCallLog::SystemCallLog()
{
    recorded.clear();
    recording = true;
}

SystemCallLog::~SystemCallLog()
{
    recording = false;
}

const std::vector<SystemCall>& SystemCallLog::calls() const
{
    return recorded;
}

ScopedRenameRefusal::ScopedRenameRefusal(int code)
{
    renameRefusal = code;
}

ScopedRenameRefusal::~ScopedRenameRefusal()
{
    renameRefusal = 0;
}

ScopedNoFallocate::ScopedNoFallocate()
{
    fallocateMissing = true;
}

ScopedNoFallocate::~ScopedNoFallocate()
{
    fallocateMissing = false;
}

}  // namespace pricelist::testing

int __wrap_fsync(int fd)
{
    using namespace pricelist::testing;
    if (recording) {
        recorded.push_back({"fsync", pathOf(fd), ""});
    }
    return __real_fsync(fd);
}

int __wrap_rename(const char* from, const char* to)
{
    using namespace pricelist::testing;
    if (recording) {
        recorded.push_back({"rename", resolved(from), resolved(to)});
    }
    if (renameRefusal != 0) {
        errno = renameRefusal;
        return -1;
    }
    return __real_rename(from, to);
}

int __wrap_posix_fallocate(int fd, off_t offset, off_t length)
{
    using namespace pricelist::testing;
    return fallocateMissing ? fillBlocks(fd, offset, length) : __real_posix_fallocate(fd, offset, length);
}
