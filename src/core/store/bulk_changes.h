#pragma once

#include <string>
#include <vector>

#include "status.h"

namespace pricelist {

// Changes of many stored items at once. Each runs in one transaction: on any
// failure nothing is stored and the error is SQLite's message; on success
// `items` is reloaded and holds exactly what is stored.

struct NewItem {
    std::string name;
    double price;
};
// Stores the new items in order, after the existing ones.
Status addItems(const std::vector<NewItem>& newItems);

struct ItemEdit {
    std::string id;
    std::string name;
    double price;
};
// Changes the stored entries with the given keys; a key no longer stored
// changes nothing.
Status changeItems(const std::vector<ItemEdit>& edits);

// Deletes the stored entries with the given keys.
Status removeItems(const std::vector<std::string>& ids);

// An import that both changes stored entries and adds new ones: the changes,
// then the additions, all in the one transaction.
Status changeAndAddItems(const std::vector<ItemEdit>& edits, const std::vector<NewItem>& newItems);

}  // namespace pricelist
