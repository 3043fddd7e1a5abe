#include "store/bulk_changes.h"

#include "store/statements.h"
#include "store/store.h"

namespace pricelist {

namespace {

// Runs `body` in one transaction, then reloads the list. The rows changed
// outside the single-item operations make that reload a full one, so
// `items` is exactly what the file holds.
template <class Body> Status storedInOneTransaction(Body body)
{
    Status stored = db.inTransaction(body);
    if (stored) {
        loadItemsFromDB();
    }
    return stored;
}

// One statement per element, stopping at the first that fails.
template <class Element, class Run> Status forEach(const std::vector<Element>& elements, Run run)
{
    for (const Element& element : elements) {
        if (Status done = run(element); !done) {
            return done;
        }
    }
    return Status::success();
}

Status insertEach(const std::vector<NewItem>& newItems)
{
    return forEach(newItems, [](const NewItem& item) {
        return db.execute(sql::insertItem, {item.name, item.price});
    });
}

Status updateEach(const std::vector<ItemEdit>& edits)
{
    return forEach(edits, [](const ItemEdit& edit) {
        return db.execute(sql::updateItem, {edit.name, edit.price, edit.id});
    });
}

}  // namespace

Status addItems(const std::vector<NewItem>& newItems)
{
    return storedInOneTransaction([&newItems] { return insertEach(newItems); });
}

Status changeItems(const std::vector<ItemEdit>& edits)
{
    return storedInOneTransaction([&edits] { return updateEach(edits); });
}

Status removeItems(const std::vector<std::string>& ids)
{
    return storedInOneTransaction([&ids] {
        return forEach(ids, [](const std::string& id) { return db.execute(sql::deleteItem, {id}); });
    });
}

Status changeAndAddItems(const std::vector<ItemEdit>& edits, const std::vector<NewItem>& newItems)
{
    return storedInOneTransaction([&edits, &newItems] {
        Status changed = updateEach(edits);
        return changed ? insertEach(newItems) : changed;
    });
}

}  // namespace pricelist
