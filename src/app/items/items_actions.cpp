#include "items/items_actions.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs.h"
#include "expect.h"
#include "items/change_prices_dialog.h"
#include "items/find_bar.h"
#include "items/import_preview.h"
#include "items/item_files.h"
#include "items/price_list_table.h"
#include "store/bulk_changes.h"
#include "store/store.h"
#include "system_error.h"
#include "transfer/item_table_writer.h"

namespace pricelist::ui {
namespace {

const QString priceListFile = QStringLiteral("Pricelist.pdf");

// The entries at the given positions of `items`, as copies.
std::vector<Item> entriesAt(const std::vector<std::size_t>& positions)
{
    std::vector<Item> entries;
    entries.reserve(positions.size());
    for (const std::size_t position : positions) {
        entries.push_back(items[position]);
    }
    return entries;
}

QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A spreadsheet takes the CSV on the clipboard as text: a byte order mark
// there would become part of the first cell.
QByteArray clipboardCsv(const std::vector<Item>& entries)
{
    QByteArray csv = bytesOf(writeItemsCsv(entries));
    const QByteArray byteOrderMark("\xEF\xBB\xBF");
    return csv.startsWith(byteOrderMark) ? csv.mid(byteOrderMark.size()) : csv;
}

// Asks once before a delete of several entries; true for "Delete".
bool confirmDelete(QWidget* w, std::size_t count)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Delete Selected Items"),
                    count == 1 ? QStringLiteral("Delete 1 item?")
                               : QStringLiteral("Delete %1 items?").arg(count),
                    QMessageBox::NoButton, w);
    box.setTextFormat(Qt::PlainText);
    QPushButton* remove = box.addButton(QStringLiteral("Delete"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == remove;
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

ItemsActions::ItemsActions(QWidget* w, QScrollArea* itemsTab, QBoxLayout* tableColumn, QWidget* tableHolder)
    : QObject(w), m_window(w), m_itemsTab(itemsTab), m_tableColumn(tableColumn), m_tableHolder(tableHolder),
      m_menu(new QMenu(w))
{
    PRICELIST_EXPECT(priceListTable, "the items table is built before its actions");
    QWidget* table = priceListTable;
    addAction(QStringLiteral("Import Items…"), nullptr, &ItemsActions::chooseImportFile);
    addAction(QStringLiteral("Export Items…"), nullptr, &ItemsActions::chooseExportFile);
    m_menu->addSeparator();
    m_paste = addAction(QStringLiteral("Paste Items"), w, &ItemsActions::pasteItems);
    m_paste->setShortcut(QKeySequence::Paste);
    m_copy = addAction(QStringLiteral("Copy"), table, &ItemsActions::copySelection);
    m_copy->setShortcut(QKeySequence::Copy);
    m_find = addAction(QStringLiteral("Find…"), w, &ItemsActions::openFindBar);
    m_find->setShortcut(QKeySequence::Find);
    m_menu->addSeparator();
    addAction(QStringLiteral("Change Prices…"), nullptr, &ItemsActions::changePrices);
    m_delete = addAction(QStringLiteral("Delete Selected Items"), table, &ItemsActions::deleteSelection);
    m_delete->setShortcut(QKeySequence::Delete);
    m_menu->addSeparator();
    m_openPriceList = addAction(QStringLiteral("Open Price List"), nullptr, &ItemsActions::openPriceList);

    connect(m_menu, &QMenu::aboutToShow, this, &ItemsActions::updateActions);
    connect(priceListTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ItemsActions::updateActions);
    connect(priceListTable->model(), &QAbstractItemModel::modelReset, this, &ItemsActions::updateActions);
    connect(priceListTable->model(), &QAbstractItemModel::modelReset, this, &ItemsActions::showFindCount);
    priceListTable->installEventFilter(this);
    priceListTable->viewport()->installEventFilter(this);
    itemsTab->installEventFilter(this);
    updateActions();
    updateWholeListActions();
}

// An entry of the menu. One with a shortcut is also added to `shortcutScope`,
// where its shortcut works while the focus is in it or its children.
QAction* ItemsActions::addAction(const QString& text, QWidget* shortcutScope, void (ItemsActions::*run)())
{
    auto* action = new QAction(text, this);
    connect(action, &QAction::triggered, this, run);
    m_menu->addAction(action);
    if (shortcutScope) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        shortcutScope->addAction(action);
    }
    return action;
}

void ItemsActions::showMenu(const QPoint& globalPosition)
{
    m_menu->popup(globalPosition);
}

// From the keyboard the menu opens at the current row, or at the top of the
// table when there is none.
void ItemsActions::showMenuAtCurrentRow()
{
    const QRect row = priceListTable->visualRect(priceListTable->currentIndex());
    const QPoint corner = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
    showMenu(priceListTable->viewport()->mapToGlobal(corner));
}

void ItemsActions::updateActions()
{
    const bool selected = priceListTable->selectionModel()->hasSelection();
    m_copy->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_openPriceList->setEnabled(QFileInfo(QDir::current().absoluteFilePath(priceListFile)).isFile());
}

// Pasting and finding are for the whole window, wherever the focus is, but
// only while the Items tab shows: elsewhere the keys mean nothing here.
void ItemsActions::updateWholeListActions()
{
    const bool itemsShown = m_itemsTab->isVisible();
    m_paste->setEnabled(itemsShown);
    m_find->setEnabled(itemsShown);
}

// The context menu for the mouse, the Menu key and Shift+F10, from the table
// and from the rows' buttons on its viewport; the Items tab shown or hidden.
bool ItemsActions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_itemsTab && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        updateWholeListActions();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ContextMenu) {
        auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Mouse) {
            showMenu(request->globalPos());
        } else {
            showMenuAtCurrentRow();
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            showMenuAtCurrentRow();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ItemsActions::importFile(const QString& path)
{
    const Result<QByteArray> bytes = readItemFile(path);
    if (!bytes) {
        showError(m_window, fromStd(bytes.message()));
        return;
    }
    previewImport(m_window, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

void ItemsActions::chooseImportFile()
{
    auto* fd = new QFileDialog(m_window, QStringLiteral("Import Items"));
    fd->setAttribute(Qt::WA_DeleteOnClose);
    fd->setFileMode(QFileDialog::ExistingFile);
    fd->setAcceptMode(QFileDialog::AcceptOpen);
    fd->setNameFilters({QStringLiteral("Item lists (*.csv *.tsv *.txt)"), QStringLiteral("All files (*)")});
    connect(fd, &QFileDialog::fileSelected, this, &ItemsActions::importFile);
    fd->open();
}

void ItemsActions::chooseExportFile()
{
    auto* fd = new QFileDialog(m_window, QStringLiteral("Export Items"));
    fd->setAttribute(Qt::WA_DeleteOnClose);
    fd->setFileMode(QFileDialog::AnyFile);
    fd->setAcceptMode(QFileDialog::AcceptSave);
    fd->setNameFilter(QStringLiteral("CSV files (*.csv)"));
    fd->setDefaultSuffix(QStringLiteral("csv"));
    fd->selectFile(QStringLiteral("Items.csv"));
    connect(fd, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (const Status written = writeItemFile(path, bytesOf(writeItemsCsv(items))); !written) {
            showError(m_window, fromStd(written.message()));
            return;
        }
        showInformation(m_window, QStringLiteral("Exported"),
                        QStringLiteral("%1 exported to %2")
                            .arg(items.size() == 1 ? QStringLiteral("1 item")
                                                   : QStringLiteral("%1 items").arg(items.size()),
                                 QDir::toNativeSeparators(path)));
    });
    fd->open();
}

// Spreadsheets put their cells on the clipboard as text/plain among other
// forms; that is the one every one of them offers.
void ItemsActions::pasteItems()
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const QByteArray text = clipboard && clipboard->hasText() ? clipboard->text().toUtf8() : QByteArray();
    if (text.trimmed().isEmpty()) {
        showError(m_window, QStringLiteral("the clipboard holds no items to paste"));
        return;
    }
    if (text.size() > maxItemFileBytes) {
        showError(m_window, QStringLiteral("the clipboard holds more than %1 MB of text")
                                .arg(maxItemFileBytes / (1024 * 1024)));
        return;
    }
    previewImport(m_window, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void ItemsActions::copySelection()
{
    const std::vector<Item> entries = entriesAt(priceListTable->selectedEntries());
    if (entries.empty()) {
        return;
    }
    auto* copied = new QMimeData;
    copied->setText(QString::fromStdString(writeItemsTsv(entries)));
    copied->setData(QStringLiteral("text/csv"), clipboardCsv(entries));
    QGuiApplication::clipboard()->setMimeData(copied);
}

void ItemsActions::openFindBar()
{
    if (!m_findBar) {
        m_findBar = new FindBar;
        m_tableColumn->insertWidget(m_tableColumn->indexOf(m_tableHolder) + 1, m_findBar);
        connect(m_findBar, &FindBar::findTextChanged, this,
                [](const QString& text) { priceListTable->setFindText(text); });
        connect(m_findBar, &FindBar::closed, this, &ItemsActions::findBarClosed);
        m_tableHeight = m_tableHolder->minimumHeight();
    }
    m_findBar->open();
    fitTableAndFindBar();
}

// The table's holder is taller than the tab shows, so a bar under it would
// lie out of view, and scrolling to it would hide the first rows, which are
// the rows found. While the bar is open the table gives up as much of its
// height as the bar needs, down to a height that still shows many rows.
void ItemsActions::fitTableAndFindBar()
{
    settleLayout();
    const int overflow = m_itemsTab->widget()->height() - m_itemsTab->viewport()->height();
    if (overflow > 0) {
        constexpr int shortestTable = 200;
        m_tableHolder->setMinimumHeight(std::max(shortestTable, m_tableHeight - overflow));
        settleLayout();
    }
    m_itemsTab->ensureWidgetVisible(m_findBar);
}

// Lays the Items tab out now rather than when the event loop next runs, so
// that the sizes read and the scroll to the bar are those the user sees.
void ItemsActions::settleLayout()
{
    m_tableColumn->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The table takes back its height: the window is again as it opened.
void ItemsActions::findBarClosed()
{
    m_tableHolder->setMinimumHeight(m_tableHeight);
    priceListTable->setFocus(Qt::OtherFocusReason);
}

void ItemsActions::showFindCount()
{
    if (m_findBar) {
        m_findBar->showCount(static_cast<std::size_t>(priceListTable->model()->rowCount() - 1), items.size());
    }
}

// The selected rows, or every row shown when none is selected.
void ItemsActions::changePrices()
{
    std::vector<std::size_t> entries = priceListTable->selectedEntries();
    const bool selected = !entries.empty();
    if (!selected) {
        entries = priceListTable->shownEntries();
    }
    openChangePricesDialog(m_window, entriesAt(entries), selected);
}

void ItemsActions::deleteSelection()
{
    const std::vector<Item> entries = entriesAt(priceListTable->selectedEntries());
    if (entries.empty() || !confirmDelete(m_window, entries.size())) {
        return;
    }
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    for (const Item& entry : entries) {
        ids.push_back(entry.ID);
    }
    const Status removed = removeItems(ids);
    // A refused delete reloads nothing; the table shows what is stored either way.
    refreshPriceListTable();
    if (!removed) {
        showError(m_window, fromStd(removed.message()));
    }
}

void ItemsActions::openPriceList()
{
    const QString path = QDir::current().absoluteFilePath(priceListFile);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        showError(m_window,
                  fromStd(fileError("open", priceListFile.toStdString(), "no program to show it").message));
    }
}

}  // namespace pricelist::ui
