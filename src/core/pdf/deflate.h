#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pricelist::pdf {

// Compresses streams into zlib format (/FlateDecode) at level 1, the fastest:
// a price list is mostly repeated operators, which compress well even so.
// One compressor is reused for every stream of a document.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The compressed form of `data`, valid until the next call.
    std::string_view compress(std::string_view data);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace pricelist::pdf
