#include "stored_rows.h"

#include <QtGlobal>

#include "raw_connection.h"

namespace pricelist::testing {

namespace {

// A Qt Test suite has no failure to add outside a test function's own
// checks, so a refused statement ends the run with its reason.
Rows run(const char* sql)
{
    Result<Rows> rows = RawConnection().query(sql);
    if (!rows.ok()) {
        qFatal("%s", rows.message().c_str());
    }
    return std::move(rows).value();
}

}  // namespace

QStringList storedRows()
{
    QStringList joined;
    for (const auto& row : run("SELECT id, item, price FROM items ORDER BY id")) {
        QStringList columns;
        for (const std::string& column : row) {
            columns.append(QString::fromStdString(column));
        }
        joined.append(columns.join(QLatin1Char('|')));
    }
    return joined;
}

void runBehindTheProgramsBack(const char* sql)
{
    run(sql);
}

}  // namespace pricelist::testing
