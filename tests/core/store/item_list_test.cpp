// The item list against what the file holds: a reload replaces it only by a
// complete read, sees every commit of another program, and applies this
// program's own changes row by row only where the file behaves as the
// program assumes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "damaged_file.h"
#include "store/store.h"
#include "store_fixture.h"
#include "version_race.h"

namespace pricelist::testing {
namespace {

// The list as rows, in the form RawConnection gives them.
Rows listedItems()
{
    Rows listed;
    for (const Item& item : items) {
        listed.push_back({item.ID, item.Item, item.Price.empty() ? "<NULL>" : item.Price});
    }
    return listed;
}

// What a full read of the file gives, in the order SQLite gives it.
Rows storedItems()
{
    return RawConnection().rows("SELECT id, item, price FROM items");
}

Status addNumbered(int number)
{
    return addItem("Item " + std::to_string(number), number);
}

// Runs one step: "add NAME", "change ID NAME" or "remove ID".
Status runStep(const std::string& step)
{
    const auto space = step.find(' ');
    const std::string verb = step.substr(0, space);
    const std::string rest = step.substr(space + 1);
    if (verb == "add") {
        return addItem(rest, 1.0);
    }
    if (verb == "remove") {
        return removeItem(rest);
    }
    const auto idEnd = rest.find(' ');
    return changeItem(rest.substr(0, idEnd), rest.substr(idEnd + 1), 2.0).status();
}

// Runs each step, reloads after it and compares the list with a full read.
void expectEachStepMatchesAFullRead(const std::vector<std::string>& steps)
{
    for (const std::string& step : steps) {
        const Status done = runStep(step);
        ASSERT_TRUE(done.ok()) << step << ": " << done.message();
        loadItemsFromDB();
        EXPECT_EQ(listedItems(), storedItems()) << step;
    }
}

using ItemListTest = StoreTest;

TEST_F(ItemListTest, DamagedPageFailsTheReloadAndKeepsTheList)
{
    initDB();
    // Names long enough that the table takes many pages; with nothing else
    // stored, every page after the first four is one of the items table's.
    const std::string padding(200, 'x');
    ASSERT_TRUE(db.execute("BEGIN").ok());
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(addItem(std::to_string(i) + padding, i).ok());
    }
    ASSERT_TRUE(db.execute("COMMIT").ok());
    loadItemsFromDB();
    ASSERT_EQ(items.size(), 1000u);
    ASSERT_TRUE(addItem("One more", 1).ok());
    db = Database();
    damagePage("pricelist.db", pageCount("pricelist.db") / 2 + 2);
    db = *Database::open("sqlite3", "./pricelist.db");

    CoutCapture out;
    const Result<ItemsReload> reloaded = reloadItems();
    EXPECT_EQ(reloaded.message(), "database disk image is malformed");
    EXPECT_EQ(out.text(), "Error loading items: database disk image is malformed\n");
    ASSERT_EQ(items.size(), 1000u);
    EXPECT_EQ(items.back().Item, "999" + padding);
}

// A commit by another program between the read of the rows and the read of
// the data version would count as seen without being in the list.
TEST_F(ItemListTest, ACommitJustBeforeTheVersionIsReadIsInTheList)
{
    initDB();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(addNumbered(i).ok());
    }
    CommitBeforeEachVersionRead other("INSERT INTO items(item, price) VALUES('From elsewhere', '1.0')");
    db = *Database::open("sqlite3", "./pricelist.db");  // a connection the other program can watch

    loadItemsFromDB();
    ASSERT_GE(other.commits(), 1);
    EXPECT_EQ(listedItems(), storedItems()) << "first read";

    ASSERT_TRUE(addNumbered(4).ok());
    loadItemsFromDB();
    loadItemsFromDB();
    EXPECT_EQ(listedItems(), storedItems()) << "after an own add";
}

// What generating a price list asks before it prints: whether anything
// changed since the last reload, its own changes or another program's.
TEST_F(ItemListTest, AReloadSaysWhetherTheListChanged)
{
    initDB();
    ASSERT_TRUE(addNumbered(1).ok());
    const auto reload = [] {
        const Result<ItemsReload> reloaded = reloadItems();
        return reloaded ? *reloaded == ItemsReload::Changed ? "changed" : "unchanged" : reloaded.message();
    };
    EXPECT_EQ(reload(), "changed") << "first read";
    EXPECT_EQ(reload(), "unchanged") << "nothing since";
    ASSERT_TRUE(addNumbered(2).ok());
    EXPECT_EQ(reload(), "changed") << "an own add";
    EXPECT_EQ(reload(), "unchanged") << "nothing since the add";
    RawConnection().rows("UPDATE items SET price = '3.0' WHERE id = 1");
    EXPECT_EQ(reload(), "changed") << "another program's change";
    EXPECT_EQ(listedItems(), storedItems());
}

// With more than nine entries a key's text no longer sorts as its number:
// an entry found by a text comparison of keys stays on screen after it was
// deleted.
TEST_F(ItemListTest, OwnChangesToTwoDigitKeysMatchAFullRead)
{
    initDB();
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(addNumbered(i).ok());
    }
    loadItemsFromDB();
    expectEachStepMatchesAFullRead(
        {"remove 10", "change 11 Eleven", "change 9 Nine", "remove 2", "add Last"});
    EXPECT_EQ(items.size(), 11u);
}

#if PRICELIST_CHECKS && GTEST_HAS_DEATH_TEST
// The row-by-row sync finds entries by binary search over the keys; a list
// in any other order is caught where that is relied on.
TEST_F(ItemListTest, ListOutOfKeyOrderStopsTheRowByRowSync)
{
    initDB();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(addNumbered(i).ok());
    }
    loadItemsFromDB();
    ASSERT_TRUE(removeItem("2").ok());
    std::swap(items[0], items[2]);
    EXPECT_DEATH(loadItemsFromDB(), "the item list is in ascending key order");
}
#endif

// A file made or changed by another tool that breaks what the row-by-row
// reload assumes: each step's own change must still leave the list exactly
// what a full read gives.
struct UnexpectedFile {
    const char* name;
    const char* schema;              // run over another connection before the first read
    std::vector<std::string> steps;  // the program's own changes, one reload after each
};

void PrintTo(const UnexpectedFile& file, std::ostream* out)
{
    *out << file.name;
}

class UnexpectedFiles : public StoreTest, public ::testing::WithParamInterface<UnexpectedFile> {};

TEST_P(UnexpectedFiles, OwnChangesMatchAFullRead)
{
    const UnexpectedFile& file = GetParam();
    initDB();
    for (int i = 1; i <= 11; ++i) {
        ASSERT_TRUE(addNumbered(i).ok());
    }
    {
        RawConnection other;
        ASSERT_TRUE(other.query(file.schema).ok()) << other.query(file.schema).message();
    }
    loadItemsFromDB();
    ASSERT_EQ(listedItems(), storedItems()) << "first read";

    expectEachStepMatchesAFullRead(file.steps);
}

const char* const recreatedWithoutAutoincrement =
    "CREATE TABLE plain(id INTEGER PRIMARY KEY, item TEXT, price TEXT);"
    "INSERT INTO plain SELECT * FROM items;"
    "INSERT INTO plain VALUES(9223372036854775807, 'Last key', '1.0');"
    "DROP TABLE items; ALTER TABLE plain RENAME TO items;";

const char* const recreatedWithUniqueNames = "CREATE TABLE unique_names(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                             " item TEXT UNIQUE ON CONFLICT REPLACE, price TEXT);"
                                             "INSERT INTO unique_names SELECT * FROM items;"
                                             "DROP TABLE items; ALTER TABLE unique_names RENAME TO items;";

INSTANTIATE_TEST_SUITE_P(
    Files, UnexpectedFiles,
    ::testing::Values(
        UnexpectedFile{"NegativeKeys",
                       "INSERT INTO items(id, item, price) VALUES(-7, 'Below zero', '1.0'),"
                       " (-12, 'Further below', '2.0')",
                       {"change -7 Renamed", "remove -7", "remove -12", "add After", "remove 10"}},
        UnexpectedFile{"TriggerThatInserts",
                       "CREATE TRIGGER echo AFTER INSERT ON items WHEN new.item NOT LIKE 'Echo%'"
                       " BEGIN INSERT INTO items(item, price) VALUES('Echo ' || new.item, '0.0'); END",
                       {"add Sugar", "remove 10", "add Salt"}},
        UnexpectedFile{"TriggerThatDeletes",
                       "CREATE TRIGGER sweep AFTER UPDATE ON items"
                       " BEGIN DELETE FROM items WHERE id = old.id + 1; END",
                       {"change 3 Renamed", "change 10 Renamed", "remove 1"}},
        UnexpectedFile{"UniqueNamesReplaced",
                       recreatedWithUniqueNames,
                       {"add Item 3", "change 11 Item 5", "add Item 10"}},
        UnexpectedFile{"CoveringIndexOnNameAndPrice",
                       "ALTER TABLE items ADD COLUMN note TEXT;"
                       "UPDATE items SET note = printf('%.500c', 'n');"
                       "CREATE INDEX by_name ON items(item, price)",
                       {"remove 10", "change 2 Zucchini", "remove 3", "add Apple"}},
        UnexpectedFile{"LargestKeyWithoutAutoincrement",
                       recreatedWithoutAutoincrement,
                       {"add New", "add Newer", "remove 10"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace pricelist::testing
