#include "version_race.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string_view>

namespace pricelist::testing {

namespace {

CommitBeforeEachVersionRead* active = nullptr;

// Runs when a statement starts, before it takes any lock on the file.
int onStatement(unsigned type, void*, void* statement, void*)
{
    if (type != SQLITE_TRACE_STMT || !active) {
        return 0;
    }
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && std::string_view(sql) == "PRAGMA data_version") {
        active->commit();
    }
    return 0;
}

int watchConnection(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}

}  // namespace

CommitBeforeEachVersionRead::CommitBeforeEachVersionRead(std::string sql) : m_sql(std::move(sql))
{
    if (active) {
        ADD_FAILURE() << "only one CommitBeforeEachVersionRead at a time";
        return;
    }
    active = this;
    // SQLite calls an automatic extension with this signature on each new
    // connection; registering takes it as a plain function pointer.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
}

CommitBeforeEachVersionRead::~CommitBeforeEachVersionRead()
{
    if (active == this) {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
        active = nullptr;
    }
}

void CommitBeforeEachVersionRead::commit()
{
    if (m_committing) {
        return;  // the writer's own statements
    }
    m_committing = true;
    if (!m_writer) {
        m_writer.emplace();
    }
    if (m_writer->query(m_sql).ok()) {
        ++m_commits;
    }
    m_committing = false;
}

}  // namespace pricelist::testing
