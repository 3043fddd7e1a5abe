/*
 * Answers the same questions for Windows with GetLastError() codes, from which the reason text is
 * looked up; locale names go through a small table.
 */
#include "platform.h"

#include "windows_api.h"

#include <map>

#include "system_error.h"

namespace pricelist::testing {

unsigned long errorCode(Fault fault)
{
    switch (fault) {
    case Fault::fileMissing:
        return ERROR_FILE_NOT_FOUND;
    // Windows reports a regular file in a folder's place as a path not found, so these two faults
    // share one code, unlike on POSIX.
    case Fault::folderMissing:
    case Fault::underAFile:
        return ERROR_PATH_NOT_FOUND;
    case Fault::isAFolder:
    case Fault::accessDenied:
        return ERROR_ACCESS_DENIED;
    case Fault::diskFull:
        return ERROR_DISK_FULL;
    }
    return 0;
}

std::string reason(Fault fault)
{
    return systemErrorMessage(errorCode(fault));
}

unsigned long currentProcessId()
{
    return GetCurrentProcessId();
}

std::tm localTime(std::time_t moment)
{
    std::tm local{};
    // The destination comes first here, the reverse of localtime_r.
    localtime_s(&local, &moment);
    return local;
}

std::string systemLocaleName(const std::string& posixName)
{
    // The comma-decimal locales the tests use, in the C library's words.
    const std::map<std::string, std::string> names{{"de_DE.UTF-8", "German_Germany.1252"},
                                                   {"fr_FR.UTF-8", "French_France.1252"}};
    const auto found = names.find(posixName);
    // A name the table lacks is returned unchanged.
    return found != names.end() ? found->second : posixName;
}

}  // namespace pricelist::testing
