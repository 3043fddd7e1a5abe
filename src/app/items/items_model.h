#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <optional>
#include <vector>

#include "items/name_filter.h"

namespace pricelist::ui {

// The items table's data, read from `items` as it stands: row 0 is the
// "ITEM"/"PRICE" header row, the rows after it show the entries in list
// order: all of them, or while a find text is set only those whose names
// contain it. Column 2 holds no text (the view puts the row's buttons there).
// Every look-up is by position, so a cell costs the same however long the
// list is. The model keeps no copy of the entries: call reload() after every
// change of `items`.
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
    // The header row is not an entry and cannot be selected.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Tells the views that `items` was replaced.
    void reload();

    // Shows only the entries whose names contain `text` (see NameFilter);
    // an empty text shows them all again.
    void setFindText(const QString& text);

    // The position in `items` of the entry that row `row` shows; nothing for
    // the header row and rows past the end.
    std::optional<std::size_t> entryAt(int row) const;

private:
    void applyFindText();

    QString m_findText;
    NameFilter m_nameFilter;
    // While a find text is set, the positions of the entries shown.
    std::optional<std::vector<std::size_t>> m_shownEntries;
};

}  // namespace pricelist::ui
