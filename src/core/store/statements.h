#pragma once

#include <string_view>

// Every SQL text the program runs, character for character. Parameters are
// positional: see the callers for what each binds as text or as float.
namespace pricelist::sql {

inline constexpr std::string_view createBusinessTable = "CREATE TABLE IF NOT EXISTS business(\n"
                                                        "\t\tid INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                                        "\t\tname TEXT,\n"
                                                        "\t\taddress TEXT,\n"
                                                        "\t\tphone TEXT,\n"
                                                        "\t\tpostal TEXT,\n"
                                                        "\t\tlogo TEXT\n"
                                                        "\t);";

inline constexpr std::string_view createItemsTable = "CREATE TABLE IF NOT EXISTS items(\n"
                                                     "\t\tid INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                                     "\t\titem TEXT,\n"
                                                     "\t\tprice TEXT\n"
                                                     "\t);";

// Run once on each new connection, in this order, before any other statement.
inline constexpr std::string_view connectionPragmas[] = {
    "PRAGMA busy_timeout = 5000",
    "PRAGMA locking_mode = NORMAL",
    "PRAGMA synchronous = NORMAL",
};

// No parameters; rows of id, item, price in ascending id.
inline constexpr std::string_view selectItems = "SELECT id, item, price FROM items";
// No parameters; one row: the number of items, to size the list before a full read.
inline constexpr std::string_view countItems = "SELECT count(*) FROM items";
// ID (text); at most one row of id, item, price.
inline constexpr std::string_view selectItem = "SELECT id, item, price FROM items WHERE id=?";
// No parameters; one row: a number that changes when another connection
// commits a change to the file.
inline constexpr std::string_view dataVersion = "PRAGMA data_version";
// No parameters; one row: how many triggers the file holds and indexes the
// items table has. Any of them can make a change of one row change others
// (a trigger, a UNIQUE ... ON CONFLICT REPLACE) or make SQLite read the items
// in another order than by key (a covering index).
inline constexpr std::string_view countItemSideRules =
    "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' OR (type = 'index' AND tbl_name = 'items')";
// No parameters; one row: 1 when the items table has used up its keys, so
// SQLite can give a new row none ("database or disk is full"), else 0.
inline constexpr std::string_view itemKeysUsedUp =
    "SELECT EXISTS(SELECT 1 FROM items WHERE id = 9223372036854775807)"
    " OR EXISTS(SELECT 1 FROM sqlite_sequence WHERE name = 'items' AND seq >= 9223372036854775807)";
// name (text), price (float)
inline constexpr std::string_view insertItem = "INSERT INTO items(item, price) VALUES(?, ?)";
// name (text), price (float), ID (text)
inline constexpr std::string_view updateItem = "UPDATE items SET item=?, price=? WHERE id=?";
// ID (text)
inline constexpr std::string_view deleteItem = "DELETE FROM items WHERE id=?";
// No parameters; at most one row of name, address, phone, postal, logo.
inline constexpr std::string_view selectBusiness =
    "SELECT name,address,phone,postal,logo FROM business LIMIT 1";
// No parameters.
inline constexpr std::string_view deleteBusiness = "DELETE FROM business";
// name, address, phone, postal, logo (all text)
inline constexpr std::string_view insertBusiness =
    "INSERT INTO business(name,address,phone,postal,logo) VALUES(?,?,?,?,?)";

}  // namespace pricelist::sql
