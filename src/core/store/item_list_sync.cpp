#include "store/item_list_sync.h"

#include <algorithm>
#include <string_view>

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

// Keys are positive integers in decimal, so a shorter text is a smaller key.
bool keyBefore(std::string_view a, std::string_view b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The entry with key `id` in a list in ascending key order, or end().
std::vector<Item>::iterator findEntry(std::vector<Item>& list, const std::string& id)
{
    auto found = std::lower_bound(list.begin(), list.end(), id, [](const Item& item, const std::string& key) {
        return keyBefore(item.ID, key);
    });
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
    // A NULL price leaves Price empty, as the full read does.
    ignoreResult(row->read({&entry.ID, &entry.Item, &entry.Price}));
    return true;
}

}  // namespace

void ItemListSync::beforeChange(const Database& database)
{
    m_inStep = m_known && database.connection() == m_connection && database.totalChanges() == m_totalChanges;
}

void ItemListSync::record(const Database& database, Kind kind, std::string id)
{
    if (m_inStep) {
        m_changes.push_back({kind, std::move(id)});
        m_totalChanges = database.totalChanges();
    }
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
    // A new key is the largest yet, so a new entry goes last, as a full read
    // would put it.
    if (change.kind == Kind::Added) {
        list.push_back(std::move(entry));
        return true;
    }
    auto stored = findEntry(list, change.id);
    if (stored == list.end()) {
        return false;
    }
    *stored = std::move(entry);
    return true;
}

void ItemListSync::fullyRead(Database& database, const std::vector<Item>& list)
{
    Result<std::string> version = dataVersionOf(database);
    m_known = version.ok();
    m_connection = database.connection();
    m_dataVersion = version ? *version : std::string();
    m_totalChanges = database.totalChanges();
    m_size = list.size();
    m_changes.clear();
}

}  // namespace pricelist
