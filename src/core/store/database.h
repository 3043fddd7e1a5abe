#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "status.h"
#include "store/database_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pricelist {

// A positional parameter: bound as an SQLite text value (an empty text stays
// an empty text, never NULL) or as a 64-bit float.
using Param = std::variant<std::string, double>;

// The result rows of one query. Owns the prepared statement; destroying the
// cursor finalises it, which releases the connection for the next statement.
class Cursor {
public:
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    ~Cursor();

    // Steps to the next row; false at the end of the result or on an error.
    bool next();

    // Reads the current row's columns, in order, into the given texts:
    // INTEGER as decimal text, TEXT unchanged. A NULL stops the reading with
    // an error at that column; the texts before it are filled, that one and
    // those after it keep what they held.
    Status read(std::initializer_list<std::string*> columns) const;

    // Reads every column of the current row as read() does, a NULL as the
    // empty text, as a table of entries shows it.
    Status readNullAsEmpty(std::initializer_list<std::string*> columns) const;

    // Why the last next() gave false: success at the end of the result,
    // otherwise SQLite's error.
    Status status() const;

private:
    friend class Database;
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    Cursor(sqlite3_stmt* statement, int firstStep);
    Status readRow(std::initializer_list<std::string*> columns, bool nullAsEmpty) const;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
    int m_lastStep = 0;     // SQLite's code from the last step
    bool m_pending = true;  // the query's own first step is not yet handed out
};

// The one handle on the SQLite file. Making it records the path and opens
// nothing; the first statement opens the connection (read-write, creating
// the file, serialized mode) and sets its PRAGMAs. A failed opening is tried
// again by the next statement. Every statement is prepared anew. Each
// statement first checks that the path still names the file opened: once
// another program has removed it or moved another file over it, the
// connection is closed and every statement fails, saying so.
class Database {
public:
    Database() = default;  // a handle with no path; every statement fails
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    // Makes the handle for `dataSourceName` with the named driver. Fails only
    // when the driver is not "sqlite3" or the linked SQLite cannot serve a
    // serialized connection; the file is not touched.
    static Result<Database> open(std::string_view driverName, std::string dataSourceName);

    // The data source name the handle was made for.
    const std::string& path() const { return m_path; }

    // Runs `sql` to its end with the parameters bound by position.
    Status execute(std::string_view sql, std::initializer_list<Param> params = {});

    // Starts `sql` and gives a cursor over its rows. The first row is fetched
    // here, so a statement that fails on its first step (a lock, a table
    // dropped meanwhile) fails the query rather than looking like no rows.
    Result<Cursor> query(std::string_view sql, std::initializer_list<Param> params = {});

    // Reads the first row of `sql` into the given texts (see Cursor::read) and
    // closes its cursor. Fails when the statement fails or yields no row.
    Status queryRow(std::string_view sql, std::initializer_list<std::string*> columns,
                    std::initializer_list<Param> params = {});

    // Runs `body` inside one transaction: committed when it succeeds, rolled
    // back when it fails, so either all of its statements stick or none do.
    // Inside a transaction already, `body` becomes part of that one, which
    // its owner commits or rolls back.
    template <class Body> Status inTransaction(Body&& body);

    // Whether a transaction is open on the connection, which what is read
    // or changed now belongs to until it is committed or rolled back.
    bool transactionOpen() const;

    // How many rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;
    // How many rows this connection has changed since it opened.
    std::int64_t totalChanges() const;
    // The key SQLite gave the row of the last successful INSERT.
    std::int64_t lastInsertId() const;
    // Tells this handle's connection from any earlier or later one: 0 while
    // none is open, a number no other connection of the process had otherwise.
    std::uint64_t connection() const { return m_connectionNumber; }

private:
    struct Closer {
        void operator()(sqlite3* connection) const;
    };
    explicit Database(std::string path);
    Status connect();
    Error openingError(sqlite3* connection, int code) const;
    Status stillTheFileOpened();
    Error fileGone() const;
    Status begin();
    Status commit();
    void rollback();

    std::string m_path;
    std::unique_ptr<sqlite3, Closer> m_connection;
    std::uint64_t m_connectionNumber = 0;
    std::optional<FileIdentity> m_opened;  // the file the connection opened
    bool m_fileGone = false;
};

template <class Body> Status Database::inTransaction(Body&& body)
{
    if (transactionOpen()) {
        return body();
    }
    if (Status started = begin(); !started) {
        return started;
    }
    Status outcome = body();
    if (!outcome) {
        rollback();
        return outcome;
    }
    return commit();
}

}  // namespace pricelist
