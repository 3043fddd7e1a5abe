#pragma once

#include <QAbstractTableModel>

namespace pricelist::ui {

// The items table's data, read from `items` as it stands: row 0 is the
// "ITEM"/"PRICE" header row, row r is entry r - 1; column 2 holds no text
// (the view puts the row's buttons there). Every look-up is by position, so a
// cell costs the same however long the list is. The model keeps no copy:
// call reload() after every change of `items`.
class ItemsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    static constexpr int itemColumn = 0;
    static constexpr int priceColumn = 1;
    static constexpr int actionsColumn = 2;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Tells the views that `items` was replaced.
    void reload();
};

}  // namespace pricelist::ui
