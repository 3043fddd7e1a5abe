/*
 * Sets up, around one test, the shared state the price list works on: the scratch store, the
 * presenter and the table in a shown window. tearDown() takes it down in reverse, the store last.
 */
#include "items_fixture.h"

#include <QTest>
#include <QVBoxLayout>

#include "items/price_list_table.h"
#include "store/store.h"

namespace pricelist::testing {

void ItemsFixture::setUp()
{
    m_store = std::make_unique<ScratchStore>();
    loadItemsFromDB();

    presenter.shown.clear();
    ui::setDialogPresenter(&presenter);

    m_window = std::make_unique<QWidget>();
    ui::priceListTable = ui::buildPriceListTable();
    auto* layout = new QVBoxLayout(m_window.get());
    layout->addWidget(ui::priceListTable);
    m_window->resize(700, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void ItemsFixture::tearDown()
{
    m_window.reset();  // and with it the table and any dialog over it
    // The window deleted the table it owned, so the global pointer would dangle.
    ui::priceListTable = nullptr;
    ui::setDialogPresenter(nullptr);
    m_store.reset();
}

void ItemsFixture::store(const std::string& name, double price)
{
    const Status stored = addItem(name, price);
    // A failed check returns here, before the refresh.
    QVERIFY2(stored.ok(), stored.message().c_str());
    ui::itemsChanged();
}

}  // namespace pricelist::testing
