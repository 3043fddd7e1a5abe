#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"

namespace pricelist {

// One row of a table that can be stored as an item.
struct ImportedItem {
    std::size_t line;       // 1-based line of the file where the row starts
    std::string name;       // exactly as in the file, spaces and line breaks kept
    double price;           // as the Add Item dialog reads it
    std::string priceText;  // the cell as it appeared
};

// A row that cannot be stored, and why, in the program's own words.
struct RefusedLine {
    std::size_t line;
    std::string reason;  // e.g. "price must be a number"
};

// At most this many refused rows are listed; the others are only counted,
// so that a file of nothing but bad rows cannot fill the memory with reasons.
inline constexpr std::size_t maxListedRefusals = 1000;
// Rows after this many are not read; one refusal says so.
inline constexpr std::size_t maxTableRows = 1'000'000;
// A larger file is refused before anything is read, and a caller reading a
// file need read no more than this and a byte to know.
inline constexpr std::size_t maxTableBytes = 64 * 1024 * 1024;

struct ItemTable {
    std::vector<ImportedItem> items;   // file order
    std::vector<RefusedLine> refused;  // file order, at most maxListedRefusals
    std::size_t unlistedRefusals = 0;  // refused rows beyond those listed
    std::string encoding;              // "UTF-8", "UTF-16LE", "UTF-16BE" or "Windows-1252"
    char separator = ',';              // ',', ';' or '\t'
    bool hadHeader = false;
};

// Reads the item table in what a spreadsheet writes to a file or the
// clipboard (the clipboard's text given as UTF-8): the encoding from the
// byte order mark, else UTF-8 where the bytes are UTF-8, else Windows-1252;
// the separator; RFC 4180 quoting; CRLF, LF or CR line ends. The name and
// price columns come from a header row (item, name, product, description;
// price, cost, amount; any case), or else are the first text column and the
// first column of prices. Each price is read as the Add Item dialog reads
// it; in a semicolon-separated file, where Excel writes decimal commas,
// "12,50" reads as 12.5 too. Blank rows are skipped. Fails only when no
// table can be read at all, or the bytes are more than maxTableBytes; a row
// that cannot be stored is refused with its line and the reason. Time is linear and memory a small multiple
// of the input's size.
Result<ItemTable> readItemTable(std::string_view bytes);

}  // namespace pricelist
