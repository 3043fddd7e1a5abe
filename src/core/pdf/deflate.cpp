/*
 * Compresses data into zlib format, with libdeflate when it is built in and zlib otherwise, adding
 * the result to the end of the caller's string. Either way compress() grows the string by the
 * largest size the library may need, compresses into that space and cuts the string to what was
 * written. The compressor is allocated once and reused.
 */
#include "pdf/deflate.h"

#include <new>
#include <stdexcept>

#ifdef PRICELIST_HAVE_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

namespace pricelist::pdf {

namespace {

constexpr int fastestLevel = 1;

}  // namespace

#ifdef PRICELIST_HAVE_LIBDEFLATE

struct Deflater::State {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(fastestLevel);
    ~State() { libdeflate_free_compressor(compressor); }
};

Deflater::Deflater() : m_state(std::make_unique<State>())
{
    if (m_state->compressor == nullptr) {
        throw std::bad_alloc();
    }
}

void Deflater::compress(std::string_view data, std::string& out)
{
    std::size_t start = out.size();
    std::size_t bound = libdeflate_zlib_compress_bound(m_state->compressor, data.size());
    // Growing without zero-filling first would need C++23's resize_and_overwrite.
    out.resize(start + bound);
    std::size_t written =
        libdeflate_zlib_compress(m_state->compressor, data.data(), data.size(), out.data() + start, bound);
    out.resize(start + written);
}

#else

struct Deflater::State {
    // The zeroed fields make zlib use its own allocator; deflateInit() reads them.
    z_stream stream{};
    ~State() { deflateEnd(&stream); }
};

Deflater::Deflater() : m_state(std::make_unique<State>())
{
    if (deflateInit(&m_state->stream, fastestLevel) != Z_OK) {
        throw std::bad_alloc();
    }
}

void Deflater::compress(std::string_view data, std::string& out)
{
    z_stream& stream = m_state->stream;
    // Starts a new stream in the memory already allocated, at the same level.
    deflateReset(&stream);
    std::size_t start = out.size();
    std::size_t bound = deflateBound(&stream, static_cast<uLong>(data.size()));
    out.resize(start + bound);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + start);
    stream.avail_out = static_cast<uInt>(bound);
    deflate(&stream, Z_FINISH);
    // avail_out is what is left of the bound: with 100 reserved and 30 left, 70 bytes stay.
    out.resize(start + bound - stream.avail_out);
}

#endif

Deflater::~Deflater() = default;

}  // namespace pricelist::pdf
