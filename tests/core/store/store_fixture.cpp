#include "store_fixture.h"

#include "store/store.h"

namespace pricelist::testing {

void StoreTest::SetUp()
{
    m_folder = std::make_unique<ScratchFolder>();
    db = *Database::open("sqlite3", "./pricelist.db");
    items.clear();
}

void StoreTest::TearDown()
{
    db = Database();  // closes the connection before its file goes
    items.clear();
    m_folder.reset();
}

}  // namespace pricelist::testing
