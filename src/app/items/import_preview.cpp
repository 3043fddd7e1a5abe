#include "items/import_preview.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dialogs.h"
#include "items/price_list_table.h"
#include "items/stored_price.h"
#include "store/bulk_changes.h"
#include "store/store.h"
#include "transfer/item_table_reader.h"

namespace pricelist::ui {
namespace {

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// "1 item", "2 items": counts in the program's messages.
QString counted(std::size_t count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// The stored entries by name: which of the names read are on the list, and
// under which keys.
class StoredNames {
public:
    StoredNames()
    {
        m_entries.reserve(items.size());
        for (std::size_t entry = 0; entry < items.size(); ++entry) {
            m_entries[items[entry].Item].push_back(entry);
        }
    }

    // The positions in `items` of the entries named `name`, in list order.
    const std::vector<std::size_t>* find(const std::string& name) const
    {
        const auto found = m_entries.find(name);
        return found == m_entries.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<std::string, std::vector<std::size_t>> m_entries;
};

// What "Import" stores: the rows to add in file order, and with "update" the
// new prices of the entries already on the list.
struct ImportPlan {
    std::vector<NewItem> additions;
    std::vector<ItemEdit> updates;
};

// With `updateListed`, a row whose name is on the list sets the price of
// every entry of that name, the last such row of the file winning; without
// it, every row is added.
ImportPlan planImport(const ItemTable& table, const StoredNames& stored, bool updateListed)
{
    ImportPlan plan;
    std::unordered_map<std::size_t, std::size_t> updateOfEntry;
    for (const ImportedItem& row : table.items) {
        const std::vector<std::size_t>* listed = updateListed ? stored.find(row.name) : nullptr;
        if (!listed) {
            plan.additions.push_back({row.name, row.price});
            continue;
        }
        for (const std::size_t entry : *listed) {
            const auto [update, isNew] = updateOfEntry.try_emplace(entry, plan.updates.size());
            if (isNew) {
                plan.updates.push_back({items[entry].ID, items[entry].Item, row.price});
            } else {
                plan.updates[update->second].price = row.price;
            }
        }
    }
    return plan;
}

// The rows to add, as the preview lists them.
class ImportRowsModel final : public QAbstractTableModel {
public:
    enum Column { LineColumn, ItemColumn, PriceColumn, ListedColumn, ColumnCount };

    ImportRowsModel(const ItemTable& table, const StoredNames& stored, QObject* parent)
        : QAbstractTableModel(parent), m_table(table), m_stored(stored)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_table.items.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        static const QString titles[ColumnCount] = {QStringLiteral("Line"), QStringLiteral("Item"),
                                                    QStringLiteral("Price"),
                                                    QStringLiteral("On the List At")};
        return section >= 0 && section < ColumnCount ? titles[section] : QVariant();
    }

    // Made when asked for, so that a long file costs only the rows in view.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        const ImportedItem& row = m_table.items[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        case LineColumn:
            return QString::number(row.line);
        case ItemColumn:
            return fromStd(row.name);
        case PriceColumn:
            return storedPriceText(row.price);
        case ListedColumn:
            return listedPrice(row.name);
        default:
            return {};
        }
    }

private:
    // The stored price of the first entry of that name; "-" for one stored
    // without a price, so that the cell still says the name is on the list.
    QString listedPrice(const std::string& name) const
    {
        const std::vector<std::size_t>* listed = m_stored.find(name);
        if (!listed) {
            return {};
        }
        const std::string& price = items[listed->front()].Price;
        return price.empty() ? QStringLiteral("-") : fromStd(price);
    }

    const ItemTable& m_table;
    const StoredNames& m_stored;
};

// The refused lines and why.
class RefusedLinesModel final : public QAbstractTableModel {
public:
    RefusedLinesModel(const std::vector<RefusedLine>& refused, QObject* parent)
        : QAbstractTableModel(parent), m_refused(refused)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_refused.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        return section == 0 ? QStringLiteral("Line") : QStringLiteral("Reason");
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        const RefusedLine& line = m_refused[static_cast<std::size_t>(index.row())];
        return index.column() == 0 ? QVariant(QString::number(line.line)) : QVariant(fromStd(line.reason));
    }

private:
    const std::vector<RefusedLine>& m_refused;
};

QString separatorName(char separator)
{
    switch (separator) {
    case ';':
        return QStringLiteral("semicolons");
    case '\t':
        return QStringLiteral("tabs");
    default:
        return QStringLiteral("commas");
    }
}

// How the text was read, so that a wrong guess shows before anything is stored.
QString readingOf(const ItemTable& table)
{
    return QStringLiteral("Read as %1, separated by %2, %3.")
        .arg(fromStd(table.encoding), separatorName(table.separator),
             table.hadHeader ? QStringLiteral("the first row naming the columns")
                             : QStringLiteral("without a row naming the columns"));
}

std::size_t refusedCount(const ItemTable& table)
{
    return table.refused.size() + table.unlistedRefusals;
}

std::size_t listedCount(const ItemTable& table, const StoredNames& stored)
{
    std::size_t listed = 0;
    for (const ImportedItem& row : table.items) {
        listed += stored.find(row.name) != nullptr;
    }
    return listed;
}

QTableView* previewTable(QAbstractTableModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->verticalHeader()->hide();
    // Every row as high as the first: a view that measured each of 100,000
    // rows would keep the dialog from opening for seconds.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setWordWrap(false);
    return view;
}

// The one message after an import: what was stored.
QString importSummary(const ImportPlan& plan)
{
    QStringList parts;
    if (!plan.additions.empty() || plan.updates.empty()) {
        parts << counted(plan.additions.size(), QStringLiteral("item added"), QStringLiteral("items added"));
    }
    if (!plan.updates.empty()) {
        parts << counted(plan.updates.size(), QStringLiteral("price updated"),
                         QStringLiteral("prices updated"));
    }
    return parts.join(QStringLiteral(", "));
}

// The updates and the additions stick together or not at all.
Status storeImport(const ImportPlan& plan)
{
    return changeAndAddItems(plan.updates, plan.additions);
}

// The preview dialog; it keeps the table read and goes when it closes.
class ImportPreview final : public QDialog {
public:
    ImportPreview(QWidget* w, ItemTable table);

private:
    void addCounts(QVBoxLayout* layout, std::size_t listed);
    void addRefusedLines(QVBoxLayout* layout);
    void addListedChoice(QVBoxLayout* layout, std::size_t listed);
    void import();

    QWidget* m_window;
    const ItemTable m_table;
    const StoredNames m_stored;
    QRadioButton* m_updateListed = nullptr;
};

ImportPreview::ImportPreview(QWidget* w, ItemTable table) : QDialog(w), m_window(w), m_table(std::move(table))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Import Items"));
    const std::size_t listed = listedCount(m_table, m_stored);

    auto* layout = new QVBoxLayout(this);
    addCounts(layout, listed);
    QTableView* rows = previewTable(new ImportRowsModel(m_table, m_stored, this), this);
    rows->setAccessibleName(QStringLiteral("Items to Import"));
    rows->setColumnWidth(ImportRowsModel::LineColumn, 60);
    rows->setColumnWidth(ImportRowsModel::ItemColumn, 300);
    rows->setColumnWidth(ImportRowsModel::PriceColumn, 110);
    layout->addWidget(rows, 3);
    addRefusedLines(layout);
    addListedChoice(layout, listed);

    auto* importButton = new QPushButton(QStringLiteral("Import"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    importButton->setEnabled(!m_table.items.empty());
    importButton->setDefault(!m_table.items.empty());
    connect(importButton, &QPushButton::clicked, this, &ImportPreview::import);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(importButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(640, 520);
}

void ImportPreview::addCounts(QVBoxLayout* layout, std::size_t listed)
{
    QString counts =
        counted(m_table.items.size(), QStringLiteral("item to import"), QStringLiteral("items to import"));
    if (listed > 0) {
        counts += QStringLiteral(" (%1 already on the list)").arg(listed);
    }
    counts +=
        QStringLiteral(", ") +
        counted(refusedCount(m_table), QStringLiteral("line refused"), QStringLiteral("lines refused")) +
        QStringLiteral(".");
    for (const QString& text : {counts, readingOf(m_table)}) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
}

void ImportPreview::addRefusedLines(QVBoxLayout* layout)
{
    if (m_table.refused.empty()) {
        return;
    }
    auto* heading = new QLabel(QStringLiteral("Refused lines, not imported:"), this);
    layout->addWidget(heading);
    QTableView* refused = previewTable(new RefusedLinesModel(m_table.refused, this), this);
    refused->setAccessibleName(QStringLiteral("Refused Lines"));
    refused->setColumnWidth(0, 60);
    layout->addWidget(refused, 1);
    if (m_table.unlistedRefusals > 0) {
        layout->addWidget(new QLabel(counted(m_table.unlistedRefusals, QStringLiteral("more line refused"),
                                             QStringLiteral("more lines refused")) +
                                         QStringLiteral(", not listed."),
                                     this));
    }
}

void ImportPreview::addListedChoice(QVBoxLayout* layout, std::size_t listed)
{
    if (listed == 0) {
        return;
    }
    layout->addWidget(
        new QLabel(QStringLiteral("%1 already on the list:")
                       .arg(counted(listed, QStringLiteral("name is"), QStringLiteral("names are"))),
                   this));
    auto* addAgain = new QRadioButton(QStringLiteral("Add them again"), this);
    m_updateListed = new QRadioButton(QStringLiteral("Update their price"), this);
    // Adding changes nothing already stored, so it is what happens unless
    // the user asks otherwise.
    addAgain->setChecked(true);
    auto* choice = new QHBoxLayout;
    choice->addWidget(addAgain);
    choice->addWidget(m_updateListed);
    choice->addStretch();
    layout->addLayout(choice);
}

void ImportPreview::import()
{
    const ImportPlan plan = planImport(m_table, m_stored, m_updateListed && m_updateListed->isChecked());
    const Status stored = storeImport(plan);
    QWidget* w = m_window;
    accept();
    // The bulk changes reload `items` when they store; a refused one leaves it.
    refreshPriceListTable();
    if (!stored) {
        showError(w, fromStd(stored.message()));
        return;
    }
    showInformation(w, QStringLiteral("Imported"), importSummary(plan));
}

}  // namespace

void previewImport(QWidget* w, std::string_view bytes)
{
    Result<ItemTable> table = readItemTable(bytes);
    if (!table) {
        showError(w, fromStd(table.message()));
        return;
    }
    auto* preview = new ImportPreview(w, std::move(table).value());
    preview->open();
}

}  // namespace pricelist::ui
