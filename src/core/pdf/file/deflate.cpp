/*
 * Turns each block of bytes into one complete zlib stream, through libdeflate or zlib as chosen at
 * build time. Both branches define State, the constructor and compress, while fail and the
 * destructor are shared. Every successful call refills the one output buffer in State, which is
 * why the view it returns does not outlast the next call. A failure, even in the constructor,
 * stays in m_status and stops later calls before they reach the library.
 */
#include "pdf/file/deflate.h"

#include "pdf/file/byte_buffer.h"

#ifdef PRICELIST_HAVE_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

namespace pricelist::pdf {

namespace {

constexpr int fastestLevel = 1;
constexpr std::string_view outOfMemory = "out of memory";

}  // namespace

std::string_view Deflater::fail(std::string_view reason)
{
    if (m_status.ok()) {
        m_status = Error{"cannot compress the PDF content: " + std::string(reason)};
    }
    return {};
}

#ifdef PRICELIST_HAVE_LIBDEFLATE

struct Deflater::State {
    ByteBuffer output;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(fastestLevel);
    ~State() { libdeflate_free_compressor(compressor); }
};

Deflater::Deflater() : m_state(std::make_unique<State>())
{
    if (m_state->compressor == nullptr) {
        fail(outOfMemory);
    }
}

std::string_view Deflater::compress(std::string_view data)
{
    if (!m_status.ok()) {
        return {};
    }
    ByteBuffer& output = m_state->output;
    output.clear();
    std::size_t bound = libdeflate_zlib_compress_bound(m_state->compressor, data.size());
    char* out = output.room(bound);
    // 0 means the output did not fit, which the bound rules out.
    std::size_t written = libdeflate_zlib_compress(m_state->compressor, data.data(), data.size(), out, bound);
    if (written == 0) {
        return fail("the compressed form exceeds its bound");
    }
    output.commit(out + written);
    return output.view();
}

#else

struct Deflater::State {
    ByteBuffer output;
    // Zeroed because deflateInit reads zalloc, zfree and opaque, where null selects zlib's default
    // allocators.
    z_stream stream{};
    ~State() { deflateEnd(&stream); }
};

Deflater::Deflater() : m_state(std::make_unique<State>())
{
    if (deflateInit(&m_state->stream, fastestLevel) != Z_OK) {
        fail(outOfMemory);
    }
}

std::string_view Deflater::compress(std::string_view data)
{
    if (!m_status.ok()) {
        return {};
    }
    z_stream& stream = m_state->stream;
    ByteBuffer& output = m_state->output;
    // Drops the previous stream but keeps the allocated memory and the level, so each result
    // stands alone.
    if (deflateReset(&stream) != Z_OK) {
        return fail("the compressor is in an unusable state");
    }
    output.clear();
    std::size_t bound = deflateBound(&stream, static_cast<uLong>(data.size()));
    char* out = output.room(bound);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = static_cast<uInt>(bound);
    if (int result = deflate(&stream, Z_FINISH); result != Z_STREAM_END) {
        return fail(zError(result));
    }
    // avail_out now holds the unused room: with a bound of 100 and 40 left, 60 bytes are
    // committed.
    output.commit(out + (bound - stream.avail_out));
    return output.view();
}

#endif

// Defined here, where State is complete, as unique_ptr needs to delete it.
Deflater::~Deflater() = default;

}  // namespace pricelist::pdf
