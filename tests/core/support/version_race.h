#pragma once

#include <optional>
#include <string>

#include "raw_connection.h"

namespace pricelist::testing {

// Another program that commits `sql` just before each `PRAGMA data_version`
// that a connection of this process runs on "./pricelist.db": the moment a
// reload is most exposed, as a commit between its read of the rows and its
// read of the version would count as seen without being in the list.
// Watches only the connections opened while it lives; one at a time.
class CommitBeforeEachVersionRead {
public:
    explicit CommitBeforeEachVersionRead(std::string sql);
    ~CommitBeforeEachVersionRead();
    CommitBeforeEachVersionRead(const CommitBeforeEachVersionRead&) = delete;
    CommitBeforeEachVersionRead& operator=(const CommitBeforeEachVersionRead&) = delete;

    // How many times the other program committed.
    int commits() const { return m_commits; }

    // Runs the other program's statement; called by the watch on the connections.
    void commit();

private:
    std::string m_sql;
    std::optional<RawConnection> m_writer;  // opened at the first commit, when the file exists
    int m_commits = 0;
    bool m_committing = false;
};

}  // namespace pricelist::testing
