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
// grown (and moved) a dozen times on a full read; 0 when it cannot be told.
std::size_t storedItemCount()
{
    std::string text;
    std::size_t count = 0;
    if (!db.queryRow(sql::countItems, {&text})) {
        return 0;
    }
    std::from_chars(text.data(), text.data() + text.size(), count);
    return count;
}

}  // namespace

void initDB()
{
    // On a file we cannot use, start-up goes on: the reload right after
    // reports the failure.
    ignoreResult(db.execute(sql::createBusinessTable));
    ignoreResult(db.execute(sql::createItemsTable));
}

void loadItemsFromDB()
{
    // After this program's own changes alone, those are all that changed.
    if (itemListSync.applyOwnChanges(db, items)) {
        return;
    }
    Result<Cursor> rows = db.query(sql::selectItems);
    if (!rows) {
        itemListSync.forget();
        std::cout << "Error loading items: " << rows.message() << '\n' << std::flush;
        return;
    }
    items.clear();
    items.reserve(storedItemCount());
    while (rows->next()) {
        Item item;
        // A NULL price leaves Price empty with ID and Item already read.
        ignoreResult(rows->read({&item.ID, &item.Item, &item.Price}));
        items.push_back(std::move(item));
    }
    if (rows->status()) {
        itemListSync.fullyRead(db, items);
    } else {
        itemListSync.forget();
    }
}

Status addItem(const std::string& name, double price)
{
    itemListSync.beforeChange(db);
    Status added = db.execute(sql::insertItem, {name, price});
    if (added) {
        itemListSync.itemAdded(db);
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
