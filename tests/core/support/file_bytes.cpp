/*
 * Reads and writes whole files in binary mode, so line endings pass through unchanged; writing
 * replaces whatever the file held before.
 */
#include "file_bytes.h"

#include <fstream>
#include <sstream>

#include "platform.h"

namespace pricelist::testing {

std::string readFile(const std::string& path)
{
    std::ifstream in(utf8Path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(utf8Path(path), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace pricelist::testing
