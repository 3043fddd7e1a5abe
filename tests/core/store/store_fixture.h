#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

struct sqlite3;

namespace pricelist::testing {

// Each test runs in a fresh directory of its own, with `db` made anew for
// "./pricelist.db" in it and `items` empty, as at the program's start.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path m_directory;

private:
    std::filesystem::path m_previous;
};

// A second, independent connection to a database file, as another copy of
// the program or another tool would hold it.
class RawConnection {
public:
    explicit RawConnection(const std::string& path = "./pricelist.db");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Runs `sql` and gives its rows, each column as text, NULL as "<NULL>".
    // Fails the test on an SQLite error.
    std::vector<std::vector<std::string>> rows(const std::string& sql);

private:
    sqlite3* m_connection = nullptr;
};

using Rows = std::vector<std::vector<std::string>>;

// Catches what is written to std::cout while it lives.
class CoutCapture {
public:
    CoutCapture();
    ~CoutCapture();
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::string text() const { return m_captured.str(); }

private:
    std::ostringstream m_captured;
    std::streambuf* m_previous;
};

}  // namespace pricelist::testing
