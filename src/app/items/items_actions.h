#pragma once

#include <QObject>
#include <QString>

class QAction;
class QBoxLayout;
class QMenu;
class QPoint;
class QScrollArea;
class QWidget;

namespace pricelist::ui {

class FindBar;

// What the items table offers beyond its rows' buttons, none of it visible
// until asked for: the table's context menu (right-click, the Menu key or
// Shift+F10) with "Import Items…", "Export Items…", "Paste Items", "Copy",
// "Find…", "Change Prices…", "Delete Selected Items" and "Open Price List",
// the standard shortcuts of these, and the find bar under the table.
class ItemsActions : public QObject {
    Q_OBJECT
public:
    // `w` is the main window, the parent of every dialog. The shortcuts for
    // the whole list work anywhere in the window while `itemsTab` shows,
    // those for the selected rows in the table; the find bar goes into `tableColumn` right after
    // `tableHolder`, the widget that holds the table.
    ItemsActions(QWidget* w, QScrollArea* itemsTab, QBoxLayout* tableColumn, QWidget* tableHolder);

    // Reads the item file at `path` and opens the import preview, as a
    // dropped file does; a file that cannot be read is an error instead.
    void importFile(const QString& path);

private:
    QAction* addAction(const QString& text, QWidget* shortcutScope, void (ItemsActions::*run)());
    void showMenu(const QPoint& viewportPosition);
    void showMenuAtCurrentRow();
    void updateActions();
    void updateWholeListActions();
    bool eventFilter(QObject* watched, QEvent* event) override;

    void chooseImportFile();
    void chooseExportFile();
    void pasteItems();
    void copySelection();
    void openFindBar();
    void fitTableAndFindBar();
    void settleLayout();
    void findBarClosed();
    void changePrices();
    void deleteSelection();
    void openPriceList();
    void showFindCount();

    QWidget* m_window;
    QScrollArea* m_itemsTab;
    QBoxLayout* m_tableColumn;
    QWidget* m_tableHolder;
    QMenu* m_menu;
    QAction* m_paste = nullptr;
    QAction* m_find = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_openPriceList = nullptr;
    FindBar* m_findBar = nullptr;
    int m_tableHeight = 0;  // the table holder's own minimum height
};

}  // namespace pricelist::ui
