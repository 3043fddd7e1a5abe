#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pricelist {

// The database file as the operating system sees it.

// Which file a path names: the device and the file's number on it (st_dev
// and st_ino on POSIX, the volume serial number and file index on Windows).
// Another file moved to the path, or the same path made anew, has another
// identity; renaming the folders above it does not change it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (UTF-8) now; none when no file is there
// or it cannot be looked at.
std::optional<FileIdentity> fileIdentity(const std::string& path);

// Opens the file at `path` (UTF-8) for reading and writing, making it empty
// where it is missing, as SQLite makes a new database, and closes it again.
// Gives the system's error code when that fails (an errno value on POSIX, a
// GetLastError() code on Windows), 0 when it works. SQLite's own code for
// such a failure is that of its last try, a read-only opening, which in a
// folder that may not be written says the file is not found.
unsigned long openFailure(const std::string& path);

}  // namespace pricelist
