#pragma once

#include <string>
#include <string_view>

namespace pricelist::testing {

// A whole file's bytes; empty when it cannot be read. Paths are UTF-8.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

}  // namespace pricelist::testing
