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
