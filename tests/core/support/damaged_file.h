#pragma once

#include <string>

namespace pricelist::testing {

// Overwrites page `page` (counting from 1, as SQLite does) of the SQLite file
// at `path` with bytes no b-tree page can begin with, as a failing disk or a
// stray write would leave it; SQLite then calls the file malformed when a
// statement reaches that page. The file's page size is read from its header.
void damagePage(const std::string& path, unsigned page);

// How many pages the SQLite file at `path` holds, from its size.
unsigned pageCount(const std::string& path);

}  // namespace pricelist::testing
