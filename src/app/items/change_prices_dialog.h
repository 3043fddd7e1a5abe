#pragma once

#include <vector>

#include "models/items.h"

class QWidget;

namespace pricelist::ui {

// Opens the "Change Prices" dialog over `w` for `entries` (copies, so that
// they outlive any reload): raise or lower by a percentage or an amount,
// round to a step, a preview of each old and new price, and "Apply", which
// stores every new price in one transaction or none when one would fall
// below zero. `selected` says whether the entries are the selected rows
// rather than all rows shown.
void openChangePricesDialog(QWidget* w, std::vector<Item> entries, bool selected);

}  // namespace pricelist::ui
