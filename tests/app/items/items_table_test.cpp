/*
 * Drives the price list table in a shown window over a real database file and checks what its rows
 * show and what their buttons do. Tests store entries through the fixture, which refreshes the
 * table, then click or press keys and compare the widgets with the rows read back from the file.
 * Table row 0 is the heading and entry n of `items` is on row n + 1, so the row count is one more
 * than the number of entries. Button cells are reused for other rows, so a button is looked up by
 * its position again after the table has changed.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <vector>

#include "items/action_cell.h"
#include "items/price_list_table.h"
#include "items_fixture.h"
#include "store/store.h"
#include "stored_rows.h"
#include "widget_finders.h"

using namespace pricelist;
using namespace pricelist::testing;
using ui::priceListTable;

namespace {

// An invalid QVariant also becomes an empty string, so this cannot tell an empty cell from one
// without data; a test that needs the difference asks the model itself.
QString cellText(int row, int column)
{
    const QAbstractItemModel* model = priceListTable->model();
    return model->data(model->index(row, column)).toString();
}

// The name in the Edit Item dialog that the edit button of `row` opens; the
// dialog is closed again.
QString nameEditedFromRow(QWidget* window, int row)
{
    QPushButton* edit = rowButton(row, QStringLiteral("Edit"));
    if (!edit) {
        // Failures come back as text, so the caller's QCOMPARE prints what went wrong instead of
        // the test crashing on a null pointer.
        return QStringLiteral("<no edit button on row %1>").arg(row);
    }
    QTest::mouseClick(edit, Qt::LeftButton);
    QDialog* dialog = visibleDialog(window);
    if (!dialog) {
        return QStringLiteral("<no dialog>");
    }
    // Taken before the dialog closes, as its widgets may not outlive that.
    const QString name = entryFor(dialog, QStringLiteral("Item"))->text();
    // Rejecting changes no entry, and it keeps the next call from finding two open dialogs, which
    // visibleDialog treats as fatal.
    dialog->reject();
    return name;
}

// Clicks the button named `name` on row `row`; false when there is none.
bool clickRowButton(int row, const QString& name)
{
    QPushButton* button = rowButton(row, name);
    if (button) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Tells whether a button was found, not whether the click had an effect. The pointer is only
    // tested for null, since the click may have changed the table.
    return button;
}

int visibleButtons()
{
    int count = 0;
    for (QPushButton* button : priceListTable->viewport()->findChildren<QPushButton*>()) {
        // Adds 1 for a visible button and 0 for a hidden one; hidden buttons can remain in cells
        // kept for reuse.
        count += button->isVisible();
    }
    return count;
}

}  // namespace

class ItemsTableTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void withoutItemsShowsOnlyTheHeaderRow();
    void showsEachEntryAsHeld();
    void modelKeepsItsPromises();
    void aRowPastAListThatShrankShowsNothing();
    void onlyRowsInViewHaveButtonsAndEachActsOnItsRow();
    void aReusedCellShowsOnlyWhatItsNewRowNeeds();
    void deletingTheOnlyItemLeavesTheHeaderRow();
    void deletingTheMiddleItemMovesTheNextOneUp();
    void aFailedDeleteIsNotReported();
    void aDoubleClickOnDeleteDeletesOneItem();
    void buttonsAreNamedAndReachableByKeyboard();

private:
    ItemsFixture m_fixture;
};

void ItemsTableTest::withoutItemsShowsOnlyTheHeaderRow()
{
    QCOMPARE(priceListTable->model()->rowCount(), 1);
    QCOMPARE(priceListTable->model()->columnCount(), 3);
    QCOMPARE(cellText(0, 0), QStringLiteral("ITEM"));
    QCOMPARE(cellText(0, 1), QStringLiteral("PRICE"));
    QCOMPARE(cellText(0, 2), QString());
    QCOMPARE(visibleButtons(), 0);
    // The titles are an ordinary row of the model, so the view's own headers would show a second
    // set.
    QVERIFY(priceListTable->horizontalHeader()->isHidden());
    QVERIFY(priceListTable->verticalHeader()->isHidden());
    QCOMPARE(priceListTable->columnWidth(0), 300);
    QCOMPARE(priceListTable->columnWidth(1), 150);
    QCOMPARE(priceListTable->columnWidth(2), 150);
}

void ItemsTableTest::showsEachEntryAsHeld()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("  Salt  ", 19.99);
    m_fixture.store("No price", std::nan(""));  // stored as NULL, held as an empty Price

    QCOMPARE(priceListTable->model()->rowCount(), 4);
    QCOMPARE(cellText(0, 0), QStringLiteral("ITEM"));
    const QStringList names{"Sugar 1kg", "  Salt  ", "No price"};
    // A whole number keeps one decimal, so 200 reads "200.0", and a missing price is an empty text
    // rather than a zero. Names keep their outer spaces.
    const QStringList prices{"200.0", "19.99", ""};
    for (int row = 1; row <= 3; ++row) {
        QCOMPARE(cellText(row, 0), names[row - 1]);
        QCOMPARE(cellText(row, 1), prices[row - 1]);
        QCOMPARE(cellText(row, 2), QString());
        for (const QString& name : {QStringLiteral("Edit"), QStringLiteral("Delete")}) {
            QPushButton* button = rowButton(row, name);
            QVERIFY(button);
            // Button positions are relative to their cell, so they are mapped to the viewport
            // before columnAt can place them.
            const QPoint centre = button->mapTo(priceListTable->viewport(), button->rect().center());
            QCOMPARE(priceListTable->columnAt(centre.x()), 2);
        }
    }
    QVERIFY(!rowButton(0, QStringLiteral("Edit")));
    QVERIFY(!rowButton(0, QStringLiteral("Delete")));
    // Three entries with two buttons each; the header row adds none.
    QCOMPARE(visibleButtons(), 6);
}

void ItemsTableTest::modelKeepsItsPromises()
{
    // Created before the changes, because it checks the signals the model sends while rows come
    // and go. A broken rule is reported as a test failure.
    QAbstractItemModelTester tester(priceListTable->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("Salt", std::nan(""));
    // The program does not notice this delete by itself; the row goes when itemsChanged reloads.
    // One entry and the header are left.
    runBehindTheProgramsBack("DELETE FROM items WHERE item = 'Sugar 1kg'");
    ui::itemsChanged();
    QCOMPARE(priceListTable->model()->rowCount(), 2);
}

// A view may ask for a row it was told of before the list shrank and the
// model was told so.
void ItemsTableTest::aRowPastAListThatShrankShowsNothing()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("Salt", 30);
    m_fixture.store("Rice", 150);
    const QAbstractItemModel* model = priceListTable->model();
    // Row 3 shows the third entry, so these indexes are valid while the list holds three.
    const QModelIndex lastName = model->index(3, 0);
    const QModelIndex lastPrice = model->index(3, 1);
    QVERIFY(lastName.isValid() && lastPrice.isValid());

    // Shrinks the list without telling the model. Row 3 now stands for position 2 in a list of
    // size 1, so data() has to check against the current size or it would read past the end.
    items.resize(1);
    QVERIFY(!model->data(lastName).isValid());
    QVERIFY(!model->data(lastPrice).isValid());
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("Sugar 1kg"));
    // The file still holds all three entries, so the reload brings them back: three and the header
    // make four.
    ui::itemsChanged();
    QCOMPARE(model->rowCount(), 4);
}

void ItemsTableTest::onlyRowsInViewHaveButtonsAndEachActsOnItsRow()
{
    {
        // One transaction means one commit for 1000 entries, and calling addItem directly avoids
        // the reload that the fixture's store does after each entry. A refused entry ends the loop
        // and its status is returned.
        const Status stored = db.inTransaction([] {
            for (int i = 1; i <= 1000; ++i) {
                if (Status s = addItem("Item " + std::to_string(i), double(i)); !s) {
                    return s;
                }
            }
            return Status::success();
        });
        QVERIFY(stored.ok());
    }
    ui::itemsChanged();
    QCOMPARE(priceListTable->model()->rowCount(), 1001);

    // The row at the lowest visible pixel, plus one, is the number of rows in view while the table
    // is at the top: last row 12 gives 13. With no row there rowAt returns -1, and the resulting 0
    // fails the next check.
    const int rowsInView = priceListTable->rowAt(priceListTable->viewport()->height() - 1) + 1;
    QVERIFY(rowsInView > 3 && rowsInView < 100);
    const qsizetype cells = priceListTable->viewport()->findChildren<ui::ActionCell*>().size();
    // The number of cells is bound to the rows in view, not to the 1000 entries, with one to
    // spare.
    QVERIFY(cells <= rowsInView + 1);
    QCOMPARE(nameEditedFromRow(m_fixture.window(), 1), QStringLiteral("Item 1"));

    // Page by page to the end: the same few cells serve every row in view.
    QScrollBar* scrollBar = priceListTable->verticalScrollBar();
    while (scrollBar->value() < scrollBar->maximum()) {
        scrollBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // Entry numbers and row numbers match here, so a button still tied to the row its cell
        // served earlier would open the wrong item.
        const int middle = priceListTable->rowAt(priceListTable->viewport()->height() / 2);
        QCOMPARE(nameEditedFromRow(m_fixture.window(), middle), QStringLiteral("Item %1").arg(middle));
    }
    // The last of the 1001 rows, which proves that the scrolling reached the end.
    QCOMPARE(nameEditedFromRow(m_fixture.window(), 1000), QStringLiteral("Item 1000"));
    QVERIFY(priceListTable->viewport()->findChildren<ui::ActionCell*>().size() <= cells + 1);

    // Back at the top, the cell that had an entry's buttons shows none on the header row.
    scrollBar->setValue(0);
    QVERIFY(!rowButton(0, QStringLiteral("Edit")));
    QCOMPARE(nameEditedFromRow(m_fixture.window(), 2), QStringLiteral("Item 2"));
    QCOMPARE(m_fixture.presenter.shown.size(), 0);
}

void ItemsTableTest::aReusedCellShowsOnlyWhatItsNewRowNeeds()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("Salt", 50);
    // A cell outside the table, so its row changes only when the test calls showRow.
    ui::ActionCell cell;
    // Its buttons count as visible only while the cell itself is shown.
    cell.show();
    std::vector<Item> deleteRequests;
    connect(&cell, &ui::ActionCell::deleteRequested, this,
            [&deleteRequests](const Item& entry) { deleteRequests.push_back(entry); });

    cell.showRow(2);
    QVERIFY(cell.editButton()->isVisible() && cell.deleteButton()->isVisible());
    QCOMPARE(cell.deleteButton()->accessibleDescription(), QStringLiteral("Salt"));

    // Given to the header row: no buttons, and nothing left for them to delete.
    cell.showRow(0);
    QVERIFY(!cell.editButton()->isVisible() && !cell.deleteButton()->isVisible());
    // click() also works on a hidden button as long as it is enabled, so hiding is not enough: the
    // cell must have let go of Salt.
    cell.deleteButton()->click();
    QVERIFY(deleteRequests.empty());

    // Given to row 1: its buttons act on row 1's entry, not on Salt.
    cell.showRow(1);
    QVERIFY(cell.editButton()->isVisible() && cell.deleteButton()->isVisible());
    QCOMPARE(cell.editButton()->accessibleDescription(), QStringLiteral("Sugar 1kg"));
    cell.deleteButton()->click();
    QCOMPARE(deleteRequests.size(), size_t(1));
    // Ids are held as text, so the comparison is with "1" and not a number.
    QCOMPARE(deleteRequests[0].ID, std::string("1"));
    QCOMPARE(deleteRequests[0].Item, std::string("Sugar 1kg"));
}

void ItemsTableTest::deletingTheOnlyItemLeavesTheHeaderRow()
{
    m_fixture.store("Sugar 1kg", 200);
    QVERIFY(clickRowButton(1, QStringLiteral("Delete")));

    QCOMPARE(storedRows().size(), 0);
    QCOMPARE(items.size(), 0u);
    QCOMPARE(priceListTable->model()->rowCount(), 1);
    QCOMPARE(visibleButtons(), 0);
    QCOMPARE(m_fixture.presenter.shown.size(), 0);  // no confirmation, no message
}

void ItemsTableTest::deletingTheMiddleItemMovesTheNextOneUp()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("Salt", 50);
    m_fixture.store("Tea", 120);
    QVERIFY(clickRowButton(2, QStringLiteral("Delete")));

    // Salt, id 2, is gone, and Tea keeps id 3 although it moves from row 3 to row 2.
    QCOMPARE(storedRows(), (QStringList{"1|Sugar 1kg|200.0", "3|Tea|120.0"}));
    QCOMPARE(priceListTable->model()->rowCount(), 3);
    QCOMPARE(cellText(2, 0), QStringLiteral("Tea"));
    // The text and the buttons of a row come from different places, so both are checked: the edit
    // button has to follow Tea as well.
    QCOMPARE(nameEditedFromRow(m_fixture.window(), 2), QStringLiteral("Tea"));
    QVERIFY(!rowButton(3, QStringLiteral("Delete")));

    // The delete button of row 2 now removes Tea, the entry it shows.
    QVERIFY(clickRowButton(2, QStringLiteral("Delete")));
    QCOMPARE(storedRows(), (QStringList{"1|Sugar 1kg|200.0"}));
}

void ItemsTableTest::aFailedDeleteIsNotReported()
{
    m_fixture.store("Sugar 1kg", 200);
    // Without the table both the delete and the reload after it fail.
    runBehindTheProgramsBack("DROP TABLE items");
    QVERIFY(clickRowButton(1, QStringLiteral("Delete")));

    QCOMPARE(m_fixture.presenter.shown.size(), 0);
    QCOMPARE(priceListTable->model()->rowCount(), 2);  // the reload failed too: the list stays
    QCOMPARE(cellText(1, 0), QStringLiteral("Sugar 1kg"));
}

void ItemsTableTest::aDoubleClickOnDeleteDeletesOneItem()
{
    // Several entries are needed so that another row moves under the pointer once the first is
    // deleted.
    for (const char* name : {"Bread", "Milk", "Eggs", "Rice", "Salt", "Tea"}) {
        m_fixture.store(name, 1);
    }
    QPushButton* button = rowButton(1, QStringLiteral("Delete"));
    QVERIFY(button);
    // Through the window, as the system delivers it: after the first click has
    // deleted Bread, Milk's delete button lies under the pointer when the
    // second press arrives.
    QWidget* window = m_fixture.window();
    // The point is worked out once, before the first press, so both clicks go to the same spot in
    // the window whatever row lies there by then.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                       button->mapTo(window, button->rect().center()));

    // Bread alone is gone; a second delete would have taken id 2 as well.
    QCOMPARE(storedRows(),
             (QStringList{"2|Milk|1.0", "3|Eggs|1.0", "4|Rice|1.0", "5|Salt|1.0", "6|Tea|1.0"}));
    QCOMPARE(cellText(1, 0), QStringLiteral("Milk"));

    // A click of its own after that deletes Milk as usual.
    QVERIFY(clickRowButton(1, QStringLiteral("Delete")));
    // Five entries less Milk. Ignoring the second half of a double click must not swallow a
    // separate click.
    QCOMPARE(storedRows().size(), 4);
}

void ItemsTableTest::buttonsAreNamedAndReachableByKeyboard()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("Salt", 50);
    m_fixture.store("Tea", 120);

    for (const QString& name : {QStringLiteral("Edit"), QStringLiteral("Delete")}) {
        QPushButton* button = rowButton(1, name);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), name);
        // The buttons show an icon and no text, so the name has to reach the user through the
        // tooltip and the accessible name that rowButton searches by.
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        QVERIFY(!button->icon().pixmap(16, 16).isNull());  // the icon ships with the program
    }

    // Without an active window there is no focus widget to send the keys to.
    QApplication::setActiveWindow(m_fixture.window());
    priceListTable->setFocus();
    // Tab starts from the current row, so the focus should go to row 2 and not to the first button
    // in the table.
    priceListTable->setCurrentIndex(priceListTable->model()->index(2, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), rowButton(2, QStringLiteral("Edit")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), rowButton(2, QStringLiteral("Delete")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // After a row's last button Tab moves on to the next row, and Backtab below has to return the
    // same way.
    QCOMPARE(QApplication::focusWidget(), rowButton(3, QStringLiteral("Edit")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), rowButton(2, QStringLiteral("Delete")));

    // Space presses the focused button, here Delete on row 2, so Salt goes without the mouse.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(storedRows(), (QStringList{"1|Sugar 1kg|200.0", "3|Tea|120.0"}));
}

QTEST_MAIN(ItemsTableTest)
#include "items_table_test.moc"
