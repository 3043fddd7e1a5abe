#include "items/price_list_table.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "items/action_cell.h"
#include "items/item_dialogs.h"
#include "items/items_model.h"
#include "store/store.h"

namespace pricelist::ui {

PriceListTable* priceListTable = nullptr;

namespace {

// The view paints the name and price cells itself from ItemsModel. The
// actions column needs real buttons: keyboard and screen reader users must be
// able to reach them, which a delegate that only paints buttons cannot give.
// Index widgets would, but one per row means a widget for each of 100,000
// entries, and the view deletes them all on every model reset. So the table
// keeps a small pool of ActionCells on its viewport, one for each row in view,
// and on every scroll, resize and refresh hands them to the rows now in view
// and places them over their cells. That costs the number of rows in view,
// whatever the length of the list. A cell keeps its row while the row stays
// in view, so a focused button does not slide over to another entry.
class ItemsTableView final : public PriceListTable {
public:
    ItemsTableView();

    void refresh() override;
    void setFindText(const QString& text) override;
    std::vector<std::size_t> shownEntries() const override;
    std::vector<std::size_t> selectedEntries() const override;
    QSize sizeHint() const override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::pair<int, int> rowsInView() const;
    void placeActionCells();
    void placeActionCellsOnce();
    ActionCell* takeSpareCell(std::vector<ActionCell*>& released);
    void chainTabOrder();

    ItemsModel* m_model;
    std::map<int, ActionCell*> m_cellsByRow;
    std::vector<ActionCell*> m_spareCells;
    bool m_placing = false;
    bool m_placeAgain = false;
};

ItemsTableView::ItemsTableView() : m_model(new ItemsModel(this))
{
    setModel(m_model);
    // The header row is an ordinary row of the model that scrolls with the rest.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setColumnWidth(ItemsModel::itemColumn, 300);
    setColumnWidth(ItemsModel::priceColumn, 150);
    setColumnWidth(ItemsModel::actionsColumn, 150);
    // Tab leads from the table into the buttons of the rows in view, rather
    // than from cell to cell.
    setTabKeyNavigation(false);
    // Whole rows are selected, several at once with Shift, Ctrl or Ctrl+A,
    // for the actions of the table's context menu.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void ItemsTableView::refresh()
{
    m_model->reload();
    // Rebinds the buttons in view now; the view lays itself out only later.
    placeActionCells();
}

void ItemsTableView::setFindText(const QString& text)
{
    m_model->setFindText(text);
    placeActionCells();
}

std::vector<std::size_t> ItemsTableView::shownEntries() const
{
    std::vector<std::size_t> entries;
    for (int row = 1; row < m_model->rowCount(); ++row) {
        if (const std::optional<std::size_t> entry = m_model->entryAt(row)) {
            entries.push_back(*entry);
        }
    }
    return entries;
}

// From the selection's ranges rather than its indexes: after Ctrl+A on a long
// list that is one range, not three indexes for each row.
std::vector<std::size_t> ItemsTableView::selectedEntries() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::size_t> entries;
    for (const int row : rows) {
        if (const std::optional<std::size_t> entry = m_model->entryAt(row)) {
            entries.push_back(*entry);
        }
    }
    return entries;
}

// Wide enough for the three columns and the scroll bar. The height is left to
// the layout and never follows the list: a table as tall as all its rows
// would have every row in view, and a cell for each.
QSize ItemsTableView::sizeHint() const
{
    QSize hint = PriceListTable::sizeHint();
    hint.setWidth(horizontalHeader()->length() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
    return hint;
}

void ItemsTableView::scrollContentsBy(int dx, int dy)
{
    PriceListTable::scrollContentsBy(dx, dy);
    placeActionCells();
}

void ItemsTableView::updateGeometries()
{
    PriceListTable::updateGeometries();
    placeActionCells();
}

// Tab from the table goes to the edit button of its current row, if that row
// is an entry in view.
bool ItemsTableView::focusNextPrevChild(bool next)
{
    const int row = currentIndex().row();
    const auto cell = m_cellsByRow.find(row);
    if (next && hasFocus() && row >= 1 && cell != m_cellsByRow.end()) {
        cell->second->editButton()->setFocus(Qt::TabFocusReason);
        return true;
    }
    return PriceListTable::focusNextPrevChild(next);
}

// A button that takes the focus brings its whole row into view and makes it
// the table's current row.
bool ItemsTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (const auto& [row, cell] : m_cellsByRow) {
            if (cell->editButton() != watched && cell->deleteButton() != watched) {
                continue;
            }
            const QModelIndex index = m_model->index(row, ItemsModel::actionsColumn);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            scrollTo(index);
            break;
        }
    }
    return PriceListTable::eventFilter(watched, event);
}

// The first and last rows with some part in view; first > last when none.
std::pair<int, int> ItemsTableView::rowsInView() const
{
    const int left = columnViewportPosition(ItemsModel::actionsColumn);
    const QRect area = viewport()->rect();
    if (left > area.right() || left + columnWidth(ItemsModel::actionsColumn) <= 0) {
        return {0, -1};
    }
    const int first = rowAt(0);
    if (first < 0) {
        return {0, -1};
    }
    const int last = rowAt(area.height() - 1);
    return {first, last < 0 ? m_model->rowCount() - 1 : last};
}

void ItemsTableView::placeActionCells()
{
    // Moving the focus off a released cell can scroll the view, which asks
    // for this again: finish this round first, then place once more.
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    do {
        m_placeAgain = false;
        placeActionCellsOnce();
    } while (m_placeAgain);
    m_placing = false;
}

void ItemsTableView::placeActionCellsOnce()
{
    const auto [first, last] = rowsInView();
    std::vector<ActionCell*> released;
    for (auto it = m_cellsByRow.begin(); it != m_cellsByRow.end();) {
        if (it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        released.push_back(it->second);
        it = m_cellsByRow.erase(it);
    }
    // The focus stays in the table rather than on a button that is about to
    // stand for another entry.
    QWidget* focus = QApplication::focusWidget();
    if (std::any_of(released.begin(), released.end(),
                    [focus](ActionCell* cell) { return cell->isAncestorOf(focus); })) {
        setFocus(Qt::OtherFocusReason);
    }
    for (int row = first; row <= last; ++row) {
        ActionCell*& cell = m_cellsByRow[row];
        if (!cell) {
            cell = takeSpareCell(released);
        }
        cell->showEntry(row, m_model->entryAt(row));
        cell->setGeometry(visualRect(m_model->index(row, ItemsModel::actionsColumn)));
        cell->show();
    }
    for (ActionCell* cell : released) {
        cell->hide();
        m_spareCells.push_back(cell);
    }
    chainTabOrder();
}

// A cell just released from another row, else a spare one, else a new one.
ActionCell* ItemsTableView::takeSpareCell(std::vector<ActionCell*>& released)
{
    for (std::vector<ActionCell*>* pool : {&released, &m_spareCells}) {
        if (pool->empty()) {
            continue;
        }
        ActionCell* cell = pool->back();
        pool->pop_back();
        return cell;
    }
    auto* cell = new ActionCell(viewport());
    cell->editButton()->installEventFilter(this);
    cell->deleteButton()->installEventFilter(this);
    connect(cell, &ActionCell::editRequested, this, [this](int row) {
        if (const std::optional<std::size_t> entry = m_model->entryAt(row)) {
            openDialog(static_cast<int>(*entry));
        }
    });
    connect(cell, &ActionCell::deleteRequested, this, [](const Item& entry) {
        // No confirmation and no message: a failed delete leaves the row in
        // the reloaded table, which is how the user sees it.
        ignoreResult(removeItem(entry.ID));
        itemsChanged();
    });
    return cell;
}

// Tab walks the buttons in view in the order of their rows.
void ItemsTableView::chainTabOrder()
{
    QWidget* previous = this;
    for (const auto& [row, cell] : m_cellsByRow) {
        if (cell->row() < 1) {
            continue;
        }
        setTabOrder(previous, cell->editButton());
        setTabOrder(cell->editButton(), cell->deleteButton());
        previous = cell->deleteButton();
    }
}

}  // namespace

PriceListTable* buildPriceListTable()
{
    return new ItemsTableView;
}

void refreshPriceListTable()
{
    if (priceListTable) {
        priceListTable->refresh();
    }
}

void itemsChanged()
{
    loadItemsFromDB();
    refreshPriceListTable();
}

}  // namespace pricelist::ui
