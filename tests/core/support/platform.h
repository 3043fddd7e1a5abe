#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// What differs between the systems the core's tests run on: each system's
// error codes and words for the same fault, its process ids, its thread-safe
// local time, its names for locales, and UTF-8 paths (Windows would read a
// narrow path in the ANSI code page).
namespace pricelist::testing {

// The faults the tests stage, each named by what happened. Both systems
// refuse them, each with its own reason (a folder opened as a file is "Is a
// directory" on Linux, "Access is denied" on Windows).
enum class Fault {
    fileMissing,    // the file is not there
    folderMissing,  // a folder on the way is not there
    isAFolder,      // a folder where the file should be
    underAFile,     // a regular file where a folder on the way should be
    accessDenied,   // the file may not be written
    diskFull,       // no room left for what is written
};

// The system's own error code for `fault` (an errno value on POSIX, a
// GetLastError() code on Windows), and its reason as the program reports it.
unsigned long errorCode(Fault fault);
std::string reason(Fault fault);

// This process's id, as the system numbers processes.
unsigned long currentProcessId();

// The local time of `moment` (localtime_r on POSIX, localtime_s on Windows).
std::tm localTime(std::time_t moment);

// The system's name for a POSIX locale name: the same on POSIX; on Windows
// the C library's own ("German_Germany.1252" for "de_DE.UTF-8").
std::string systemLocaleName(const std::string& posixName);

// Paths and names as UTF-8 text, the program's own form of a path.
inline std::filesystem::path utf8Path(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

inline std::string utf8Text(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace pricelist::testing
