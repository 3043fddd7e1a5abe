#include "store_fixture.h"

#include <sqlite3.h>

#include <iostream>
#include <random>

#include "store/store.h"

namespace pricelist::testing {

void StoreTest::SetUp()
{
    m_previous = std::filesystem::current_path();
    // A folder of this test's own: a random name, tried until it is new.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_directory.empty(); ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("store-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            m_directory = candidate;
        }
    }
    ASSERT_FALSE(m_directory.empty());
    std::filesystem::current_path(m_directory);
    db = *Database::open("sqlite3", "./pricelist.db");
    items.clear();
}

void StoreTest::TearDown()
{
    db = Database();  // closes the connection before its file goes
    items.clear();
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_directory);
}

RawConnection::RawConnection(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(m_connection);
}

RawConnection::~RawConnection()
{
    sqlite3_close_v2(m_connection);
}

Rows RawConnection::rows(const std::string& sql)
{
    Rows result;
    char* error = nullptr;
    auto collect = [](void* out, int count, char** values, char**) {
        auto& rows = *static_cast<Rows*>(out);
        rows.emplace_back();
        for (int i = 0; i < count; ++i)
            rows.back().emplace_back(values[i] ? values[i] : "<NULL>");
        return 0;
    };
    if (sqlite3_exec(m_connection, sql.c_str(), collect, &result, &error) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
    }
    return result;
}

CoutCapture::CoutCapture() : m_previous(std::cout.rdbuf(m_captured.rdbuf()))
{
}

CoutCapture::~CoutCapture()
{
    std::cout.rdbuf(m_previous);
}

}  // namespace pricelist::testing
