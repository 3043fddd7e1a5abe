#pragma once

#include <string>

namespace pricelist {

// One price-list entry as the store gives it back: all three fields are the
// stored texts. A plain value, so a copy outlives any reload of the list.
struct Item {
    std::string ID;     // the row's integer key as decimal text, e.g. "27"
    std::string Item;   // the name exactly as typed
    std::string Price;  // the price text as stored, e.g. "200.0"; empty for NULL
};

}  // namespace pricelist
