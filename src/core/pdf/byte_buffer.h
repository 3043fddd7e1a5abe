#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace pricelist::pdf {

// A growable run of bytes written through a raw pointer: a caller asks for
// room for up to n bytes, writes them and commits the end. Unlike
// std::string, growing neither zero-fills nor checks the capacity per byte,
// which matters when page contents run to megabytes.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(ByteBuffer&&) noexcept = default;
    ByteBuffer& operator=(ByteBuffer&&) noexcept = default;

    // Room for `count` more bytes after the end; the pointer stays valid
    // until the next call that grows the buffer.
    char* room(std::size_t count)
    {
        if (m_capacity - m_size < count) {
            grow(count);
        }
        return m_data.get() + m_size;
    }
    // Marks the bytes up to `end` (inside the room) as written.
    void commit(const char* end) { m_size = static_cast<std::size_t>(end - m_data.get()); }

    ByteBuffer& append(std::string_view bytes)
    {
        char* out = room(bytes.size());
        if (!bytes.empty()) {
            std::memcpy(out, bytes.data(), bytes.size());
        }
        m_size += bytes.size();
        return *this;
    }
    void push_back(char c) { *room(1) = c, ++m_size; }
    void resize(std::size_t size) { m_size = size; }  // shrinking only
    void clear() { m_size = 0; }

    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    std::string_view view() const { return {m_data.get(), m_size}; }

private:
    struct Free {
        void operator()(char* data) const { std::free(data); }
    };

    void grow(std::size_t count);

    std::unique_ptr<char, Free> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace pricelist::pdf
