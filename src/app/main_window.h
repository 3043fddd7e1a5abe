#pragma once

#include <QMainWindow>
#include <QUrl>

class QPushButton;
class QScrollArea;
class QTabWidget;

namespace pricelist::ui {

class DetailsTab;
class ItemsActions;

// The program's one window, "Price List - Doded Dadedi", 900 by 600 (or the
// screen's work area where that is smaller): the tabs "Details", "Items" and
// "Contact", with "Details" shown first. Building it fills the Details tab
// from the store and builds the items table.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QUrl& link, QWidget* parent = nullptr);
    ~MainWindow() override;

    QTabWidget* tabs() const { return m_tabs; }
    DetailsTab* detailsTab() const { return m_details; }
    QPushButton* addItemBtn() const { return m_addItem; }
    QPushButton* generateBtn() const { return m_generate; }
    QScrollArea* itemsContainer() const { return m_itemsContainer; }

protected:
    // An item file (.csv, .tsv, .txt) dropped anywhere on the window is
    // imported after its preview, on the Items tab.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fitToScreen();
    QWidget* buildItemsTab();

    DetailsTab* m_details = nullptr;
    QPushButton* m_addItem = nullptr;
    QPushButton* m_generate = nullptr;
    QScrollArea* m_itemsContainer = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_itemsPage = nullptr;
    ItemsActions* m_itemsActions = nullptr;
};

}  // namespace pricelist::ui
