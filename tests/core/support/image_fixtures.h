#pragma once

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <zlib.h>

namespace pricelist::testing {

inline std::string fixturePath(const std::string& name)
{
    return std::string(IMAGE_FIXTURES_DIR) + "/" + name;
}

inline std::string fixtureBytes(const std::string& name)
{
    std::ifstream in(fixturePath(name), std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Inflates a whole zlib stream; empty when it is not one.
inline std::string inflated(std::string_view compressed)
{
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[4096];
    int code = Z_OK;
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        code = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return code == Z_STREAM_END ? out : std::string();
}

// A width by height picture of one-byte samples, its left half `left` and its
// right half `right`, row after row: what the fixtures hold.
inline std::string halves(int width, int height, const std::string& left, const std::string& right)
{
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out += x < width / 2 ? left : right;
        }
    }
    return out;
}

// Bytes a reader must refuse, with the message it must give.
struct RefusedBytes {
    const char* name;
    std::string bytes;
    const char* message;
};

// Printed by its name, not as the struct's raw bytes, in test listings and failures.
inline void PrintTo(const RefusedBytes& c, std::ostream* out)
{
    *out << c.name;
}

}  // namespace pricelist::testing
