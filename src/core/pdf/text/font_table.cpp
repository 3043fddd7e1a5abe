/*
 * Bounds-checked big-endian reads over one font table, whose blob stays referenced for the
 * object's lifetime; the wider reads are built on the 16-bit one, so its range check covers them
 * all.
 */
#include "pdf/text/font_table.h"

#include <hb.h>

namespace pricelist::pdf::text {

FontTable::FontTable(hb_face_t* face, std::uint32_t tag) : m_blob(hb_face_reference_table(face, tag))
{
    unsigned length = 0;
    m_data = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(m_blob, &length));
    m_size = length;
}

FontTable::~FontTable()
{
    hb_blob_destroy(m_blob);
}

bool FontTable::u16(std::size_t at, std::uint32_t& value) const
{
    // Comparing what remains, rather than `at + 2`, keeps a huge offset from wrapping round; in a
    // table of 10 bytes, 8 is the last offset that passes.
    if (m_data == nullptr || at > m_size || m_size - at < 2) {
        return false;
    }
    value = (std::uint32_t{m_data[at]} << 8) | m_data[at + 1];
    return true;
}

bool FontTable::u32(std::size_t at, std::uint32_t& value) const
{
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    if (!u16(at, high) || !u16(at + 2, low)) {
        return false;
    }
    value = (high << 16) | low;
    return true;
}

bool FontTable::offsets(std::size_t at, std::size_t base, std::vector<std::size_t>& out) const
{
    std::uint32_t count = 0;
    if (!u16(at, count)) {
        return false;
    }
    out.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t offset = 0;
        if (!u16(at + 2 + 2 * std::size_t{i}, offset)) {
            return false;
        }
        // When a later read fails, the offsets gathered so far stay in `out`.
        out.push_back(base + offset);
    }
    return true;
}

}  // namespace pricelist::pdf::text
