#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct hb_blob_t;
struct hb_face_t;

namespace pricelist::pdf::text {

// One table of a face, read field by field: big-endian, every read checked
// against the table's end, so that a short or damaged table gives false
// rather than bytes from beyond it. A table the face lacks is empty.
class FontTable {
public:
    FontTable(hb_face_t* face, std::uint32_t tag);
    ~FontTable();
    FontTable(const FontTable&) = delete;
    FontTable& operator=(const FontTable&) = delete;

    bool u16(std::size_t at, std::uint32_t& value) const;
    bool u32(std::size_t at, std::uint32_t& value) const;
    // The 16-bit count at `at` and the 16-bit offsets after it, each made
    // absolute from `base`, as OpenType's layout tables list their parts.
    bool offsets(std::size_t at, std::size_t base, std::vector<std::size_t>& out) const;

private:
    hb_blob_t* m_blob;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace pricelist::pdf::text
