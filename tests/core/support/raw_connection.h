#pragma once

#include <string>
#include <vector>

#include "status.h"

struct sqlite3;

namespace pricelist::testing {

using Rows = std::vector<std::vector<std::string>>;

// A second, independent connection to a database file, as another copy of
// the program or another tool would hold it, for checking what is stored and
// for changing it behind the program's back.
class RawConnection {
public:
    explicit RawConnection(const std::string& path = "./pricelist.db");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Runs `sql` and gives its rows, each column as text, NULL as "<NULL>",
    // or what SQLite refused. Reports through no test framework, so that
    // both the Google Test and the Qt Test suites can use it.
    Result<Rows> query(const std::string& sql);

    // As query(), failing the current Google Test test on an error.
    Rows rows(const std::string& sql);

private:
    sqlite3* m_connection = nullptr;
    std::string m_openError;
};

}  // namespace pricelist::testing
