#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "expect.h"

namespace pricelist::pdf {

// A growable run of bytes written through a raw pointer: a caller asks for
// room for up to n bytes, writes them and commits the end. Unlike
// std::string, growing neither zero-fills nor checks the capacity per byte,
// which matters when page contents run to megabytes.
class ByteBuffer {
public:
    ByteBuffer() = default;
    // A buffer moved from is left empty, as a new one is, and can be
    // written again: a defaulted move would leave its size and capacity
    // beside a null pointer.
    ByteBuffer(ByteBuffer&& other) noexcept
        : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)), m_roomEnd(std::exchange(other.m_roomEnd, 0))
    {
    }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept
    {
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_roomEnd = std::exchange(other.m_roomEnd, 0);
        return *this;
    }

    // Room for `count` more bytes after the end; the pointer stays valid
    // until the next call that grows the buffer.
    char* room(std::size_t count)
    {
        if (m_capacity - m_size < count) {
            grow(count);
        }
        m_roomEnd = m_size + count;
        return m_data.get() + m_size;
    }
    // Marks the bytes up to `end` (inside the room) as written. The rooms
    // are counted by hand from what a writer may put there at most.
    void commit(const char* end)
    {
        auto size = static_cast<std::size_t>(end - m_data.get());
        PRICELIST_EXPECT(size <= m_roomEnd, "a write stays within the room asked for");
        m_size = size;
    }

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
    std::size_t m_roomEnd = 0;  // where the room last asked for ends
};

}  // namespace pricelist::pdf
