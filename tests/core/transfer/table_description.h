#pragma once

#include <charconv>
#include <string>
#include <vector>

#include "transfer/item_table_reader.h"

namespace pricelist::testing {

// A read table as lines that a failing test prints readably: each item as
// "<line>: <name> = <price> [<price text>]", each refusal as
// "<line> refused: <reason>", in file order within each kind.
inline std::vector<std::string> described(const ItemTable& table)
{
    std::vector<std::string> lines;
    for (const ImportedItem& item : table.items) {
        char price[32];
        const auto written = std::to_chars(price, price + sizeof price, item.price);
        lines.push_back(std::to_string(item.line) + ": " + item.name + " = " +
                        std::string(price, written.ptr) + " [" + item.priceText + "]");
    }
    for (const RefusedLine& refused : table.refused) {
        lines.push_back(std::to_string(refused.line) + " refused: " + refused.reason);
    }
    return lines;
}

}  // namespace pricelist::testing
