/*
 * Runs SQL over its own SQLite handle and collects the rows as text. A failed open is remembered
 * by the constructor and returned by each later query, so construction itself reports nothing.
 */
#include "raw_connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace pricelist::testing {

RawConnection::RawConnection(const std::string& path)
{
    // Without SQLITE_OPEN_CREATE, a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2(path.c_str(), &m_connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        m_openError = "cannot open " + path + ": " + sqlite3_errmsg(m_connection);
    }
}

RawConnection::~RawConnection()
{
    sqlite3_close_v2(m_connection);
}

Result<Rows> RawConnection::query(const std::string& sql)
{
    if (!m_openError.empty()) {
        return Error{m_openError};
    }
    Rows result;
    char* error = nullptr;
    auto collect = [](void* out, int count, char** values, char**) {
        auto& rows = *static_cast<Rows*>(out);
        rows.emplace_back();
        for (int i = 0; i < count; ++i) {
            // SQLite passes a null pointer for a NULL column, which a std::string cannot be built
            // from.
            rows.back().emplace_back(values[i] ? values[i] : "<NULL>");
        }
        return 0;
    };
    if (sqlite3_exec(m_connection, sql.c_str(), collect, &result, &error) != SQLITE_OK) {
        Error refused{sql + ": " + (error ? error : "?")};
        // The message belongs to SQLite's allocator, so it is freed here once its text has been
        // copied.
        sqlite3_free(error);
        return refused;
    }
    return result;
}

Rows RawConnection::rows(const std::string& sql)
{
    Result<Rows> result = query(sql);
    if (!result.ok()) {
        ADD_FAILURE() << result.message();
        return {};
    }
    return std::move(result).value();
}

}  // namespace pricelist::testing
