#include "store/bulk_changes.h"

#include "store/statements.h"
#include "store/store.h"

namespace pricelist {

namespace {

// Runs one statement per element inside one transaction, then reloads the
// list. The rows changed outside the single-item operations make that
// reload a full one, so `items` is exactly what the file holds.
template <class Element, class Run>
Status forEachInOneTransaction(const std::vector<Element>& elements, Run run)
{
    Status stored = db.inTransaction([&elements, &run]() -> Status {
        for (const Element& element : elements) {
            if (Status done = run(element); !done) {
                return done;
            }
        }
        return Status::success();
    });
    if (stored) {
        loadItemsFromDB();
    }
    return stored;
}

}  // namespace

Status addItems(const std::vector<NewItem>& newItems)
{
    return forEachInOneTransaction(newItems, [](const NewItem& item) {
        return db.execute(sql::insertItem, {item.name, item.price});
    });
}

Status changeItems(const std::vector<ItemEdit>& edits)
{
    return forEachInOneTransaction(edits, [](const ItemEdit& edit) {
        return db.execute(sql::updateItem, {edit.name, edit.price, edit.id});
    });
}

Status removeItems(const std::vector<std::string>& ids)
{
    return forEachInOneTransaction(ids,
                                   [](const std::string& id) { return db.execute(sql::deleteItem, {id}); });
}

}  // namespace pricelist
