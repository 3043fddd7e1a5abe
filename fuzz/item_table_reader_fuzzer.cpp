// The item table reader on any bytes: it must not crash, and what it reads
// must hold together: rows in file order, finite prices, the refusals
// bounded, and the items written out as CSV read back as the same items.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/item_table_reader.h"
#include "transfer/item_table_writer.h"

namespace {

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::string shortestText(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

void checkTable(const pricelist::ItemTable& table)
{
    require(table.separator == ',' || table.separator == ';' || table.separator == '\t');
    require(table.refused.size() <= pricelist::maxListedRefusals + 1);
    std::size_t line = 0;
    for (const pricelist::ImportedItem& item : table.items) {
        require(item.line > line);
        line = item.line;
        require(std::isfinite(item.price));
        require(!item.name.empty() && !item.priceText.empty());
    }
}

void checkRoundTrip(const pricelist::ItemTable& table)
{
    std::vector<pricelist::Item> items;
    for (const pricelist::ImportedItem& item : table.items) {
        items.push_back({"", item.name, shortestText(item.price)});
    }
    const pricelist::Result<pricelist::ItemTable> again =
        pricelist::readItemTable(pricelist::writeItemsCsv(items));
    if (items.empty()) {
        return;
    }
    require(again.ok());
    require(again->refused.empty() && again->items.size() == items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        require(again->items[i].name == items[i].Item);
        require(again->items[i].price == table.items[i].price);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const pricelist::Result<pricelist::ItemTable> table = pricelist::readItemTable(bytes);
    if (table.ok()) {
        checkTable(*table);
        checkRoundTrip(*table);
    }
    return 0;
}
