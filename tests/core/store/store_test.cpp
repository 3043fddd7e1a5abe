// The store as the program uses it: the schema, the item list and its
// reload, the stored price texts, and the business details.
#include "store/store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "numbers/parse_float.h"
#include "store_fixture.h"

namespace pricelist::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps Windows from translating line ends, so two results compare byte for byte. A
// file that cannot be opened gives an empty string, not an error.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stores an entry as the item dialogs do, from the price as typed.
Status addTypedItem(const std::string& name, const std::string& priceText)
{
    // Typed text that is no number is stored rather than refused: "abc" reaches addItem as 0.
    return addItem(name, parseFloat(priceText));
}

// The keys come in list order, so comparing the result checks the order of the entries as well as
// which ones are there.
std::vector<std::string> itemIds()
{
    std::vector<std::string> ids;
    for (const Item& item : items) {
        ids.push_back(item.ID);
    }
    return ids;
}

using StoreTests = StoreTest;

TEST_F(StoreTests, FirstRunCreatesExactlyTheSchema)
{
    // Capturing starts before initDB, so a line printed by either call would fail the test.
    CoutCapture out;
    initDB();
    loadItemsFromDB();

    EXPECT_TRUE(items.empty());
    EXPECT_EQ(out.text(), "");
    RawConnection raw;
    // SQLite keeps the text of each CREATE TABLE, so tabs and line breaks count in this
    // comparison. It adds sqlite_sequence by itself for AUTOINCREMENT.
    EXPECT_EQ(raw.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"),
              (Rows{{"table", "business",
                     "CREATE TABLE business(\n\t\tid INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                     "\t\tname TEXT,\n\t\taddress TEXT,\n\t\tphone TEXT,\n\t\tpostal TEXT,\n"
                     "\t\tlogo TEXT\n\t)"},
                    {"table", "items",
                     "CREATE TABLE items(\n\t\tid INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                     "\t\titem TEXT,\n\t\tprice TEXT\n\t)"},
                    {"table", "sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"}}));
    // WAL mode is recorded in the file, so a second connection would see it here. "delete" is
    // SQLite's default rollback journal.
    EXPECT_EQ(raw.rows("PRAGMA journal_mode"), (Rows{{"delete"}}));
}

TEST_F(StoreTests, LaterRunChangesNothingAndReadsInAddingOrder)
{
    initDB();
    ASSERT_TRUE(addTypedItem("Sugar", "200").ok());
    ASSERT_TRUE(addTypedItem("Bread", "55.5").ok());
    ASSERT_TRUE(addTypedItem("Milk", "60").ok());
    // Two checks are needed: ok() says that the statement ran, the value says whether a row with
    // that key was still there.
    const Result<ItemChange> changed = changeItem("2", "Brown bread", 57.0);
    ASSERT_TRUE(changed.ok()) << changed.message();
    ASSERT_EQ(*changed, ItemChange::Changed);
    ASSERT_TRUE(saveBusinessDetails({"Shop", "Street 1", "0700", "PO 1", "logo.png"}).ok());
    // The handle is dropped first, so the bytes are read from a file that this program no longer
    // holds open.
    db = Database();
    const std::string before = fileBytes("pricelist.db");

    db = *Database::open("sqlite3", "./pricelist.db");
    initDB();
    loadItemsFromDB();

    // Stricter than comparing rows: SQLite raises a change counter in the file header when it
    // commits a write, so even a rewrite of the same data would show.
    EXPECT_EQ(fileBytes("pricelist.db"), before);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(itemIds(), (std::vector<std::string>{"1", "2", "3"}));
    // The changed entry keeps key 2 and with it its place between the other two.
    EXPECT_EQ(items[1].Item, "Brown bread");
    EXPECT_EQ(items[1].Price, "57.0");
}

TEST_F(StoreTests, InitLeavesAForeignTableAlone)
{
    // The table has the right name but lacks the item and price columns. initDB must neither
    // replace nor extend it, and the mismatch shows only when the reload asks for item.
    ASSERT_TRUE(db.execute("CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT)").ok());
    initDB();

    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT sql FROM sqlite_master WHERE name = 'items'"),
              (Rows{{"CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT)"}}));
    CoutCapture out;
    loadItemsFromDB();
    EXPECT_EQ(out.text(), "Error loading items: no such column: item\n");
}

TEST_F(StoreTests, KeysAreNeverReused)
{
    initDB();
    ASSERT_TRUE(addTypedItem("Sugar", "200").ok());
    ASSERT_TRUE(addTypedItem("Salt", "30").ok());
    loadItemsFromDB();
    EXPECT_EQ(itemIds(), (std::vector<std::string>{"1", "2"}));

    // It has to be the highest key that goes. A plain INTEGER PRIMARY KEY would take the largest
    // key left plus one and give Rice key 2 again; AUTOINCREMENT remembers that 2 was used and
    // gives 3.
    ASSERT_TRUE(removeItem(items[1].ID).ok());
    ASSERT_TRUE(addTypedItem("Rice", "150").ok());
    loadItemsFromDB();
    EXPECT_EQ(itemIds(), (std::vector<std::string>{"1", "3"}));
}

TEST_F(StoreTests, ChangingADeletedItemChangesNothingAndSaysSo)
{
    initDB();
    ASSERT_TRUE(addTypedItem("Sugar", "200").ok());
    ASSERT_TRUE(addTypedItem("Salt", "30").ok());
    ASSERT_TRUE(removeItem("2").ok());

    // A missing row is not an error for either call, but only changeItem reports it, since the
    // user's new values were not stored. Removing what is already gone counts as success.
    const Result<ItemChange> changed = changeItem("2", "Salt", 35.0);
    ASSERT_TRUE(changed.ok()) << changed.message();
    EXPECT_EQ(*changed, ItemChange::NoLongerStored);
    EXPECT_TRUE(removeItem("2").ok());
    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT id, item, price FROM items"), (Rows{{"1", "Sugar", "200.0"}}));
}

TEST_F(StoreTests, FailedReloadKeepsTheListAndPrintsOneLine)
{
    initDB();
    ASSERT_TRUE(addTypedItem("Sugar", "200").ok());
    ASSERT_TRUE(addTypedItem("Salt", "30").ok());
    loadItemsFromDB();
    ASSERT_EQ(items.size(), 2u);
    {
        // The block closes this second connection before the reload runs.
        RawConnection raw;
        raw.rows("DROP TABLE items");
    }

    CoutCapture out;
    loadItemsFromDB();
    EXPECT_EQ(out.text(), "Error loading items: no such table: items\n");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Item, "Sugar");
    EXPECT_EQ(items[1].Price, "30.0");
}

TEST_F(StoreTests, ReloadOfAnUnopenableFileKeepsTheListEmpty)
{
    // A folder in the file's place makes opening fail. initDB meets the same obstacle but prints
    // nothing, so the reload's line is the whole output.
    fs::create_directory("pricelist.db");
    CoutCapture out;
    initDB();
    loadItemsFromDB();

    EXPECT_TRUE(items.empty());
#ifdef _WIN32
    // SQLite's Windows file layer gives no system error for a folder in the
    // file's place on the first try, and ERROR_FILE_NOT_FOUND on the next.
    const std::string expected = "unable to open database file";
    // 21 is the length of "Error loading items: ". Only the start is compared, as what follows
    // SQLite's own words varies here.
    EXPECT_EQ(out.text().substr(0, 21 + expected.size()), "Error loading items: " + expected);
    EXPECT_EQ(readBusinessDetails().message().substr(0, expected.size()), expected);
#else
    EXPECT_EQ(out.text(), "Error loading items: unable to open database file: " +
                              std::system_category().message(EISDIR) + "\n");
    // The business details pass the same reason up in their result, without the prefix that the
    // reload prints.
    EXPECT_EQ(readBusinessDetails().message(),
              "unable to open database file: " + std::system_category().message(EISDIR));
#endif
}

// Another tool may leave NULL in either column; the list shows each as
// empty and still reads the other.
TEST_F(StoreTests, NullNameOrPriceReadsAsEmpty)
{
    initDB();
    RawConnection().rows("INSERT INTO items(item, price) VALUES(NULL, '5.0'), ('Salt', NULL)");
    loadItemsFromDB();

    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].ID, "1");
    EXPECT_EQ(items[0].Item, "");
    EXPECT_EQ(items[0].Price, "5.0");
    EXPECT_EQ(items[1].Item, "Salt");
    EXPECT_EQ(items[1].Price, "");
}

// SQLite calls the disk full when AUTOINCREMENT has no key left to give.
TEST_F(StoreTests, AddAfterTheLargestKeySaysThereIsNoRoomForIds)
{
    initDB();
    ASSERT_TRUE(addTypedItem("Sugar", "200").ok());
    // The UPDATE needs the row that the first add made in sqlite_sequence; without it, no row
    // would match. The value is the largest signed 64-bit integer, so there is no higher key for
    // the next add.
    RawConnection().rows("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'items'");

    EXPECT_EQ(addTypedItem("Salt", "30").message(), "the item list has no more room for ids");
    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT item FROM items"), (Rows{{"Sugar"}}));
}

// A price as typed, and the text SQLite stores for the number parseFloat
// made of it ("<NULL>" where the column holds NULL).
struct PriceCase {
    const char* typed;
    // The price column is TEXT, so SQLite turns the bound number into text, with at most 15
    // significant digits.
    const char* stored;
};

// Test listings show the typed text, not the struct's raw bytes.
void PrintTo(const PriceCase& c, std::ostream* out)
{
    *out << '"' << c.typed << '"';
}

class PriceStorage : public StoreTest, public ::testing::WithParamInterface<PriceCase> {};

// Each case checks the price twice: as the file holds it, through another connection, and as the
// reload puts it into the list.
TEST_P(PriceStorage, StoresSqlitesRenderingOfTheNumber)
{
    const PriceCase& price = GetParam();
    initDB();
    ASSERT_TRUE(addTypedItem("Thing", price.typed).ok());
    loadItemsFromDB();

    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT price FROM items"), (Rows{{price.stored}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].ID, "1");
    EXPECT_EQ(items[0].Item, "Thing");
    // The list has no mark for NULL and shows an empty price. Making one side a std::string
    // compares the characters; two plain pointers would compare addresses.
    const std::string expected = price.stored == std::string("<NULL>") ? "" : price.stored;
    EXPECT_EQ(items[0].Price, expected);
}

// The cases sit on the edges of the rendering: 123456789012345 stays plain while 1e15 gets an
// exponent, and 0.0001 stays plain while 0.00001 becomes 1.0e-05. 1e400 is beyond a double's range
// and becomes infinity. SQLite stores a bound NaN as NULL. Text that does not parse, such as
// "1,500" or " 200" with its leading blank, ends as 0.0.
INSTANTIATE_TEST_SUITE_P(
    Prices, PriceStorage,
    ::testing::Values(PriceCase{"200", "200.0"}, PriceCase{"19.99", "19.99"}, PriceCase{"150.50", "150.5"},
                      PriceCase{"0", "0.0"}, PriceCase{"-5", "-5.0"}, PriceCase{"1e3", "1000.0"},
                      PriceCase{"0.1", "0.1"}, PriceCase{"0.1234567890123456789", "0.123456789012346"},
                      PriceCase{"1e20", "1.0e+20"}, PriceCase{"0.00001", "1.0e-05"},
                      PriceCase{"0.0001", "0.0001"}, PriceCase{"123456789012345", "123456789012345.0"},
                      PriceCase{"1e15", "1.0e+15"}, PriceCase{"1e400", "Inf"}, PriceCase{"-1e400", "-Inf"},
                      PriceCase{"abc", "0.0"}, PriceCase{"1,500", "0.0"}, PriceCase{" 200", "0.0"},
                      PriceCase{"", "0.0"}, PriceCase{"nan", "<NULL>"}));

TEST_F(StoreTests, StoredPriceParsesBackToTheBoundNumber)
{
    initDB();
    // Exact comparison works because these numbers have far fewer than 15 significant digits. One
    // like 0.1234567890123456789 is cut to 0.123456789012346 and would not come back the same.
    for (const char* typed : {"19.99", "150.50", "0.1", "1e20", "-5"}) {
        ASSERT_TRUE(addTypedItem("Thing", typed).ok());
    }
    loadItemsFromDB();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(parseFloat(items[0].Price), 19.99);
    EXPECT_EQ(parseFloat(items[1].Price), 150.5);
    EXPECT_EQ(parseFloat(items[2].Price), 0.1);
    EXPECT_EQ(parseFloat(items[3].Price), 1e20);
    EXPECT_EQ(parseFloat(items[4].Price), -5.0);
}

TEST_F(StoreTests, BusinessDetailsStartEmpty)
{
    initDB();
    // With no row saved yet the read still succeeds, so a first run needs no special handling by
    // the caller.
    const BusinessDetails details = *readBusinessDetails();
    EXPECT_EQ(details.name, "");
    EXPECT_EQ(details.address, "");
    EXPECT_EQ(details.phone, "");
    EXPECT_EQ(details.postal, "");
    EXPECT_EQ(details.logo, "");
}

TEST_F(StoreTests, BusinessDetailsReadStopsAtANullColumn)
{
    initDB();
    {
        RawConnection raw;
        // postal and logo are not named in the insert, so they are NULL like phone. The two texts
        // before the first NULL must survive, and the read must still give a value.
        raw.rows("INSERT INTO business(name, address, phone) VALUES('Shop', 'Street 1', NULL)");
    }
    const BusinessDetails details = *readBusinessDetails();
    EXPECT_EQ(details.name, "Shop");
    EXPECT_EQ(details.address, "Street 1");
    EXPECT_EQ(details.phone, "");
    EXPECT_EQ(details.logo, "");
}

TEST_F(StoreTests, SavingTwiceKeepsOneRowWithTheNextKey)
{
    initDB();
    ASSERT_TRUE(saveBusinessDetails({"Old shop", "Street 1", "0700", "PO 1", "old.png"}).ok());
    ASSERT_TRUE(saveBusinessDetails({"New shop", "", "0711", "PO 2", "new.png"}).ok());

    RawConnection raw;
    // Key 2 shows that the second save put in a new row instead of updating the first. typeof
    // tells the empty address from NULL.
    EXPECT_EQ(raw.rows("SELECT id, name, typeof(address), phone, postal, logo FROM business"),
              (Rows{{"2", "New shop", "text", "0711", "PO 2", "new.png"}}));
    const BusinessDetails details = *readBusinessDetails();
    EXPECT_EQ(details.name, "New shop");
    EXPECT_EQ(details.logo, "new.png");
}

TEST_F(StoreTests, FailingSaveKeepsThePreviousDetails)
{
    initDB();
    ASSERT_TRUE(saveBusinessDetails({"Old shop", "Street 1", "0700", "PO 1", "old.png"}).ok());
    {
        RawConnection raw;
        // Without this column the save's insert cannot be prepared. The row from the first save
        // must then still be there under key 1, so the save may not leave a removal behind.
        raw.rows("ALTER TABLE business DROP COLUMN logo");
    }

    const Status saved = saveBusinessDetails({"New shop", "Street 2", "0711", "PO 2", "new.png"});
    EXPECT_EQ(saved.message(), "table business has no column named logo");

    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT id, name, address, phone, postal FROM business"),
              (Rows{{"1", "Old shop", "Street 1", "0700", "PO 1"}}));
    // Out of the transaction: the next statement is committed by itself.
    ASSERT_TRUE(addTypedItem("Sugar", "200").ok());
    // Another connection sees only committed rows; were the failed save's transaction still open,
    // this would count 0.
    EXPECT_EQ(raw.rows("SELECT count(*) FROM items"), (Rows{{"1"}}));
}

// The reload after this program's own changes applies just those; whatever
// else changed the file, by another connection or by a statement past the
// item operations, makes it read everything again. Either way `items` is
// exactly what the file holds.
TEST_F(StoreTests, ReloadsKeepTheListExactlyAsStored)
{
    // The query has no ORDER BY, so the list must also match the order of a full read. An empty
    // price stands for NULL here, which holds because this test stores no empty price text.
    const auto expectItemsAsStored = [](const char* step) {
        Rows listed;
        for (const Item& item : items) {
            listed.push_back({item.ID, item.Item, item.Price.empty() ? "<NULL>" : item.Price});
        }
        EXPECT_EQ(listed, RawConnection().rows("SELECT id, item, price FROM items")) << step;
    };
    initDB();
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(addTypedItem("Item " + std::to_string(i), std::to_string(i)).ok());
    }
    loadItemsFromDB();
    expectItemsAsStored("first read");

    // Sugar gets key 6 and Salt key 7. After the removal of 4 the list must hold 1, 2, 3, 5, 6 and
    // 7, with Salt's NaN price read as empty.
    ASSERT_TRUE(addTypedItem("Sugar", "200").ok());
    ASSERT_TRUE(changeItem("2", "Brown bread", 57.0).ok());
    ASSERT_TRUE(removeItem("4").ok());
    ASSERT_TRUE(addTypedItem("Salt", "nan").ok());
    loadItemsFromDB();
    expectItemsAsStored("own adds, a change and a removal");

    // Applying only the own add of Rice would miss both the new row and the new name of entry 1.
    ASSERT_TRUE(addTypedItem("Rice", "150").ok());
    RawConnection().rows("INSERT INTO items(item, price) VALUES('From elsewhere', '1.0')");
    RawConnection().rows("UPDATE items SET item = 'Changed elsewhere' WHERE id = 1");
    loadItemsFromDB();
    expectItemsAsStored("another program's changes in between");

    ASSERT_TRUE(removeItem("3").ok());
    // This goes through the program's own connection, and SQLite's data_version does not move for
    // a connection's own commits. Applying just the removal of 3 would leave entry 5 in the list.
    ASSERT_TRUE(db.execute("DELETE FROM items WHERE id = 5").ok());
    loadItemsFromDB();
    expectItemsAsStored("a statement past the item operations");

    ASSERT_TRUE(saveBusinessDetails({"Shop", "", "", "", ""}).ok());
    // Entry 6 is changed and then removed, so the reload finds no row for the change and must drop
    // the entry rather than keep or fail on it. The save before it writes to another table in
    // between.
    ASSERT_TRUE(changeItem("6", "White sugar", 210.0).ok());
    ASSERT_TRUE(removeItem("6").ok());
    loadItemsFromDB();
    expectItemsAsStored("a change of an entry removed before the reload");
}

}  // namespace
}  // namespace pricelist::testing
