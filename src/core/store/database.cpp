#include "store/database.h"

#include <sqlite3.h>

#include <charconv>
#include <string>
#include <utility>

#include "store/statements.h"
#include "system_error.h"

namespace pricelist {

namespace {

// SQLite's message for the connection's last failure. Where the file could not
// be opened or read, the operating system's reason is added, because SQLite's
// own words ("unable to open database file") do not say what to fix.
Error errorFrom(sqlite3* connection, int code)
{
    if (!connection) {
        return Error{sqlite3_errstr(code)};
    }
    std::string message = sqlite3_errmsg(connection);
    const int extended = sqlite3_extended_errcode(connection);
    const int primary = extended & 0xff;
    const bool fileFailure =
        primary == SQLITE_CANTOPEN || (primary == SQLITE_IOERR && extended != SQLITE_IOERR_NOMEM);
    if (fileFailure) {
        if (const int systemError = sqlite3_system_errno(connection); systemError != 0) {
            message += ": " + systemErrorMessage(static_cast<unsigned long>(systemError));
        }
    }
    return Error{std::move(message)};
}

struct MutexLeaver {
    void operator()(sqlite3_mutex* mutex) const { sqlite3_mutex_leave(mutex); }
};

std::unique_ptr<sqlite3_mutex, MutexLeaver> lockConnection(sqlite3_stmt* statement)
{
    sqlite3_mutex* mutex = sqlite3_db_mutex(sqlite3_db_handle(statement));
    sqlite3_mutex_enter(mutex);
    return std::unique_ptr<sqlite3_mutex, MutexLeaver>(mutex);
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Result<Statement> prepare(sqlite3* connection, std::string_view sql)
{
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    Statement statement(raw);
    if (code != SQLITE_OK) {
        return errorFrom(connection, code);
    }
    if (!statement) {
        return Error{"empty statement"};
    }
    return statement;
}

Status bind(sqlite3_stmt* statement, std::initializer_list<Param> params)
{
    const int expected = sqlite3_bind_parameter_count(statement);
    if (static_cast<std::size_t>(expected) != params.size()) {
        return Error{"expected " + std::to_string(expected) + " parameters, got " +
                     std::to_string(params.size())};
    }
    int index = 1;
    for (const Param& param : params) {
        int code = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&param)) {
            // c_str() is never null, so an empty text stays text and never turns into NULL.
            code = sqlite3_bind_text64(statement, index, text->c_str(), text->size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        } else {
            code = sqlite3_bind_double(statement, index, std::get<double>(param));
        }
        if (code != SQLITE_OK) {
            return errorFrom(sqlite3_db_handle(statement), code);
        }
        ++index;
    }
    return Status::success();
}

// Steps to the end, ignoring any rows: a PRAGMA answers with its new value.
Status runToEnd(sqlite3_stmt* statement)
{
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW) {
        code = sqlite3_step(statement);
    }
    if (code != SQLITE_DONE) {
        return errorFrom(sqlite3_db_handle(statement), code);
    }
    return Status::success();
}

Status runOn(sqlite3* connection, std::string_view sql)
{
    Result<Statement> statement = prepare(connection, sql);
    if (!statement) {
        return statement.status();
    }
    return runToEnd(statement->get());
}

// A column's value as text: INTEGER as decimal, TEXT as stored; a REAL or
// BLOB that a foreign writer left is taken as SQLite renders it as text.
void readText(sqlite3_value* value, std::string& target)
{
    if (sqlite3_value_type(value) == SQLITE_INTEGER) {
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), sqlite3_value_int64(value));
        target.assign(digits, written.ptr);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    target.assign(text ? text : "", text ? static_cast<std::size_t>(size) : 0);
}

}  // namespace

void Cursor::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

Cursor::Cursor(sqlite3_stmt* statement, int firstStep) : m_statement(statement), m_lastStep(firstStep)
{
}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

bool Cursor::next()
{
    if (!m_statement) {
        return false;
    }
    if (m_pending) {
        m_pending = false;
    } else if (m_lastStep == SQLITE_ROW) {
        m_lastStep = sqlite3_step(m_statement.get());
    }
    return m_lastStep == SQLITE_ROW;
}

Status Cursor::read(std::initializer_list<std::string*> columns) const
{
    return readRow(columns, false);
}

Status Cursor::readNullAsEmpty(std::initializer_list<std::string*> columns) const
{
    return readRow(columns, true);
}

Status Cursor::readRow(std::initializer_list<std::string*> columns, bool nullAsEmpty) const
{
    if (!m_statement || m_pending || m_lastStep != SQLITE_ROW) {
        return Error{"no row to read"};
    }
    sqlite3_stmt* statement = m_statement.get();
    // In serialized mode every column call takes and releases the
    // connection's mutex. Held for the whole row, the values can be read
    // through their sqlite3_value, which takes no lock of its own and is
    // safe while the connection's mutex is held.
    const std::unique_ptr<sqlite3_mutex, MutexLeaver> locked = lockConnection(statement);
    const int count = sqlite3_column_count(statement);
    if (static_cast<std::size_t>(count) != columns.size()) {
        return Error{"expected " + std::to_string(count) + " columns to read into, got " +
                     std::to_string(columns.size())};
    }
    int column = 0;
    for (std::string* target : columns) {
        sqlite3_value* value = sqlite3_column_value(statement, column);
        if (sqlite3_value_type(value) != SQLITE_NULL) {
            readText(value, *target);
        } else if (nullAsEmpty) {
            target->clear();
        } else {
            const char* name = sqlite3_column_name(statement, column);
            return Error{"cannot read NULL as text in column " + std::to_string(column) + " (" +
                         (name ? name : "?") + ")"};
        }
        ++column;
    }
    return Status::success();
}

Status Cursor::status() const
{
    if (!m_statement || m_lastStep == SQLITE_ROW || m_lastStep == SQLITE_DONE) {
        return Status::success();
    }
    return errorFrom(sqlite3_db_handle(m_statement.get()), m_lastStep);
}

void Database::Closer::operator()(sqlite3* connection) const
{
    // close_v2 waits for any statement still alive instead of failing.
    sqlite3_close_v2(connection);
}

Database::Database(std::string path) : m_path(std::move(path))
{
}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Result<Database> Database::open(std::string_view driverName, std::string dataSourceName)
{
    if (driverName != "sqlite3") {
        return Error{"unknown database driver \"" + std::string(driverName) + "\""};
    }
    if (sqlite3_threadsafe() == 0) {
        return Error{"the SQLite library was built without thread safety"};
    }
    return Database(std::move(dataSourceName));
}

Status Database::connect()
{
    if (m_fileGone) {
        return fileGone();
    }
    if (m_connection) {
        return stillTheFileOpened();
    }
    if (m_path.empty()) {
        return Error{"no database file given"};
    }

    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(
        m_path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Owned even when opening failed: SQLite hands out a handle that carries the error.
    std::unique_ptr<sqlite3, Closer> connection(raw);
    if (code != SQLITE_OK) {
        return openingError(raw, code);
    }
    for (std::string_view pragma : sql::connectionPragmas) {
        if (Status set = runOn(raw, pragma); !set) {
            return set;  // the half-set connection closes here; the next statement starts over
        }
    }
    static std::uint64_t connectionsOpened = 0;
    m_connection = std::move(connection);
    m_connectionNumber = ++connectionsOpened;
    m_opened = fileIdentity(m_path);
    return Status::success();
}

Error Database::openingError(sqlite3* connection, int code) const
{
    if ((code & 0xff) == SQLITE_CANTOPEN) {
        if (const unsigned long reason = openFailure(m_path); reason != 0) {
            return Error{std::string(sqlite3_errstr(code)) + ": " + systemErrorMessage(reason)};
        }
    }
    return errorFrom(connection, code);
}

Status Database::stillTheFileOpened()
{
    if (fileIdentity(m_path) == m_opened) {
        return Status::success();
    }
    // SQLite would go on with the file it holds open, which no one else sees
    // any more; a file made anew at the path would lack the tables.
    m_connection.reset();
    m_connectionNumber = 0;
    m_fileGone = true;
    return fileGone();
}

Error Database::fileGone() const
{
    return Error{"the database file " + m_path +
                 " was removed or replaced while the program was running; start the program again"};
}

Status Database::execute(std::string_view sql, std::initializer_list<Param> params)
{
    Result<Cursor> cursor = query(sql, params);
    if (!cursor) {
        return cursor.status();
    }
    while (cursor->next()) {
    }
    return cursor->status();
}

Result<Cursor> Database::query(std::string_view sql, std::initializer_list<Param> params)
{
    if (Status connected = connect(); !connected) {
        return Error{connected.message()};
    }
    Result<Statement> statement = prepare(m_connection.get(), sql);
    if (!statement) {
        return Error{statement.message()};
    }
    if (Status bound = bind(statement->get(), params); !bound) {
        return Error{bound.message()};
    }
    const int firstStep = sqlite3_step(statement->get());
    if (firstStep != SQLITE_ROW && firstStep != SQLITE_DONE) {
        return errorFrom(m_connection.get(), firstStep);
    }
    return Cursor(statement->release(), firstStep);
}

Status Database::queryRow(std::string_view sql, std::initializer_list<std::string*> columns,
                          std::initializer_list<Param> params)
{
    Result<Cursor> cursor = query(sql, params);
    if (!cursor) {
        return cursor.status();
    }
    if (!cursor->next()) {
        if (Status failed = cursor->status(); !failed) {
            return failed;
        }
        return Error{"no row in the result"};
    }
    return cursor->read(columns);
}

int Database::changes() const
{
    return m_connection ? sqlite3_changes(m_connection.get()) : 0;
}

std::int64_t Database::totalChanges() const
{
    return m_connection ? sqlite3_total_changes64(m_connection.get()) : 0;
}

std::int64_t Database::lastInsertId() const
{
    return m_connection ? sqlite3_last_insert_rowid(m_connection.get()) : 0;
}

bool Database::transactionOpen() const
{
    return m_connection && sqlite3_get_autocommit(m_connection.get()) == 0;
}

Status Database::begin()
{
    return execute("BEGIN");
}

Status Database::commit()
{
    Status committed = execute("COMMIT");
    // A commit that could not take its lock leaves the transaction open; end
    // it so that later statements are committed by themselves again.
    if (!committed) {
        rollback();
    }
    return committed;
}

void Database::rollback()
{
    ignoreResult(execute("ROLLBACK"));
}

}  // namespace pricelist
