#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/items.h"
#include "store/database.h"

namespace pricelist {

// What one full read of the items table found besides the rows, all read in
// the same read transaction as the rows.
struct FullRead {
    std::vector<Item> list;
    std::string dataVersion;
    // No trigger in the file and no index on the items table: a change of
    // one row changes no other row and the rows come in key order.
    bool plainTable = false;
};

// Keeps a reload of the item list as cheap as what changed. The list is read
// in full once; after that, when this program alone changed the items table,
// its own changes are applied to the list row by row. SQLite's data_version
// tells whether another connection (another copy of the program, another
// tool) committed anything since, and the connection's count of changed rows
// whether anything but the item operations changed rows through this one;
// either makes the next reload a full one again, so the list is always
// exactly what the file holds. Row by row is used only while the file
// behaves as this assumes: no triggers, no index that could reorder or
// replace rows, keys ascending in the last full read, and each own statement
// changing exactly the one row it names.
class ItemListSync {
public:
    // Called around each of this program's changes of stored rows.
    void beforeChange(const Database& database);
    void itemAdded(const Database& database);
    void itemChanged(const Database& database, const std::string& id);
    void itemRemoved(const Database& database, const std::string& id);
    void otherRowsChanged(const Database& database);

    // Brings `list` up to date by applying the recorded changes; false when
    // only a full read can (nothing known, another writer, a failed read).
    bool applyOwnChanges(Database& database, std::vector<Item>& list);
    // Whether there are own changes that applyOwnChanges would apply.
    bool hasOwnChanges() const { return !m_changes.empty(); }
    // Records that `read.list` was just read in full, with what was found beside it.
    void fullyRead(const Database& database, const FullRead& read);
    // Records that the list is no longer known to match the file.
    void forget() { m_known = false; }

private:
    enum class Kind { Added, Changed, Removed };
    struct Change {
        Kind kind;
        std::string id;
    };

    void record(const Database& database, Kind kind, std::string id);
    bool apply(Database& database, const Change& change, std::vector<Item>& list) const;

    bool m_known = false;
    std::uint64_t m_connection = 0;
    std::string m_dataVersion;
    std::int64_t m_totalChanges = 0;
    std::size_t m_size = 0;
    bool m_inStep = false;  // every change since the full read was recorded
    std::vector<Change> m_changes;
};

// Whether `a`'s key is below `b`'s: the keys are the decimal texts of
// SQLite's 64-bit row keys, compared as the numbers they are.
bool keyBefore(const Item& a, const Item& b);

}  // namespace pricelist
