#pragma once

#include <QTableView>

namespace pricelist::ui {

// The items table: row 0 is the "ITEM"/"PRICE" header row, row r shows entry
// r - 1 of `items`, column 2 holds each row's edit and delete buttons.
class PriceListTable : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Shows `items` as it stands now; call after every change of `items`.
    virtual void refresh() = 0;
};

// The one items table, built once at start-up.
extern PriceListTable* priceListTable;

// Builds the items table (columns 300, 150 and 150 wide).
PriceListTable* buildPriceListTable();

// Refreshes `priceListTable`, if there is one, to show `items` as it stands.
void refreshPriceListTable();

// The one place for whoever changed the stored items: reloads `items` from
// the store and refreshes `priceListTable` to show them.
void itemsChanged();

}  // namespace pricelist::ui
