// Changes of many items at once: what they store, that the list is reloaded
// to exactly what the file holds, and that a failure anywhere stores nothing.
#include "store/bulk_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/store.h"
#include "store_fixture.h"

namespace pricelist::testing {
namespace {

// Reads through a connection of its own rather than through db, so changes left uncommitted there
// would not show up. The fixed order lets results be compared row by row.
Rows storedRows()
{
    RawConnection raw;
    return raw.rows("SELECT id, item, price FROM items ORDER BY id");
}

// Copies the in-memory list into the same column order as storedRows(), so the two can be compared
// directly.
Rows listedRows()
{
    Rows rows;
    for (const Item& item : items) {
        rows.push_back({item.ID, item.Item, item.Price});
    }
    return rows;
}

class BulkChangesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        initDB();
        // The insertion order gives these items the ids 1, 2 and 3, which the tests below write
        // out literally.
        ASSERT_TRUE(addItem("Sugar", 200).ok());
        ASSERT_TRUE(addItem("Salt", 30).ok());
        ASSERT_TRUE(addItem("Rice", 150).ok());
        loadItemsFromDB();
        // A fatal failure in SetUp keeps the test body from running, so no test starts from a
        // partly filled list.
        ASSERT_EQ(items.size(), 3u);
    }
};

TEST_F(BulkChangesTest, AddsInOrderAfterTheStoredItemsAsAddItemStoresThem)
{
    // The second name has leading spaces and a line break, which must survive unchanged. The whole
    // number 2 must be stored as the text 2.0, in the form addItem gives.
    const Status added = addItems({{"Bread", 1.5}, {"  Milk\n2 %", 0.99}, {"Tea", 2}});
    ASSERT_TRUE(added.ok()) << added.message();

    EXPECT_EQ(storedRows(), (Rows{{"1", "Sugar", "200.0"},
                                  {"2", "Salt", "30.0"},
                                  {"3", "Rice", "150.0"},
                                  {"4", "Bread", "1.5"},
                                  {"5", "  Milk\n2 %", "0.99"},
                                  {"6", "Tea", "2.0"}}));
    EXPECT_EQ(listedRows(), storedRows());
}

TEST_F(BulkChangesTest, ChangesTheGivenItemsAndSkipsOnesNoLongerStored)
{
    ASSERT_TRUE(removeItem("2").ok());
    // Id 2 is already gone and the ids are out of order. The call must still succeed, change 3 and
    // 1, and not bring Salt back.
    const Status changed = changeItems({{"3", "Brown rice", 160.5}, {"2", "Salt", 35}, {"1", "Sugar", 210}});
    ASSERT_TRUE(changed.ok()) << changed.message();

    EXPECT_EQ(storedRows(), (Rows{{"1", "Sugar", "210.0"}, {"3", "Brown rice", "160.5"}}));
    EXPECT_EQ(listedRows(), storedRows());
}

TEST_F(BulkChangesTest, RemovesTheGivenItems)
{
    // No item has id 99, and that must not make the removal fail.
    const Status removed = removeItems({"3", "1", "99"});
    ASSERT_TRUE(removed.ok()) << removed.message();

    EXPECT_EQ(storedRows(), (Rows{{"2", "Salt", "30.0"}}));
    EXPECT_EQ(listedRows(), storedRows());
}

TEST_F(BulkChangesTest, ReloadShowsWhatAnotherProgramStoredMeanwhile)
{
    // These statements bypass the in-memory list, which still holds Salt and lacks Flour until
    // addItems reloads it. Flour takes id 4, so Bread gets 5.
    RawConnection other;
    other.rows("INSERT INTO items(item, price) VALUES('Flour', '80.0')");
    other.rows("DELETE FROM items WHERE id = 2");

    const Status added = addItems({{"Bread", 1.5}});
    ASSERT_TRUE(added.ok()) << added.message();

    EXPECT_EQ(
        listedRows(),
        (Rows{
            {"1", "Sugar", "200.0"}, {"3", "Rice", "150.0"}, {"4", "Flour", "80.0"}, {"5", "Bread", "1.5"}}));
}

// One operation of each kind, stopped by the database part way: by a
// trigger that refuses the second row it meets, so that the first row's
// change would show were it kept.
struct RefusedChange {
    const char* name;
    const char* trigger;
    // Called only inside the test body, after SetUp has stored the items, although the table
    // itself is built at program start.
    std::function<Status()> run;
};

void PrintTo(const RefusedChange& c, std::ostream* out)
{
    *out << c.name;
}

// RAISE(ABORT) undoes just the statement that fired it and leaves an open transaction open, so
// dropping the earlier rows is up to the operation. In Add, Bread goes in, Milk is refused and Tea
// is not reached. In ChangeThenAdd, both price updates and Bread precede the refusal, so all three
// must vanish.
const RefusedChange refusedChanges[] = {
    {"Add",
     "CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.item = 'Milk' "
     "BEGIN SELECT RAISE(ABORT, 'refused by the shop'); END",
     [] {
         return addItems({{"Bread", 1.5}, {"Milk", 0.99}, {"Tea", 2}});
     }},
    {"Change",
     "CREATE TRIGGER refuse BEFORE UPDATE ON items WHEN NEW.item = 'Table salt' "
     "BEGIN SELECT RAISE(ABORT, 'refused by the shop'); END",
     [] {
         return changeItems({{"1", "Brown sugar", 210}, {"2", "Table salt", 31}, {"3", "Rice", 1}});
     }},
    {"Remove",
     "CREATE TRIGGER refuse BEFORE DELETE ON items WHEN OLD.item = 'Salt' "
     "BEGIN SELECT RAISE(ABORT, 'refused by the shop'); END",
     [] {
         return removeItems({"1", "2", "3"});
     }},
    // An import's price updates are kept only with its additions.
    {"ChangeThenAdd",
     "CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.item = 'Milk' "
     "BEGIN SELECT RAISE(ABORT, 'refused by the shop'); END",
     [] {
         return changeAndAddItems({{"1", "Sugar", 210}, {"2", "Salt", 31}}, {{"Bread", 1.5}, {"Milk", 0.99}});
     }},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from BulkChangesTest.
class RefusedBulkChange : public BulkChangesTest, public ::testing::WithParamInterface<RefusedChange> {};

TEST_P(RefusedBulkChange, StoresNothingAndGivesSQLitesMessage)
{
    {
        // The inner scope ends this connection before the operation runs, while the trigger stays
        // in the database.
        RawConnection raw;
        raw.rows(GetParam().trigger);
    }
    const Rows before = storedRows();
    // Taken separately from the stored rows, because a failed operation must leave the list in
    // memory alone too.
    const Rows listedBefore = listedRows();

    const Status outcome = GetParam().run();

    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.message(), "refused by the shop");
    EXPECT_EQ(storedRows(), before);
    EXPECT_EQ(listedRows(), listedBefore);
    // The connection is left usable, outside any transaction.
    const Status after = addItems({{"Flour", 80}});
    EXPECT_TRUE(after.ok()) << after.message();
    // Flour does not match the triggers' conditions, so it is accepted. Its id of 4 shows that the
    // refused Bread row, which had held that id for a while, left no trace.
    EXPECT_EQ(listedRows().back(), (std::vector<std::string>{"4", "Flour", "80.0"}));
}

INSTANTIATE_TEST_SUITE_P(Operations, RefusedBulkChange, ::testing::ValuesIn(refusedChanges),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BulkChangesTest, ReadOnlyDatabaseStoresNothing)
{
    ASSERT_TRUE(db.execute("PRAGMA query_only = ON").ok());
    const Rows before = storedRows();

    EXPECT_EQ(addItems({{"Bread", 1.5}}).message(), "attempt to write a readonly database");
    EXPECT_EQ(changeItems({{"1", "Brown sugar", 210}}).message(), "attempt to write a readonly database");
    EXPECT_EQ(removeItems({"1"}).message(), "attempt to write a readonly database");

    EXPECT_EQ(storedRows(), before);
    EXPECT_EQ(listedRows(), before);
}

// SQLite waits out its busy timeout first, some seconds.
TEST_F(BulkChangesTest, LockedDatabaseStoresNothing)
{
    const Rows before = storedRows();
    RawConnection other;
    // Takes the write lock at once, before any row is written, so addItems cannot get it from the
    // other connection.
    other.rows("BEGIN IMMEDIATE");

    EXPECT_EQ(addItems({{"Bread", 1.5}, {"Milk", 0.99}}).message(), "database is locked");

    // Ends the lock without having changed anything, so any difference found below would come from
    // addItems.
    other.rows("ROLLBACK");
    EXPECT_EQ(storedRows(), before);
    EXPECT_EQ(listedRows(), before);
}

}  // namespace
}  // namespace pricelist::testing
