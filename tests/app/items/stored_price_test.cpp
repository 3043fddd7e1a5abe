// The preview's price text against the store itself: each price stored and
// read back must show as storedPriceText said it would.
#include <QTest>

#include <cmath>
#include <limits>

#include "items/stored_price.h"
#include "scratch_store.h"
#include "store/store.h"

using namespace pricelist;

class StoredPriceTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_store = std::make_unique<testing::ScratchStore>(); }
    void cleanup() { m_store.reset(); }

    void matchesWhatTheStoreKeeps();

private:
    std::unique_ptr<testing::ScratchStore> m_store;
};

void StoredPriceTest::matchesWhatTheStoreKeeps()
{
    const double prices[] = {0,
                             200,
                             19.99,
                             0.1,
                             2.675,
                             1e15,
                             1e16,
                             1e20,
                             1.5e300,
                             123456.789012,
                             1.0 / 3,
                             4.35,
                             0.000012345,
                             99999999999999.99,
                             -0.0,
                             -12.5,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max()};
    for (const double price : prices) {
        QVERIFY(addItem("entry", price).ok());
    }
    loadItemsFromDB();
    QCOMPARE(items.size(), std::size(prices));
    for (std::size_t i = 0; i < items.size(); ++i) {
        QCOMPARE(ui::storedPriceText(prices[i]), QString::fromStdString(items[i].Price));
    }
    // Spot checks of the form, so that a change of both sides shows too.
    QCOMPARE(ui::storedPriceText(200), QStringLiteral("200.0"));
    QCOMPARE(ui::storedPriceText(19.99), QStringLiteral("19.99"));
}

QTEST_MAIN(StoredPriceTest)
#include "stored_price_test.moc"
