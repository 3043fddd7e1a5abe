/*
 * Finds a page in a SQLite file from the page size in its header, to overwrite that page or to
 * count the pages from the file's length. Trouble is reported as a gtest failure.
 */
#include "damaged_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "platform.h"

namespace pricelist::testing {

namespace {

// The header's big-endian page size at offset 16; 1 stands for 65536.
unsigned pageSizeOf(const std::string& path)
{
    std::ifstream in(utf8Path(path), std::ios::binary);
    char header[18] = {};
    if (!in.read(header, sizeof header)) {
        ADD_FAILURE() << path << " has no SQLite header";
        return 4096;
    }
    // Going through unsigned char keeps bytes above 0x7F from turning negative: 0x10 0x00 gives
    // 4096, and 0x00 0x01 gives 1, returned as 65536.
    const unsigned size = static_cast<unsigned>(static_cast<unsigned char>(header[16])) << 8 |
                          static_cast<unsigned char>(header[17]);
    return size == 1 ? 65536 : size;
}

}  // namespace

unsigned pageCount(const std::string& path)
{
    std::ifstream in(utf8Path(path), std::ios::binary | std::ios::ate);
    return static_cast<unsigned>(static_cast<std::uint64_t>(in.tellg()) / pageSizeOf(path));
}

void damagePage(const std::string& path, unsigned page)
{
    const unsigned pageSize = pageSizeOf(path);
    // Opening for both reading and writing keeps the existing content, so the other pages survive.
    std::fstream file(utf8Path(path), std::ios::binary | std::ios::in | std::ios::out);
    // Page 3 of 4096-byte pages starts at byte 8192. `page` must be at least 1, since the
    // subtraction is unsigned.
    file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    const std::string garbage(pageSize, '\xff');
    if (!file.write(garbage.data(), static_cast<std::streamsize>(garbage.size())) || !file.flush()) {
        ADD_FAILURE() << "cannot overwrite page " << page << " of " << path;
    }
}

}  // namespace pricelist::testing
