#pragma once

#include <string>
#include <vector>

#include "models/items.h"

namespace pricelist {

// The items as a CSV file that spreadsheets open with the columns split:
// UTF-8 with a byte order mark, CRLF line ends, the header "Item,Price",
// fields quoted where they hold a comma, quote, line break or outer space,
// and each price as its stored text.
std::string writeItemsCsv(const std::vector<Item>& items);

// The items as the clipboard's tab-separated text, which pastes into a
// spreadsheet as two columns: no header, fields holding a tab, a line break
// or a quote quoted.
std::string writeItemsTsv(const std::vector<Item>& items);

}  // namespace pricelist
