#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "status.h"

namespace pricelist::pdf {

// Compresses streams into zlib format (/FlateDecode) at level 1, the fastest:
// a price list is mostly repeated operators, which compress well even so.
// One compressor is reused for every stream of a document.
//
// The compressor cannot fail on input of any size once it is made, but its
// results are checked all the same: the first failure is kept, as a write
// error is, and every stream compressed after it comes back empty.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The compressed form of `data`, valid until the next call; empty after
    // a failure.
    std::string_view compress(std::string_view data);
    // The first failure, or success.
    const Status& status() const { return m_status; }

private:
    struct State;
    std::string_view fail(std::string_view reason);

    std::unique_ptr<State> m_state;
    Status m_status;
};

}  // namespace pricelist::pdf
