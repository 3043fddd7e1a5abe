#include "store/store.h"

#include <charconv>
#include <iostream>

#include "store/item_list_sync.h"
#include "store/statements.h"

namespace pricelist {

Database db;
std::vector<Item> items;

namespace {

ItemListSync itemListSync;

// How many items the table holds, so that the list is sized once rather than
// grown (and moved) a dozen times on a full read.
Result<std::size_t> storedItemCount()
{
    std::string text;
    if (Status counted = db.queryRow(sql::countItems, {&text}); !counted) {
        return Error{counted.message()};
    }
    std::size_t count = 0;
    std::from_chars(text.data(), text.data() + text.size(), count);
    return count;
}

Status readRows(std::vector<Item>& list)
{
    Result<Cursor> rows = db.query(sql::selectItems);
    if (!rows) {
        return rows.status();
    }
    while (rows->next()) {
        Item item;
        // A NULL stored by another tool reads as empty, as the table shows it.
        ignoreResult(rows->readNullAsEmpty({&item.ID, &item.Item, &item.Price}));
        list.push_back(std::move(item));
    }
    return rows->status();
}

// Reads the version, the file's rules and the rows in one read transaction,
// the version first: a commit by another program is then either in all of
// them or in none, and never counted as seen while missing from the list.
Result<FullRead> readWholeList()
{
    FullRead read;
    Status outcome = db.inTransaction([&read]() -> Status {
        std::string sideRules;
        if (Status version = db.queryRow(sql::dataVersion, {&read.dataVersion}); !version) {
            return version;
        }
        if (Status rules = db.queryRow(sql::countItemSideRules, {&sideRules}); !rules) {
            return rules;
        }
        read.plainTable = sideRules == "0";
        Result<std::size_t> count = storedItemCount();
        if (!count) {
            return count.status();
        }
        read.list.reserve(*count);
        return readRows(read.list);
    });
    if (!outcome) {
        return Error{outcome.message()};
    }
    return read;
}

bool itemKeysUsedUp()
{
    std::string usedUp;
    return db.queryRow(sql::itemKeysUsedUp, {&usedUp}).ok() && usedUp == "1";
}

}  // namespace

void initDB()
{
    // On a file we cannot use, start-up goes on: the reload right after
    // reports the failure.
    ignoreResult(db.execute(sql::createBusinessTable));
    ignoreResult(db.execute(sql::createItemsTable));
}

Result<ItemsReload> reloadItems()
{
    // Inside a caller's transaction, what is read may yet be rolled back:
    // it is read in full and not trusted by the next reload.
    const bool provisional = db.transactionOpen();
    // After this program's own changes alone, those are all that changed.
    const bool ownChanges = itemListSync.hasOwnChanges();
    if (!provisional && itemListSync.applyOwnChanges(db, items)) {
        return ownChanges ? ItemsReload::Changed : ItemsReload::Unchanged;
    }
    Result<FullRead> read = readWholeList();
    if (!read) {
        itemListSync.forget();
        std::cout << "Error loading items: " << read.message() << '\n' << std::flush;
        return Error{read.message()};
    }
    if (provisional) {
        itemListSync.forget();
    } else {
        itemListSync.fullyRead(db, *read);
    }
    items = std::move(read->list);
    return ItemsReload::Changed;
}

void loadItemsFromDB()
{
    // The line on standard output tells a failure.
    ignoreResult(reloadItems());
}

Status addItem(const std::string& name, double price)
{
    itemListSync.beforeChange(db);
    Status added = db.execute(sql::insertItem, {name, price});
    if (added) {
        itemListSync.itemAdded(db);
    } else if (itemKeysUsedUp()) {
        // SQLite says "database or disk is full" here, which sends the user
        // looking for disk space that is there.
        return Error{"the item list has no more room for ids"};
    }
    return added;
}

Result<ItemChange> changeItem(const std::string& id, const std::string& name, double price)
{
    itemListSync.beforeChange(db);
    if (Status changed = db.execute(sql::updateItem, {name, price, id}); !changed) {
        return Error{changed.message()};
    }
    if (db.changes() == 0) {
        return ItemChange::NoLongerStored;
    }
    itemListSync.itemChanged(db, id);
    return ItemChange::Changed;
}

Status removeItem(const std::string& id)
{
    itemListSync.beforeChange(db);
    Status removed = db.execute(sql::deleteItem, {id});
    if (removed) {
        itemListSync.itemRemoved(db, id);
    }
    return removed;
}

Result<BusinessDetails> readBusinessDetails()
{
    Result<Cursor> row = db.query(sql::selectBusiness);
    if (!row) {
        return Error{row.message()};
    }
    BusinessDetails details;
    if (!row->next()) {
        // No row yet is the normal state of a new file.
        if (Status ended = row->status(); !ended) {
            return Error{ended.message()};
        }
        return details;
    }
    // A NULL column, which only another program can store, ends the reading
    // with the columns before it filled.
    ignoreResult(
        row->read({&details.name, &details.address, &details.phone, &details.postal, &details.logo}));
    return details;
}

Status saveBusinessDetails(const BusinessDetails& details)
{
    itemListSync.beforeChange(db);
    // One transaction, so that an insert that fails does not leave the
    // business without any details.
    Status saved = db.inTransaction([&details]() -> Status {
        if (Status deleted = db.execute(sql::deleteBusiness); !deleted) {
            return deleted;
        }
        return db.execute(sql::insertBusiness,
                          {details.name, details.address, details.phone, details.postal, details.logo});
    });
    itemListSync.otherRowsChanged(db);
    return saved;
}

}  // namespace pricelist
