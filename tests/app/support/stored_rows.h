#pragma once

#include <QStringList>

namespace pricelist::testing {

// The rows of the items table in "./pricelist.db", read over a connection of
// their own, each as "id|item|price", a NULL price shown as "<NULL>".
QStringList storedRows();

// Runs `sql` over a connection of its own, as another program would.
void runBehindTheProgramsBack(const char* sql);

}  // namespace pricelist::testing
