#pragma once

#include <QTableView>

#include <cstddef>
#include <vector>

namespace pricelist::ui {

// The items table: row 0 is the "ITEM"/"PRICE" header row, row r shows entry
// r - 1 of `items`, column 2 holds each row's edit and delete buttons. Rows
// can be selected, several at once; a find text narrows the rows shown.
class PriceListTable : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Shows `items` as it stands now; call after every change of `items`.
    virtual void refresh() = 0;

    // Shows only the rows of the entries whose names contain `text`, folded
    // for finding (see NameFilter); an empty text shows every row again.
    virtual void setFindText(const QString& text) = 0;

    // The positions in `items` of the entries on the rows shown, top down.
    virtual std::vector<std::size_t> shownEntries() const = 0;

    // The positions in `items` of the entries on the selected rows, top down.
    virtual std::vector<std::size_t> selectedEntries() const = 0;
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
