// The exported CSV and the clipboard's text, byte for byte, and the round
// trip: what is written reads back as exactly the names and prices stored.
#include "transfer/item_table_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbers/parse_float.h"
#include "table_description.h"
#include "transfer/item_table_reader.h"

namespace pricelist::testing {
namespace {

TEST(ItemTableWriter, CsvIsWhatSpreadsheetsSplitIntoColumns)
{
    const std::vector<Item> items = {
        {"1", "Bread", "1.5"},      {"2", "Tea, green", "2.0"}, {"3", "12\" pizza", "9.0"},
        {"4", "Two\nlines", "3.0"}, {"5", " Salt ", "0.5"},     {"6", "Tab\there", "1.0"},
        {"7", "No price", ""},
    };
    EXPECT_EQ(writeItemsCsv(items), "\xEF\xBB\xBFItem,Price\r\n"
                                    "Bread,1.5\r\n"
                                    "\"Tea, green\",2.0\r\n"
                                    "\"12\"\" pizza\",9.0\r\n"
                                    "\"Two\nlines\",3.0\r\n"
                                    "\" Salt \",0.5\r\n"
                                    "Tab\there,1.0\r\n"
                                    "No price,\r\n");
    EXPECT_EQ(writeItemsCsv({}), "\xEF\xBB\xBFItem,Price\r\n");
}

TEST(ItemTableWriter, TsvHasNoHeaderAndQuotesTabs)
{
    const std::vector<Item> items = {
        {"1", "Bread", "1.5"},        {"2", "Tea, green", "2.0"}, {"3", "Tab\there", "1.0"},
        {"4", "Two\r\nlines", "3.0"}, {"5", "Say \"hi\"", "4.0"},
    };
    EXPECT_EQ(writeItemsTsv(items), "Bread\t1.5\r\n"
                                    "Tea, green\t2.0\r\n"
                                    "\"Tab\there\"\t1.0\r\n"
                                    "\"Two\r\nlines\"\t3.0\r\n"
                                    "\"Say \"\"hi\"\"\"\t4.0\r\n");
}

// Names a shop keeps, in the scripts the price list prints, with everything
// a CSV must quote or keep; prices as the store writes them.
const std::vector<Item> shopItems = {
    {"1", "Bread", "1.5"},
    {"2", "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65", "4.25"},
    {"3", "\xD0\xA5\xD0\xBB\xD0\xB5\xD0\xB1 \xD1\x80\xD0\xB6\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB9", "55.0"},
    {"4", "\xD8\xAE\xD8\xA8\xD8\xB2 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "3.0"},
    {"5", "\xE7\xBB\xBF\xE8\x8C\xB6 \xE6\x8A\xB9\xE8\x8C\xB6", "12.0"},
    {"6", "\xED\x95\x9C\xEA\xB5\xAD \xEB\xB0\xA5", "7000.0"},
    {"7", "12\" pizza, \"extra\" cheese", "9.99"},
    {"8", "Two\nlines", "1.0"},
    {"9", "CR\rand CRLF\r\nkept", "2.0"},
    {"10", "  spaces around  ", "0.05"},
    {"11", "\ttabs\t", "1.0e-05"},
    {"12", "semi;colon", "1000000.0"},
    {"13", "   ", "0.0"},
    {"14", "1234", "-2.5"},
    {"15", "\"", "3.0"},
    {"16", "Item", "1.0"},
    {"17", "\xF0\x9F\x8D\x9E emoji", "1.0"},
};

// The round trip as the import reads it: every name and stored price text
// back in order, and each price read as the stored text reads.
void expectSameItems(const ItemTable& table, const std::vector<Item>& items)
{
    ASSERT_EQ(table.refused.size(), 0u) << table.refused[0].line << ": " << table.refused[0].reason;
    ASSERT_EQ(table.items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(table.items[i].name, items[i].Item) << "row " << i;
        EXPECT_EQ(table.items[i].priceText, items[i].Price) << "row " << i;
        EXPECT_EQ(table.items[i].price, parseFloat(items[i].Price)) << "row " << i;
    }
}

TEST(ItemTableWriter, CsvReadsBackAsTheSameItems)
{
    const Result<ItemTable> table = readItemTable(writeItemsCsv(shopItems));
    ASSERT_TRUE(table.ok()) << table.message();
    EXPECT_TRUE(table->hadHeader);
    EXPECT_EQ(table->separator, ',');
    expectSameItems(*table, shopItems);
}

TEST(ItemTableWriter, TsvReadsBackAsTheSameItems)
{
    const Result<ItemTable> table = readItemTable(writeItemsTsv(shopItems));
    ASSERT_TRUE(table.ok()) << table.message();
    EXPECT_EQ(table->separator, '\t');
    expectSameItems(*table, shopItems);
}

// Each name alone, so that no other row helps the reader find the columns.
TEST(ItemTableWriter, EachNameAloneReadsBack)
{
    for (const Item& item : shopItems) {
        const Result<ItemTable> table = readItemTable(writeItemsCsv({item}));
        ASSERT_TRUE(table.ok()) << item.Item << ": " << table.message();
        expectSameItems(*table, {item});
    }
}

}  // namespace
}  // namespace pricelist::testing
