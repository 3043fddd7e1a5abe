/*
 * Presents `items` as a table under a header row, turning row numbers into list positions on each
 * request. A reload and a new find text both run applyFindText() inside a model reset, which
 * either drops the position list, so that rows map straight to `items`, or fills it with the
 * matches.
 */
#include "items/items_model.h"

#include "store/store.h"

namespace pricelist::ui {

int ItemsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    const std::size_t entries = m_shownEntries ? m_shownEntries->size() : items.size();
    // The header counts as a row, so an empty list or a search without matches still gives 1.
    return static_cast<int>(entries) + 1;
}

int ItemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) {
        return {};
    }
    const int row = index.row();
    const int column = index.column();
    if (row == 0) {
        if (column == itemColumn) {
            return QStringLiteral("ITEM");
        }
        if (column == priceColumn) {
            return QStringLiteral("PRICE");
        }
        return {};
    }
    // A view may still ask for a row of the list before its last reload.
    const std::optional<std::size_t> entry = entryAt(row);
    if (!entry) {
        return {};
    }
    if (column == itemColumn) {
        return QString::fromStdString(items[*entry].Item);
    }
    if (column == priceColumn) {
        return QString::fromStdString(items[*entry].Price);
    }
    return {};
}

Qt::ItemFlags ItemsModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.row() == 0 ? flags & ~Qt::ItemIsSelectable : flags;
}

void ItemsModel::reload()
{
    beginResetModel();
    // Must come before the search, which would otherwise match against names folded from the old
    // list.
    m_nameFilter.forget();
    applyFindText();
    endResetModel();
}

void ItemsModel::setFindText(const QString& text)
{
    // A reset clears the views' selection, so an unchanged text must not cause one.
    if (text == m_findText) {
        return;
    }
    beginResetModel();
    m_findText = text;
    applyFindText();
    endResetModel();
}

std::optional<std::size_t> ItemsModel::entryAt(int row) const
{
    if (row < 1) {
        return std::nullopt;
    }
    // With matches {4, 9}, row 2 becomes 1 and shows entry 9; row 3 is past the end.
    const auto shownRow = static_cast<std::size_t>(row - 1);
    if (!m_shownEntries) {
        return shownRow < items.size() ? std::optional(shownRow) : std::nullopt;
    }
    if (shownRow >= m_shownEntries->size()) {
        return std::nullopt;
    }
    // Until the reload that follows a change of `items`, a position found in
    // the list before may lie past its end.
    const std::size_t entry = (*m_shownEntries)[shownRow];
    return entry < items.size() ? std::optional(entry) : std::nullopt;
}

void ItemsModel::applyFindText()
{
    // No list means every entry is shown, while an empty list means nothing matched.
    if (m_findText.isEmpty()) {
        m_shownEntries.reset();
        return;
    }
    m_shownEntries = m_nameFilter.entriesContaining(m_findText);
}

}  // namespace pricelist::ui
