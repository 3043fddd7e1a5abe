#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/items.h"
#include "store/database.h"

namespace pricelist {

// The process-wide handle on "./pricelist.db", made once at start-up.
extern Database db;

// The process-wide item list, in the order the store returns the rows.
// Replaced as a whole by each successful loadItemsFromDB.
extern std::vector<Item> items;

// The stored business details, in the column order of selectBusiness.
struct BusinessDetails {
    std::string name;
    std::string address;
    std::string phone;
    std::string postal;
    std::string logo;
};

// Creates the tables `business` and `items` where they are missing; the
// outcome is not examined.
void initDB();

// Rebuilds `items` from the table. On failure writes
// "Error loading items: <error>" to standard output and leaves `items` as it was.
void loadItemsFromDB();

// Reads the one stored business row; with no row or on any failure the texts
// not read stay empty (a NULL column stops the reading there).
BusinessDetails selectBusinessDetails();

// Replaces the stored business row with `details` in one transaction, so a
// failure keeps the previous row.
Status saveBusinessDetails(const BusinessDetails& details);

// Converts a price text to the nearest double, whatever the C locale says.
// The whole text must be one number (decimal, exponent, hexadecimal with a
// binary exponent, single underscores between digits, Inf/Infinity/NaN in
// any case); anything else gives 0.
double parseFloat(std::string_view text);

// The same reading as parseFloat, but nothing where the text is no number,
// so that a caller can tell a typed "0" from text that only reads as 0.
std::optional<double> parseNumber(std::string_view text);

}  // namespace pricelist
