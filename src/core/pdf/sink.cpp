#include "pdf/sink.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pricelist::pdf {

Status StringSink::write(std::string_view bytes)
{
    m_bytes.append(bytes);
    return Status::success();
}

Status FileDescriptorSink::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fileError("write", m_name, errno);
        }
        if (written == 0) {
            return fileError("write", m_name, ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Status::success();
}

Error fileError(std::string_view action, std::string_view name, int errnum)
{
    std::string message(action);
    message.append(" ").append(name).append(": ").append(std::strerror(errnum));
    return Error{message};
}

}  // namespace pricelist::pdf
