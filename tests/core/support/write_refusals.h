#pragma once

// POSIX only: Windows has neither a per-process file size limit nor these
// folder flags; its tests stage the same failures their own way.
#ifndef _WIN32

#include <sys/resource.h>

#include <string>

// Ways to make writes fail that hold even for root, who ignores file
// permissions.
namespace pricelist::testing {

// Limits the size of the files this process writes for as long as it lives,
// so that a write fails part way with "File too large", as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
};

// Sets an inode flag of a folder for as long as it lives, as a root-proof
// way to make the folder refuse changes: FS_IMMUTABLE_FL refuses new files,
// FS_APPEND_FL refuses renames and removals. Not every file system has
// them: set() reports whether the flag took.
class ScopedFolderFlag {
public:
    ScopedFolderFlag(const std::string& folder, int flag);
    ~ScopedFolderFlag();
    ScopedFolderFlag(const ScopedFolderFlag&) = delete;
    ScopedFolderFlag& operator=(const ScopedFolderFlag&) = delete;

    bool set() const { return m_set; }

private:
    std::string m_folder;
    int m_flag;
    bool m_set = false;
};

}  // namespace pricelist::testing

#endif
