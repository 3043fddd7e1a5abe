#include "items/items_model.h"

#include "store/store.h"

namespace pricelist::ui {

int ItemsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(items.size()) + 1;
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
    const auto position = static_cast<std::size_t>(row - 1);
    if (position >= items.size()) {
        return {};
    }
    if (column == itemColumn) {
        return QString::fromStdString(items[position].Item);
    }
    if (column == priceColumn) {
        return QString::fromStdString(items[position].Price);
    }
    return {};
}

void ItemsModel::reload()
{
    beginResetModel();
    endResetModel();
}

}  // namespace pricelist::ui
