// The SQLite handle: when it opens, how it binds and reads, and the error
// texts it passes up when the file cannot be used.
#include "store/database.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "store/statements.h"
#include "store/store.h"
#include "store_fixture.h"

namespace pricelist::testing {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] std::string systemMessage(int error)  // the Windows build does not compare reasons
{
    return std::system_category().message(error);
}

using DatabaseTest = StoreTest;

TEST_F(DatabaseTest, MakingTheHandleTouchesNoFile)
{
    ASSERT_TRUE(Database::open("sqlite3", "./pricelist.db").ok());
    EXPECT_FALSE(fs::exists("pricelist.db"));

    ASSERT_TRUE(db.execute("SELECT 1").ok());
    EXPECT_TRUE(fs::exists("pricelist.db"));
}

TEST_F(DatabaseTest, OnlyTheSqliteDriverIsKnown)
{
    Result<Database> handle = Database::open("mysql", "./pricelist.db");
    ASSERT_FALSE(handle.ok());
    EXPECT_EQ(handle.message(), "unknown database driver \"mysql\"");

    Database none;
    EXPECT_FALSE(none.execute("SELECT 1").ok());
}

TEST_F(DatabaseTest, ConnectionCarriesItsPragmas)
{
    std::string timeout, locking, synchronous;
    ASSERT_TRUE(db.queryRow("PRAGMA busy_timeout", {&timeout}).ok());
    ASSERT_TRUE(db.queryRow("PRAGMA locking_mode", {&locking}).ok());
    ASSERT_TRUE(db.queryRow("PRAGMA synchronous", {&synchronous}).ok());
    EXPECT_EQ(timeout, "5000");
    EXPECT_EQ(locking, "normal");
    EXPECT_EQ(synchronous, "1");  // NORMAL
}

TEST_F(DatabaseTest, EmptyTextBindsAsTextNotNull)
{
    initDB();
    ASSERT_TRUE(db.execute(sql::insertBusiness, {"", "", "", "", ""}).ok());

    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT typeof(name), typeof(logo), length(logo) FROM business"),
              (Rows{{"text", "text", "0"}}));
}

TEST_F(DatabaseTest, ParametersMustMatchThePlaceholders)
{
    initDB();
    EXPECT_FALSE(db.execute(sql::insertItem, {std::string("only a name")}).ok());
    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT count(*) FROM items"), (Rows{{"0"}}));
}

TEST_F(DatabaseTest, ReadsIntegersAsDecimalTextAndStopsAtNull)
{
    Result<Cursor> cursor = db.query("SELECT -9223372036854775808, 'ä text', NULL, 'after'");
    ASSERT_TRUE(cursor.ok()) << cursor.message();
    ASSERT_TRUE(cursor->next());

    std::string integer = "old", text = "old", null = "old", after = "old";
    const Status read = cursor->read({&integer, &text, &null, &after});
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(integer, "-9223372036854775808");
    EXPECT_EQ(text, "ä text");
    EXPECT_EQ(null, "old");
    EXPECT_EQ(after, "old");

    EXPECT_FALSE(cursor->next());
    EXPECT_TRUE(cursor->status().ok());
}

TEST_F(DatabaseTest, QueryRowFailsWithoutARow)
{
    std::string value = "kept";
    EXPECT_FALSE(db.queryRow("SELECT 1 WHERE 0", {&value}).ok());
    EXPECT_EQ(value, "kept");

    const Status failed = db.queryRow("SELECT x FROM nowhere", {&value});
    EXPECT_EQ(failed.message(), "no such table: nowhere");
}

// What stands in the way of the database file, and what the operating
// system says about it.
struct Obstacle {
    const char* name;
    const char* path;     // the data source the handle is made for
    const char* blocker;  // what stands in the way
    bool blockerIsDirectory;
    int systemError;
};

// Printed by its name, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const Obstacle& c, std::ostream* out)
{
    *out << c.name;
}

class UnopenablePath : public StoreTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(UnopenablePath, FailsWithTheSystemReasonAndRetriesLater)
{
    const Obstacle& obstacle = GetParam();
    if (obstacle.blockerIsDirectory) {
        fs::create_directory(obstacle.blocker);
    } else {
        std::ofstream(obstacle.blocker) << "a regular file";
    }
    db = *Database::open("sqlite3", obstacle.path);

#ifdef _WIN32
    // SQLite's Windows file layer gives no system error for these on the
    // first try, and ERROR_FILE_NOT_FOUND on the next: only SQLite's own
    // words are certain there.
    const std::string expected = "unable to open database file";
    EXPECT_EQ(db.execute(sql::createItemsTable).message().substr(0, expected.size()), expected);
    EXPECT_EQ(db.execute(sql::createItemsTable).message().substr(0, expected.size()), expected);
#else
    const std::string expected = "unable to open database file: " + systemMessage(obstacle.systemError);
    EXPECT_EQ(db.execute(sql::createItemsTable).message(), expected);
    EXPECT_EQ(db.execute(sql::createItemsTable).message(), expected);
#endif

    fs::remove(obstacle.blocker);
    if (!obstacle.blockerIsDirectory) {
        fs::create_directory(obstacle.blocker);
    }
    const Status retried = db.execute(sql::createItemsTable);
    EXPECT_TRUE(retried.ok()) << retried.message();
    EXPECT_TRUE(fs::is_regular_file(obstacle.path));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, UnopenablePath,
                         ::testing::Values(Obstacle{"DirectoryWhereTheFileShouldBe", "./pricelist.db",
                                                    "pricelist.db", true, EISDIR},
                                           Obstacle{"PathUnderARegularFile", "./shop/pricelist.db", "shop",
                                                    false, ENOTDIR}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// What another program did to the open database file.
struct Disappearance {
    const char* name;
    void (*act)();
};

void PrintTo(const Disappearance& c, std::ostream* out)
{
    *out << c.name;
}

class FileGone : public StoreTest, public ::testing::WithParamInterface<Disappearance> {};

// SQLite goes on with the file it holds open ("attempt to write a readonly
// database" at best); the program says what happened and writes nowhere.
TEST_P(FileGone, EveryStatementSaysSoAndNothingIsWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows neither removes nor replaces a file SQLite holds open";
#else
    fs::create_directory("shop");
    db = *Database::open("sqlite3", "./shop/pricelist.db");
    initDB();
    ASSERT_TRUE(addItem("Sugar", 200.0).ok());

    GetParam().act();
    const std::string expected = "the database file ./shop/pricelist.db was removed or replaced while the "
                                 "program was running; start the program again";
    EXPECT_EQ(addItem("Salt", 30.0).message(), expected);
    EXPECT_EQ(saveBusinessDetails({"Shop", "", "", "", ""}).message(), expected);
    EXPECT_EQ(reloadItems().message(), expected);
    if (fs::exists("shop/pricelist.db")) {
        RawConnection now("./shop/pricelist.db");
        Result<Rows> stored = now.query("SELECT count(*) FROM sqlite_master");
        EXPECT_EQ(stored.ok() ? stored->at(0).at(0) : stored.message(), "0");
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Disappearances, FileGone,
                         ::testing::Values(Disappearance{"FileRemoved",
                                                         [] { fs::remove("shop/pricelist.db"); }},
                                           Disappearance{"FolderRemoved", [] { fs::remove_all("shop"); }},
                                           Disappearance{"AnotherFileMovedOverIt",
                                                         [] {
                                                             std::ofstream("other.db").flush();
                                                             fs::rename("other.db", "shop/pricelist.db");
                                                         }}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(DatabaseTest, FileThatIsNoDatabase)
{
    std::ofstream("pricelist.db") << std::string(4096, 'x');

    EXPECT_EQ(db.execute(sql::createItemsTable).message(), "file is not a database");
    EXPECT_EQ(db.execute(sql::createItemsTable).message(), "file is not a database");
}

// The reload is the statement that shows it best: SQLite only meets the lock
// on the first step, and the list must not look emptied by it.
TEST_F(DatabaseTest, WaitsForALockThenReportsIt)
{
    initDB();
    ASSERT_TRUE(db.execute(sql::insertItem, {"Sugar", 200.0}).ok());
    loadItemsFromDB();
    ASSERT_EQ(items.size(), 1u);
    RawConnection other;
    other.rows("BEGIN EXCLUSIVE");

    CoutCapture out;
    const auto start = std::chrono::steady_clock::now();
    loadItemsFromDB();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(out.text(), "Error loading items: database is locked\n");
    EXPECT_EQ(items.size(), 1u);
    // The busy timeout makes it wait rather than fail at once.
    EXPECT_GE(waited, std::chrono::seconds(4));

    other.rows("ROLLBACK");
    const Status after = db.execute(sql::insertItem, {"Salt", 30.0});
    EXPECT_TRUE(after.ok()) << after.message();
}

// A COMMIT that cannot take its lock leaves SQLite's transaction open; left
// so, every later change would go into it and be lost at exit.
TEST_F(DatabaseTest, RefusedCommitLeavesNoTransactionOpen)
{
    initDB();
    ASSERT_TRUE(saveBusinessDetails({"Old shop", "", "", "", ""}).ok());
    ASSERT_TRUE(db.execute("PRAGMA busy_timeout = 100").ok());  // the refusal need not take 5 s
    {
        RawConnection reader;
        reader.rows("BEGIN");
        reader.rows("SELECT count(*) FROM business");  // holds its read lock until the end
        const Status refused = saveBusinessDetails({"New shop", "", "", "", ""});
        EXPECT_EQ(refused.message(), "database is locked");
        reader.rows("COMMIT");
    }

    ASSERT_TRUE(addItem("Sugar", 200.0).ok());
    RawConnection other;
    EXPECT_EQ(other.rows("SELECT item FROM items"), (Rows{{"Sugar"}}));
    const Status saved = saveBusinessDetails({"Second try", "", "", "", ""});
    EXPECT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(other.rows("SELECT name FROM business"), (Rows{{"Second try"}}));
}

// A reload reads in a transaction of its own; called where a caller's
// transaction is open, it reads as part of that one.
TEST_F(DatabaseTest, ATransactionInsideAnotherBelongsToIt)
{
    initDB();
    const Status outer = db.inTransaction([] {
        if (Status added = addItem("Salt", 1.0); !added) {
            return added;
        }
        const Result<ItemsReload> reloaded = reloadItems();
        if (!reloaded) {
            return reloaded.status();
        }
        EXPECT_EQ(items.size(), 1u);
        return Status(Error{"stop here"});
    });
    EXPECT_EQ(outer.message(), "stop here");

    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT count(*) FROM items"), (Rows{{"0"}}));
    ASSERT_TRUE(addItem("Rice", 2.0).ok());
    EXPECT_EQ(raw.rows("SELECT item FROM items"), (Rows{{"Rice"}}));
    // The list read inside the rolled-back transaction is not built on.
    loadItemsFromDB();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Item, "Rice");
}

TEST_F(DatabaseTest, FailedTransactionLeavesNothingBehind)
{
    initDB();
    const Status outcome = db.inTransaction([] {
        (void)db.execute(sql::insertItem, {"Salt", 1.0});
        return Status(Error{"stop here"});
    });
    EXPECT_EQ(outcome.message(), "stop here");

    // The connection is out of the transaction again: this commits by itself.
    ASSERT_TRUE(db.execute(sql::insertItem, {"Rice", 2.0}).ok());
    RawConnection raw;
    EXPECT_EQ(raw.rows("SELECT item FROM items"), (Rows{{"Rice"}}));
}

}  // namespace
}  // namespace pricelist::testing
