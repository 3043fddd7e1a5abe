// "Change Prices…" through the window: which rows it changes, the preview of
// old and new prices, rounding, and what "Apply" stores or refuses.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "items/price_list_table.h"
#include "main_window.h"
#include "store/store.h"
#include "stored_rows.h"
#include "widget_finders.h"
#include "window_fixture.h"

using namespace pricelist;
using namespace pricelist::testing;
using ui::priceListTable;

namespace {

// The preview's rows as "item|old|new".
QStringList previewRows(QDialog* dialog)
{
    // Without a table the list stays empty, so the caller's comparison fails instead of the test
    // crashing.
    auto* view = dialog->findChild<QTableView*>();
    QStringList rows;
    if (!view) {
        return rows;
    }
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(model->data(model->index(row, 0)).toString(),
                         model->data(model->index(row, 1)).toString(),
                         model->data(model->index(row, 2)).toString());
    }
    return rows;
}

// Finds the amount's entry by its accessible name, so the test does not depend on the order of the
// dialog's widgets; null when there is none.
QLineEdit* byEntry(QDialog* dialog)
{
    for (QLineEdit* entry : dialog->findChildren<QLineEdit*>()) {
        if (entry->accessibleName() == QStringLiteral("By")) {
            return entry;
        }
    }
    return nullptr;
}

// Picks the entry `text` of the dialog's combo box that offers it.
bool pick(QDialog* dialog, const QString& text)
{
    for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
        // By default findText matches the whole text, so "1" picks neither "0.01" nor "100". The
        // first box that offers the text wins, so a text should be unique among the boxes.
        const int index = box->findText(text);
        if (index >= 0) {
            box->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

}  // namespace

class ChangePricesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init and cleanup around each test function and around each data row too, which
    // is why every row of roundsAsChosen finds its item under id 1.
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void changesTheSelectedRowsOrElseAll();
    void roundsAsChosen_data();
    void roundsAsChosen();
    void aPriceBelowZeroRefusesTheWholeChange();
    void entriesWithoutAPriceAreLeftAlone();
    void aRefusedStoreChangesNothing();

private:
    // Null when the menu entry could not be chosen, so callers check the result before they use
    // the dialog.
    QDialog* openDialogFromMenu();
    WindowFixture m_fixture;
};

QDialog* ChangePricesTest::openDialogFromMenu()
{
    if (!m_fixture.chooseFromMenu(0, QStringLiteral("Change Prices…"))) {
        return nullptr;
    }
    return m_fixture.dialog();
}

void ChangePricesTest::changesTheSelectedRowsOrElseAll()
{
    m_fixture.store("Sugar", 200);
    m_fixture.store("Salt", 19.99);
    m_fixture.store("Tea", 5);
    // Rows 2 and 3 are Salt and Tea, as the preview below confirms; Sugar stays unselected and
    // must keep its price.
    m_fixture.selectRows(2, 3);
    // Goes through menu 2, while openDialogFromMenu takes menu 0, so this test covers both ways to
    // the dialog.
    QVERIFY(m_fixture.chooseFromMenu(2, QStringLiteral("Change Prices…")));
    QDialog* dialog = m_fixture.dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Change Prices"));
    QVERIFY(!buttonWithText(dialog, QStringLiteral("Apply"))->isEnabled());  // no amount yet
    QTest::keyClicks(byEntry(dialog), QStringLiteral("10"));
    // Nothing was picked, so this also fixes the dialog's defaults: raise, by percent, with
    // rounding. 19.99 plus 10 % is 21.989, shown as 21.99.
    QCOMPARE(previewRows(dialog), (QStringList{"Salt|19.99|21.99", "Tea|5.0|5.5"}));
    QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Apply")), Qt::LeftButton);

    QCOMPARE(storedRows(), (QStringList{"1|Sugar|200.0", "2|Salt|21.99", "3|Tea|5.5"}));
    // The window's own table must show the new price too, not just the database.
    QCOMPARE(priceListTable->model()->data(priceListTable->model()->index(2, 1)).toString(),
             QStringLiteral("21.99"));
    QCOMPARE(m_fixture.presenter.shown,
             (QList<Message>{{QStringLiteral("Prices Changed"), QStringLiteral("2 prices changed"),
                              m_fixture.window()}}));

    // Nothing selected: every row, here lowered by an amount.
    priceListTable->clearSelection();
    // The second pass starts from the prices the first one stored: Salt goes from 21.99 to 20.49,
    // not from 19.99.
    dialog = openDialogFromMenu();
    QVERIFY(dialog);
    QVERIFY(pick(dialog, QStringLiteral("Lower")));
    QVERIFY(pick(dialog, QStringLiteral("amount")));
    QTest::keyClicks(byEntry(dialog), QStringLiteral("1.5"));
    QCOMPARE(previewRows(dialog), (QStringList{"Sugar|200.0|198.5", "Salt|21.99|20.49", "Tea|5.5|4.0"}));
    QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Apply")), Qt::LeftButton);
    QCOMPARE(storedRows(), (QStringList{"1|Sugar|198.5", "2|Salt|20.49", "3|Tea|4.0"}));
}

void ChangePricesTest::roundsAsChosen_data()
{
    // The step and rounding columns hold the exact texts of combo box entries, since
    // roundsAsChosen hands them to pick.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QString>("expected");
    // 19.99 raised by 5 % is 20.9895.
    QTest::newRow("cents, nearest") << "0.01"
                                    << "to nearest"
                                    << "20.99";
    // 20.9895 / 0.05 is 419.79 steps, rounded up to 420, which is 21.00.
    QTest::newRow("five cents, up") << "0.05"
                                    << "up"
                                    << "21.0";
    // 209.895 steps of 0.10 go down to 209, which is 20.90.
    QTest::newRow("ten cents, down") << "0.10"
                                     << "down"
                                     << "20.9";
    // 41.979 steps of 0.50 are nearest to 42, which is 21.00.
    QTest::newRow("fifty cents, nearest") << "0.50"
                                          << "to nearest"
                                          << "21.0";
    QTest::newRow("whole, down") << "1"
                                 << "down"
                                 << "20.0";
    // 4.1979 steps of 5 go up to 5 steps, which is 25.
    QTest::newRow("fives, up") << "5"
                               << "up"
                               << "25.0";
    // Less than one step still goes up to a whole one, so a price of about 21 becomes 100.
    QTest::newRow("hundreds, up") << "100"
                                  << "up"
                                  << "100.0";
    // With no step the direction has no effect, but it must still name an entry that pick can
    // find.
    QTest::newRow("no rounding") << "No rounding"
                                 << "to nearest"
                                 << "20.9895";
}

void ChangePricesTest::roundsAsChosen()
{
    QFETCH(QString, step);
    QFETCH(QString, rounding);
    QFETCH(QString, expected);
    m_fixture.store("Salt", 19.99);
    QDialog* dialog = openDialogFromMenu();
    QVERIFY(dialog);
    QTest::keyClicks(byEntry(dialog), QStringLiteral("5"));
    QVERIFY(pick(dialog, step));
    QVERIFY(pick(dialog, rounding));
    // The same expected text is checked in the preview and in the stored row, so what Apply writes
    // cannot differ from what was shown.
    QCOMPARE(previewRows(dialog), (QStringList{"Salt|19.99|" + expected}));
    QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Apply")), Qt::LeftButton);
    QCOMPARE(storedRows(), (QStringList{"1|Salt|" + expected}));
}

// Lowered by 2, Salt would be -1 and Gum -1.5. Sugar's 198 would be valid, yet it must not be
// stored either: the change applies to all rows or to none.
void ChangePricesTest::aPriceBelowZeroRefusesTheWholeChange()
{
    m_fixture.store("Sugar", 200);
    m_fixture.store("Salt", 1);
    m_fixture.store("Gum", 0.5);
    QDialog* dialog = openDialogFromMenu();
    QVERIFY(dialog);
    QVERIFY(pick(dialog, QStringLiteral("Lower")));
    QVERIFY(pick(dialog, QStringLiteral("amount")));
    QTest::keyClicks(byEntry(dialog), QStringLiteral("2"));
    QCOMPARE(previewRows(dialog),
             (QStringList{"Sugar|200.0|198.0", "Salt|1.0|below zero", "Gum|0.5|below zero"}));
    QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Apply")), Qt::LeftButton);

    QCOMPARE(storedRows(), (QStringList{"1|Sugar|200.0", "2|Salt|1.0", "3|Gum|0.5"}));
    // Checked before shown[0] is read: a failed QCOMPARE leaves the test, so an empty list is
    // never indexed.
    QCOMPARE(m_fixture.presenter.shown.size(), 1);
    QCOMPARE(m_fixture.presenter.shown[0].text,
             QStringLiteral("The price would fall below zero for Salt, Gum"));
    QVERIFY(dialog->isVisible());  // for another try
}

void ChangePricesTest::entriesWithoutAPriceAreLeftAlone()
{
    m_fixture.store("Sugar", 200);
    // An item without a price is stored as NaN here and reads back as <NULL>. It must neither
    // block the change nor be counted in the message.
    m_fixture.store("No price", std::nan(""));
    QDialog* dialog = openDialogFromMenu();
    QVERIFY(dialog);
    QTest::keyClicks(byEntry(dialog), QStringLiteral("50"));
    QCOMPARE(previewRows(dialog), (QStringList{"Sugar|200.0|300.0", "No price||no price, unchanged"}));
    QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Apply")), Qt::LeftButton);
    QCOMPARE(storedRows(), (QStringList{"1|Sugar|300.0", "2|No price|<NULL>"}));
    // value(0) gives a default message when nothing was shown, so the comparison fails cleanly
    // instead of reading past the list.
    QCOMPARE(m_fixture.presenter.shown.value(0).text, QStringLiteral("1 price changed"));
}

void ChangePricesTest::aRefusedStoreChangesNothing()
{
    m_fixture.store("Sugar", 200);
    m_fixture.store("Salt", 10);
    // The trigger refuses the update of Salt alone. Sugar comes first and would be accepted, so
    // its unchanged 200.0 below shows that no part of a refused change remains stored.
    runBehindTheProgramsBack("CREATE TRIGGER saltStays BEFORE UPDATE ON items WHEN old.item = 'Salt' "
                             "BEGIN SELECT RAISE(ABORT, 'salt stays'); END");
    QDialog* dialog = openDialogFromMenu();
    QVERIFY(dialog);
    QTest::keyClicks(byEntry(dialog), QStringLiteral("10"));
    QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Apply")), Qt::LeftButton);
    QCOMPARE(storedRows(), (QStringList{"1|Sugar|200.0", "2|Salt|10.0"}));
    // The trigger's own text reaches the user, with its first letter made a capital.
    QCOMPARE(m_fixture.presenter.shown,
             (QList<Message>{{QStringLiteral("Error"), QStringLiteral("Salt stays"), m_fixture.window()}}));
}

// Supplies main with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ChangePricesTest)
#include "change_prices_test.moc"
