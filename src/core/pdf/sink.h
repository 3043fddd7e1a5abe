#pragma once

#include <string>
#include <string_view>

#include "status.h"

namespace pricelist::pdf {

// Where a finished document goes. The writer hands over the whole file in one
// call; a sink reports a failure in its own words.
class Sink {
public:
    virtual ~Sink() = default;
    virtual Status write(std::string_view bytes) = 0;
};

// Keeps the bytes in memory.
class StringSink : public Sink {
public:
    Status write(std::string_view bytes) override;
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Writes to an open file descriptor, which stays owned by the caller. Failures
// read "write <name>: <reason>".
class FileDescriptorSink : public Sink {
public:
    FileDescriptorSink(int fd, std::string name) : m_fd(fd), m_name(std::move(name)) {}
    Status write(std::string_view bytes) override;

private:
    int m_fd;
    std::string m_name;
};

// The error texts of the file output: "<action> <name>: <reason of errnum>".
Error fileError(std::string_view action, std::string_view name, int errnum);

}  // namespace pricelist::pdf
