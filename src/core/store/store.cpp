#include "store/store.h"

#include <iostream>

#include "store/statements.h"

namespace pricelist {

Database db;
std::vector<Item> items;

void initDB()
{
    // On a file we cannot use, start-up goes on: the reload right after
    // reports the failure.
    (void)db.execute(sql::createBusinessTable);
    (void)db.execute(sql::createItemsTable);
}

void loadItemsFromDB()
{
    Result<Cursor> rows = db.query(sql::selectItems);
    if (!rows) {
        std::cout << "Error loading items: " << rows.message() << '\n' << std::flush;
        return;
    }
    items.clear();
    while (rows->next()) {
        Item item;
        // A NULL price leaves Price empty with ID and Item already read.
        (void)rows->read({&item.ID, &item.Item, &item.Price});
        items.push_back(std::move(item));
    }
}

Status addItem(const std::string& name, double price)
{
    return db.execute(sql::insertItem, {name, price});
}

Result<ItemChange> changeItem(const std::string& id, const std::string& name, double price)
{
    if (Status changed = db.execute(sql::updateItem, {name, price, id}); !changed) {
        return Error{changed.message()};
    }
    return db.changes() == 0 ? ItemChange::NoLongerStored : ItemChange::Changed;
}

Status removeItem(const std::string& id)
{
    return db.execute(sql::deleteItem, {id});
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
    (void)row->read({&details.name, &details.address, &details.phone, &details.postal, &details.logo});
    return details;
}

Status saveBusinessDetails(const BusinessDetails& details)
{
    // One transaction, so that an insert that fails does not leave the
    // business without any details.
    return db.inTransaction([&details]() -> Status {
        if (Status deleted = db.execute(sql::deleteBusiness); !deleted) {
            return deleted;
        }
        return db.execute(sql::insertBusiness,
                          {details.name, details.address, details.phone, details.postal, details.logo});
    });
}

}  // namespace pricelist
