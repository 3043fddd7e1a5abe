#include "store/item_list_sync.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "expect.h"
#include "store/statements.h"

namespace pricelist {

namespace {

Result<std::string> dataVersionOf(Database& database)
{
    std::string version;
    if (Status read = database.queryRow(sql::dataVersion, {&version}); !read) {
        return Error{read.message()};
    }
    return version;
}

// The row key that `id` spells; a text that is no key (which SQLite never
// gives) sorts first.
std::int64_t keyOf(std::string_view id)
{
    std::int64_t key = INT64_MIN;
    std::from_chars(id.data(), id.data() + id.size(), key);
    return key;
}

// Each key is read once: this runs over every full read.
bool keysAscending(const std::vector<Item>& list)
{
    std::int64_t previous = INT64_MIN;
    bool first = true;
    for (const Item& item : list) {
        const std::int64_t key = keyOf(item.ID);
        if (!first && key <= previous) {
            return false;
        }
        previous = key;
        first = false;
    }
    return true;
}

// Where the entry with key `id` is, or would go, in a list in ascending key order.
std::vector<Item>::iterator placeOf(std::vector<Item>& list, const std::string& id)
{
    const std::int64_t key = keyOf(id);
    return std::lower_bound(list.begin(), list.end(), key,
                            [](const Item& item, std::int64_t wanted) { return keyOf(item.ID) < wanted; });
}

// The entry with key `id` in a list in ascending key order, or end().
std::vector<Item>::iterator findEntry(std::vector<Item>& list, const std::string& id)
{
    auto found = placeOf(list, id);
    return found != list.end() && found->ID == id ? found : list.end();
}

// The stored row with key `id`: false when there is none or it cannot be read.
bool readEntry(Database& database, const std::string& id, Item& entry)
{
    Result<Cursor> row = database.query(sql::selectItem, {id});
    if (!row || !row->next()) {
        return false;
    }
    entry = Item{};
    return row->readNullAsEmpty({&entry.ID, &entry.Item, &entry.Price}).ok();
}

}  // namespace

bool keyBefore(const Item& a, const Item& b)
{
    return keyOf(a.ID) < keyOf(b.ID);
}

void ItemListSync::beforeChange(const Database& database)
{
    m_inStep = m_known && database.connection() == m_connection && database.totalChanges() == m_totalChanges;
}

void ItemListSync::record(const Database& database, Kind kind, std::string id)
{
    // The total counts the rows a trigger changed as well; the statement's
    // own count does not.
    const std::int64_t changed = database.totalChanges() - m_totalChanges;
    const std::int64_t expected = kind == Kind::Added ? 1 : database.changes();
    if (!m_inStep || changed != expected || changed != database.changes() || changed > 1) {
        m_inStep = false;
        m_known = false;
        return;
    }
    m_changes.push_back({kind, std::move(id)});
    m_totalChanges = database.totalChanges();
}

void ItemListSync::itemAdded(const Database& database)
{
    record(database, Kind::Added, std::to_string(database.lastInsertId()));
}

void ItemListSync::itemChanged(const Database& database, const std::string& id)
{
    record(database, Kind::Changed, id);
}

void ItemListSync::itemRemoved(const Database& database, const std::string& id)
{
    record(database, Kind::Removed, id);
}

void ItemListSync::otherRowsChanged(const Database& database)
{
    if (m_inStep) {
        m_totalChanges = database.totalChanges();
    }
}

bool ItemListSync::applyOwnChanges(Database& database, std::vector<Item>& list)
{
    const bool inStep = m_known && database.connection() == m_connection &&
                        database.totalChanges() == m_totalChanges && list.size() == m_size;
    if (!inStep) {
        return false;
    }
    Result<std::string> version = dataVersionOf(database);
    if (!version || *version != m_dataVersion) {
        return false;
    }
    // The changes are found and placed by binary search over the keys.
    PRICELIST_EXPECT(keysAscending(list), "the item list is in ascending key order");
    for (const Change& change : m_changes) {
        if (!apply(database, change, list)) {
            return false;
        }
    }
    m_changes.clear();
    m_size = list.size();
    return true;
}

bool ItemListSync::apply(Database& database, const Change& change, std::vector<Item>& list) const
{
    if (change.kind == Kind::Removed) {
        if (auto entry = findEntry(list, change.id); entry != list.end()) {
            list.erase(entry);
        }
        return true;
    }
    Item entry;
    if (!readEntry(database, change.id, entry)) {
        return false;
    }
    auto place = placeOf(list, change.id);
    const bool stored = place != list.end() && place->ID == change.id;
    if (change.kind == Kind::Added) {
        if (stored) {
            return false;
        }
        // A new key is normally the largest yet and goes last; a table
        // without AUTOINCREMENT whose largest key is taken gives a free
        // one anywhere, and a full read would put it in its key's place.
        list.insert(place, std::move(entry));
        return true;
    }
    if (!stored) {
        return false;
    }
    *place = std::move(entry);
    return true;
}

void ItemListSync::fullyRead(const Database& database, const FullRead& read)
{
    // Read in another order than by key, the list cannot be searched by key.
    m_known = read.plainTable && keysAscending(read.list);
    m_connection = database.connection();
    m_dataVersion = read.dataVersion;
    m_totalChanges = database.totalChanges();
    m_size = read.list.size();
    m_changes.clear();
}

}  // namespace pricelist
