/*
 * Points the global `db` at a new database in a scratch folder and empties `items`, then resets
 * both at the end. A failed set-up ends the run.
 */
#include "scratch_store.h"

#include <QtGlobal>

#include "store/store.h"

namespace pricelist::testing {

ScratchStore::ScratchStore()
{
    if (m_folder.path().empty()) {
        qFatal("cannot make a scratch folder");
    }
    // The relative path works because m_folder, built first, is the working directory.
    Result<Database> opened = Database::open("sqlite3", "./pricelist.db");
    if (!opened.ok()) {
        qFatal("cannot open ./pricelist.db: %s", opened.message().c_str());
    }
    db = std::move(opened).value();
    initDB();
    items.clear();
}

ScratchStore::~ScratchStore()
{
    db = Database();  // closes the connection before its file goes
    items.clear();
}

QString ScratchStore::path(const QString& name) const
{
    return QString::fromStdString(m_folder.file(name.toStdString()));
}

}  // namespace pricelist::testing
