/*
 * Delivers a finished document's bytes into a string or to a file descriptor. The descriptor
 * variant repeats one platform-specific write until no bytes remain, and a write that fails for
 * good ends it with an Error worded by fileError.
 */
#include "pdf/sink.h"

#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace pricelist::pdf {

namespace {

#ifdef _WIN32
// The C runtime takes an unsigned int count; larger writes go in pieces.
constexpr std::size_t largestWrite = 1u << 30;

long long writeSome(int fd, std::string_view bytes)
{
    std::size_t size = bytes.size() < largestWrite ? bytes.size() : largestWrite;
    return ::_write(fd, bytes.data(), static_cast<unsigned int>(size));
}
#else
long long writeSome(int fd, std::string_view bytes)
{
    return ::write(fd, bytes.data(), bytes.size());
}
#endif

}  // namespace

Status StringSink::write(std::string_view bytes)
{
    m_bytes.append(bytes);
    return Status::success();
}

Status FileDescriptorSink::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        long long written = writeSome(m_fd, bytes);
        if (written < 0) {
            // A signal arrived before any byte went out, so the same bytes are tried again.
            if (errno == EINTR) {
                continue;
            }
            return fileError("write", m_name, errno);
        }
        // Zero sets no errno, so a full disk is reported; retrying could loop forever.
        if (written == 0) {
            return fileError("write", m_name, ENOSPC);
        }
        // A write may take only part: with 4 of 10 bytes gone, the next round starts at the fifth.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Status::success();
}

Error fileError(std::string_view action, std::string_view name, int errnum)
{
    std::string message(action);
    message.append(" ").append(name).append(": ");
#ifdef _WIN32
    // The checked variant, since the C runtime there marks strerror unsafe.
    char reason[256] = {};
    strerror_s(reason, sizeof reason, errnum);
    message.append(reason);
#else
    message.append(std::strerror(errnum));
#endif
    return Error{message};
}

}  // namespace pricelist::pdf
