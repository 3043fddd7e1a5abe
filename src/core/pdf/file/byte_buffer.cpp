#include "pdf/file/byte_buffer.h"

#include <algorithm>
#include <new>

namespace pricelist::pdf {

void ByteBuffer::grow(std::size_t count)
{
    // Doubling keeps appends amortised constant; realloc can move large
    // blocks by remapping instead of copying.
    std::size_t capacity = std::max({m_size + count, 2 * m_capacity, std::size_t{4096}});
    auto* data = static_cast<char*>(std::realloc(m_data.get(), capacity));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    m_data.release();
    m_data.reset(data);
    m_capacity = capacity;
}

}  // namespace pricelist::pdf
