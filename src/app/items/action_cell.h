#pragma once

#include <QWidget>

#include <cstddef>
#include <optional>

#include "models/items.h"

class QPushButton;

namespace pricelist::ui {

// What one cell of the items table's actions column shows: for an entry, its
// edit and delete buttons; for the header row, nothing. The table keeps only
// as many of these as there are rows in view and hands each to different
// rows as the view scrolls, so showRow() sets everything the cell shows and
// everything its buttons act on, every time.
class ActionCell : public QWidget {
    Q_OBJECT
public:
    explicit ActionCell(QWidget* parent = nullptr);

    // Shows table row `row` as `items` stands now, row r showing entry r - 1.
    void showRow(int row);
    // Shows table row `row` as the row of entry `entry` of `items`, or as the
    // header row when there is no entry.
    void showEntry(int row, std::optional<std::size_t> entry);

    // The table row shown, 0 for the header row.
    int row() const { return m_row; }

    QPushButton* editButton() const { return m_editBtn; }
    QPushButton* deleteButton() const { return m_delBtn; }

signals:
    // The edit button of table row `row` was pressed.
    void editRequested(int row);
    // The delete button of the row that showed `entry` was pressed.
    void deleteRequested(const pricelist::Item& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editShownItem();
    void deleteShownItem();

    int m_row = 0;
    // A copy of the shown entry, so that the delete button removes the entry
    // the row showed even if the list changes before it is pressed.
    Item m_dataRow;
    QWidget* m_actionBox;
    QPushButton* m_editBtn;
    QPushButton* m_delBtn;
};

}  // namespace pricelist::ui
