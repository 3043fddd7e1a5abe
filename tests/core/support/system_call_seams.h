#pragma once

// POSIX only: the test program is linked with these calls wrapped
// (-Wl,--wrap=fsync,--wrap=rename,--wrap=posix_fallocate, brought by the
// system_call_seams library), so that the wrappers see every call the core
// makes. While none of the classes below lives, each wrapper calls the
// system's own function and nothing else.
#ifndef _WIN32

#include <iosfwd>
#include <string>
#include <vector>

namespace pricelist::testing {

// One call that makes a replacement last: "fsync" of the file at `path`, or
// "rename" of `path` to `target`. Paths are absolute, symbolic links resolved.
struct SystemCall {
    std::string name;
    std::string path;
    std::string target;

    bool operator==(const SystemCall&) const = default;
};

void PrintTo(const SystemCall& call, std::ostream* out);

// Records the fsync and rename calls made for as long as it lives.
class SystemCallLog {
public:
    SystemCallLog();
    ~SystemCallLog();
    SystemCallLog(const SystemCallLog&) = delete;
    SystemCallLog& operator=(const SystemCallLog&) = delete;

    const std::vector<SystemCall>& calls() const;
};

// Makes every rename fail with `code` for as long as it lives, as a folder
// refuses to replace the file: EBUSY for a file bound into a container, EPERM
// or EACCES for a sticky folder where the file belongs to another user.
class ScopedRenameRefusal {
public:
    explicit ScopedRenameRefusal(int code);
    ~ScopedRenameRefusal();
    ScopedRenameRefusal(const ScopedRenameRefusal&) = delete;
    ScopedRenameRefusal& operator=(const ScopedRenameRefusal&) = delete;
};

// Makes posix_fallocate do for as long as it lives what the C library does
// on a file system without fallocate (ext3, NFSv3): it reads a byte of each
// block of the range and writes a zero byte where it read none or a zero, so
// it needs the file open for reading too, and on a full disk it leaves the
// file longer than it was.
class ScopedNoFallocate {
public:
    ScopedNoFallocate();
    ~ScopedNoFallocate();
    ScopedNoFallocate(const ScopedNoFallocate&) = delete;
    ScopedNoFallocate& operator=(const ScopedNoFallocate&) = delete;
};

}  // namespace pricelist::testing

#endif
