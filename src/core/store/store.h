#pragma once

#include <string>
#include <vector>

#include "models/business_details.h"
#include "models/items.h"
#include "store/database.h"

namespace pricelist {

// The process-wide handle on "./pricelist.db", made once at start-up.
extern Database db;

// The process-wide item list, in the order the store returns the rows.
// Changed only by a successful reloadItems.
extern std::vector<Item> items;

// Creates the tables `business` and `items` where they are missing; the
// outcome is not examined.
void initDB();

// What a reload did to `items`.
enum class ItemsReload { Unchanged, Changed };

// Brings `items` up to what the table holds: replaced only by a complete
// read, or brought up to date by this program's own changes when nothing
// else wrote. On failure writes "Error loading items: <error>" to standard
// output, leaves `items` as it was and gives the error.
Result<ItemsReload> reloadItems();

// reloadItems() for the callers that leave its failure to the line it writes.
void loadItemsFromDB();

// Stores a new entry at the end of the list. `price` is kept as SQLite's
// text for it.
Status addItem(const std::string& name, double price);

// What changeItem found: another copy of the program may have deleted the
// entry meanwhile, and then nothing is stored.
enum class ItemChange { Changed, NoLongerStored };

// Changes the stored entry with the key `id`.
Result<ItemChange> changeItem(const std::string& id, const std::string& name, double price);

// Deletes the stored entry with the key `id`; a key that matches no row
// changes nothing and is no error.
Status removeItem(const std::string& id);

// Reads the one stored business row. No row is no error: the details are
// then empty. A NULL column stops the reading there, leaving it and the
// columns after it empty. A statement that fails (a locked or damaged file)
// is an error, in SQLite's words.
Result<BusinessDetails> readBusinessDetails();

// Replaces the stored business row with `details` in one transaction, so a
// failure keeps the previous row.
Status saveBusinessDetails(const BusinessDetails& details);

}  // namespace pricelist
