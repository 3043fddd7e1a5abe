/*
 * Inflates and deflates zlib data through a fixed 16 KiB output buffer. Both directions run the
 * same loop: feedSlice tops up the input, zlib fills the buffer, and the produced bytes are passed
 * on before the buffer is reused. Inflation hands them to the caller's sink, while deflation
 * collects them in one string. The loops end at Z_STREAM_END or on an error.
 */
#include "pdf/images/zlib_stream.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include <zlib.h>

namespace pricelist::pdf {

namespace {

// zlib counts its buffers in `uInt`; larger inputs are fed in slices.
constexpr std::size_t maxSlice = UINT_MAX;

std::string zlibMessage(const z_stream& stream, int code)
{
    return stream.msg ? stream.msg : zError(code);
}

struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

struct DeflateEnd {
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

// Refills only once zlib has used up the previous slice. `rest` shrinks as soon as a slice is
// handed over, so an empty `rest` means nothing is left to feed, not that zlib has consumed
// everything.
void feedSlice(z_stream& stream, std::string_view& rest)
{
    if (stream.avail_in == 0 && !rest.empty()) {
        const std::size_t slice = std::min(rest.size(), maxSlice);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
        stream.avail_in = static_cast<uInt>(slice);
        rest.remove_prefix(slice);
    }
}

}  // namespace

Status inflateStream(std::string_view compressed, const InflateSink& sink, std::string_view truncatedMessage)
{
    z_stream stream{};
    if (int code = inflateInit(&stream); code != Z_OK) {
        return Error{zlibMessage(stream, code)};
    }
    std::unique_ptr<z_stream, InflateEnd> guard(&stream);

    std::array<char, 16384> buffer;
    std::string_view rest = compressed;
    for (;;) {
        feedSlice(stream, rest);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int code = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - stream.avail_out;
        if (produced > 0) {
            if (Status status = sink(std::string_view(buffer.data(), produced)); !status) {
                return status;
            }
        }
        if (code == Z_STREAM_END) {
            return Status::success();
        }
        // Z_BUF_ERROR means no progress was possible. With no input left either, the stream can
        // never reach its end; empty input lands here too.
        if (code == Z_BUF_ERROR && stream.avail_in == 0 && rest.empty()) {
            return Error{std::string(truncatedMessage)};
        }
        if (code != Z_OK && code != Z_BUF_ERROR) {
            return Error{zlibMessage(stream, code)};
        }
    }
}

Result<std::string> deflateBytes(std::string_view raw)
{
    z_stream stream{};
    if (int code = deflateInit(&stream, Z_DEFAULT_COMPRESSION); code != Z_OK) {
        return Error{zlibMessage(stream, code)};
    }
    std::unique_ptr<z_stream, DeflateEnd> guard(&stream);

    std::string out;
    std::array<char, 16384> buffer;
    std::string_view rest = raw;
    for (;;) {
        feedSlice(stream, rest);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        // Z_FINISH may already accompany the last unconsumed slice. Since `rest` stays empty, each
        // later turn repeats it, as zlib requires, until the trailer is out. Empty input still
        // yields a valid stream.
        const int flush = rest.empty() ? Z_FINISH : Z_NO_FLUSH;
        const int code = deflate(&stream, flush);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
        if (code == Z_STREAM_END) {
            return out;
        }
        if (code != Z_OK && code != Z_BUF_ERROR) {
            return Error{zlibMessage(stream, code)};
        }
    }
}

}  // namespace pricelist::pdf
