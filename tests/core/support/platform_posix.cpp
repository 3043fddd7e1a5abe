/*
 * Answers the platform questions for POSIX: a staged fault becomes an errno value, and its reason
 * text is looked up from that same value, so the two cannot disagree.
 */
#include "platform.h"

#include <cerrno>
#include <unistd.h>

#include "system_error.h"

namespace pricelist::testing {

unsigned long errorCode(Fault fault)
{
    switch (fault) {
    // POSIX reports ENOENT for both, so the code alone does not tell a missing file from a missing
    // folder.
    case Fault::fileMissing:
    case Fault::folderMissing:
        return ENOENT;
    case Fault::isAFolder:
        return EISDIR;
    case Fault::underAFile:
        return ENOTDIR;
    case Fault::accessDenied:
        return EACCES;
    case Fault::diskFull:
        return ENOSPC;
    }
    return 0;
}

std::string reason(Fault fault)
{
    return systemErrorMessage(errorCode(fault));
}

unsigned long currentProcessId()
{
    return static_cast<unsigned long>(::getpid());
}

std::tm localTime(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

std::string systemLocaleName(const std::string& posixName)
{
    return posixName;
}

}  // namespace pricelist::testing
