#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "items/price_list_table.h"
#include "main_window.h"
#include "store/store.h"
#include "widget_finders.h"

namespace pricelist::testing {

void WindowFixture::setUp()
{
    m_store = std::make_unique<ScratchStore>();
    loadItemsFromDB();
    presenter.shown.clear();
    ui::setDialogPresenter(&presenter);
    m_window = std::make_unique<ui::MainWindow>(QUrl());
    m_window->tabs()->setCurrentIndex(1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QApplication::setActiveWindow(m_window.get());
}

void WindowFixture::tearDown()
{
    for (QWidget* popup = QApplication::activePopupWidget(); popup;
         popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    m_window.reset();
    ui::priceListTable = nullptr;
    QGuiApplication::clipboard()->clear();
    ui::setDialogPresenter(nullptr);
    m_store.reset();
}

void WindowFixture::store(const std::string& name, double price)
{
    const Status stored = addItem(name, price);
    QVERIFY2(stored.ok(), stored.message().c_str());
    ui::itemsChanged();
}

QMenu* WindowFixture::rightClickRow(int row) const
{
    QTableView* table = ui::priceListTable;
    const QModelIndex cell = table->model()->index(row, 0);
    table->scrollTo(cell);
    const QPoint centre = table->visualRect(cell).center();
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, centre);
    // What the system sends after the right button's release.
    QContextMenuEvent request(QContextMenuEvent::Mouse, centre, table->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(table->viewport(), &request);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

bool WindowFixture::chooseFromMenu(int row, const QString& text) const
{
    QMenu* menu = rightClickRow(row);
    QAction* entry = menu ? menuEntry(menu, text) : nullptr;
    if (!entry || !entry->isEnabled()) {
        if (menu) {
            menu->close();
        }
        return false;
    }
    // A click on the entry closes the menu first and then triggers it.
    menu->close();
    entry->trigger();
    return true;
}

QDialog* WindowFixture::dialog() const
{
    return visibleDialog(m_window.get());
}

void WindowFixture::selectRows(int first, int last) const
{
    QTableView* table = ui::priceListTable;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(first, 0)).center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      table->visualRect(table->model()->index(last, 0)).center());
}

QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace pricelist::testing
