#pragma once

#include <string>
#include <string_view>

#include "status.h"

namespace pricelist::pdf {

// Where a document goes: the whole file in one call, or in pieces while it
// is composed (Document::streamTo); a sink reports a failure in its own words.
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

}  // namespace pricelist::pdf
