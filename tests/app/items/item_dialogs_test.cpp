/*
 * Drives the dialogs that add and edit an item the way a user would, and checks what they store
 * and say. A test opens a dialog through its fixture, fills the two entries, presses a button,
 * then compares the rows in the database, the messages shown and the table's text. The database
 * and the program's list in memory are checked apart, because some tests change the database
 * behind the program's back. Submitting leaves the dialog open in all these tests, so one dialog
 * can be submitted more than once. Rows are written as "ID|name|price", with the price in the form
 * it is stored in.
 */
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include "items/item_dialogs.h"
#include "items/price_list_table.h"
#include "items_fixture.h"
#include "store/store.h"
#include "stored_rows.h"
#include "widget_finders.h"

using namespace pricelist;
using namespace pricelist::testing;
using ui::priceListTable;

namespace {

// An open item dialog as the user sees it: its two entries and its buttons.
struct OpenDialog {
    // The pointers stay null when no dialog is visible, and the dialog owns the entries. Once a
    // closed dialog has been deleted, none of the three may be used any more.
    QDialog* dialog = nullptr;
    QLineEdit* itemEntry = nullptr;
    QLineEdit* priceEntry = nullptr;

    // Replaces the text of both entries, so a test that must leave one untouched has to retype the
    // other by itself.
    void type(const QString& name, const QString& price) const
    {
        retype(itemEntry, name);
        retype(priceEntry, price);
    }
    void submit() const
    {
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Submit")), Qt::LeftButton);
    }
    void cancel() const
    {
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
    }
};

// The label of the name entry is passed in because the two forms differ: "Item Name" when adding,
// "Item" when editing. The price label is the same in both.
OpenDialog findDialog(QWidget* window, const QString& itemLabel)
{
    OpenDialog open;
    open.dialog = visibleDialog(window);
    if (open.dialog) {
        open.itemEntry = entryFor(open.dialog, itemLabel);
        open.priceEntry = entryFor(open.dialog, QStringLiteral("Price"));
    }
    return open;
}

// Row 0 is the header, so the item at position 0 of the list is read from row 1.
QString tableText(int row, int column)
{
    const QAbstractItemModel* model = priceListTable->model();
    return model->data(model->index(row, column)).toString();
}

// The parent is null because shown() clears it after checking it, which lets the expected messages
// be written without a window.
Message error(const QString& text)
{
    return {QStringLiteral("Error"), text, nullptr};
}

}  // namespace

// The tests for adding come first and those for editing after them, but their order does not
// matter: init and cleanup give each test and each data row its own window and store.
class ItemDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void addDialogIsTheFormOverTheMainWindow();
    void addRequiresBothFields_data();
    void addRequiresBothFields();
    void addRefusesAPriceThatIsNoNumber_data();
    void addRefusesAPriceThatIsNoNumber();
    void addStoresTheItemAsTyped_data();
    void addStoresTheItemAsTyped();
    void aSecondSubmitAddsASecondRow();
    void returnInAnEntryDoesNothing();
    void closingStoresNothing_data();
    void closingStoresNothing();
    void addShowsAStatementFailure();

    void editDialogHoldsTheEntry();
    void editOfAnEntryWithoutPriceOpensEmpty();
    void editRefusesAPriceThatIsNoNumber_data();
    void editRefusesAPriceThatIsNoNumber();
    void editChangesTheSameRowEachSubmit();
    void editShowsAStatementFailure();
    void aVeryLongNameIsStoredWhole();
    void editOfThePriceAloneKeepsTheStoredName();
    void editOfAnItemDeletedElsewhereSaysSo();

private:
    OpenDialog openAdd()
    {
        ui::showAddItemDialog(m_fixture.window());
        return findDialog(m_fixture.window(), QStringLiteral("Item Name"));
    }
    // The index is a zero-based position in the list, neither an ID nor a table row: openEdit(1)
    // opens the second item, which the table shows in row 2.
    OpenDialog openEdit(int index)
    {
        ui::openDialog(index);
        return findDialog(m_fixture.window(), QStringLiteral("Item"));
    }
    // The messages shown, all of which must be over the main window.
    QList<Message> shown() const
    {
        // Works on a copy, so the recorded messages keep their real parents and this can be called
        // repeatedly in one test.
        QList<Message> messages = m_fixture.presenter.shown;
        for (Message& message : messages) {
            if (message.parent != m_fixture.window()) {
                // A wrong parent is written into the text, so the caller's comparison fails and
                // its output says why.
                message.text += QStringLiteral(" (not over the main window)");
            }
            message.parent = nullptr;
        }
        return messages;
    }

    ItemsFixture m_fixture;
};

void ItemDialogsTest::addDialogIsTheFormOverTheMainWindow()
{
    const OpenDialog add = openAdd();
    QVERIFY(add.dialog && add.itemEntry && add.priceEntry);
    QCOMPARE(add.dialog->windowTitle(), QStringLiteral("Add Item"));
    QCOMPARE(add.dialog->parentWidget(), m_fixture.window());
    QVERIFY(add.dialog->isModal());
    QCOMPARE(add.dialog->size(), QSize(400, 200));
    QCOMPARE(add.itemEntry->placeholderText(), QStringLiteral("Sugar 1kg"));
    QCOMPARE(add.priceEntry->placeholderText(), QStringLiteral("200"));
    QVERIFY(add.itemEntry->text().isEmpty() && add.priceEntry->text().isEmpty());

    // Each opening makes a new dialog.
    add.cancel();
    const OpenDialog again = openAdd();
    QVERIFY(again.dialog && again.dialog != add.dialog);
}

void ItemDialogsTest::addRequiresBothFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::newRow("no name") << ""
                             << "200";
    QTest::newRow("no price") << "Sugar 1kg"
                              << "";
    QTest::newRow("neither") << ""
                             << "";
}

void ItemDialogsTest::addRequiresBothFields()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    const OpenDialog add = openAdd();
    add.type(name, price);
    add.submit();

    // One message covers all three cases, even when both fields are empty, and nothing is stored.
    QCOMPARE(shown(), QList<Message>{error(QStringLiteral("All fields are required"))});
    QCOMPARE(storedRows(), QStringList());
    QVERIFY(add.dialog->isVisible());
}

void ItemDialogsTest::addRefusesAPriceThatIsNoNumber_data()
{
    QTest::addColumn<QString>("price");
    // The blank price is not empty, so it passes the check for required fields and has to be
    // refused as a number. "nan" would parse as a floating-point value but is no price, and
    // "1e400" is beyond the range of a double, about 1.8e308.
    for (const char* price : {"abc", "1,500", "Ksh 200", "200 abc", "   ", "nan", "1e400"}) {
        QTest::newRow(price) << QString::fromLatin1(price);
    }
}

void ItemDialogsTest::addRefusesAPriceThatIsNoNumber()
{
    QFETCH(QString, price);
    const OpenDialog add = openAdd();
    add.type(QStringLiteral("Sugar 1kg"), price);
    add.submit();

    QCOMPARE(shown(), QList<Message>{error(QStringLiteral("Price must be a number"))});
    QCOMPARE(storedRows(), QStringList());
    QVERIFY(add.dialog->isVisible());
    // The refused text stays in the entry as typed, ready to be corrected.
    QCOMPARE(add.priceEntry->text(), price);
}

void ItemDialogsTest::addStoresTheItemAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("storedPrice");
    QTest::newRow("whole price") << "Sugar 1kg"
                                 << "200"
                                 << "200.0";
    // The name keeps its spaces while those around the price are dropped: "  Salt " is stored
    // whole and " 200 " becomes 200.0.
    QTest::newRow("spaces around both") << "  Salt "
                                        << " 200 "
                                        << "200.0";
    QTest::newRow("cents") << "Tea"
                           << "150.50"
                           << "150.5";
    QTest::newRow("zero") << "Free bag"
                          << "0"
                          << "0.0";
    QTest::newRow("exponent") << "Rice"
                              << "1e3"
                              << "1000.0";
}

void ItemDialogsTest::addStoresTheItemAsTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, storedPrice);
    // An item stored beforehand takes ID 1 and table row 1, so the added one has to appear as ID 2
    // in row 2, after it.
    m_fixture.store("Milk", 60);
    const OpenDialog add = openAdd();
    add.type(name, price);
    add.submit();

    QCOMPARE(storedRows(), (QStringList{"1|Milk|60.0", "2|" + name + "|" + storedPrice}));
    QCOMPARE(shown(), (QList<Message>{{"Success", "Item added successfully", nullptr}}));
    QCOMPARE(priceListTable->model()->rowCount(), 3);  // reloaded and refreshed
    QCOMPARE(tableText(2, 0), name);
    QCOMPARE(tableText(2, 1), storedPrice);
    // Success does not close the dialog or clear its entries, which is what makes a second submit
    // possible.
    QVERIFY(add.dialog->isVisible());
    QCOMPARE(add.itemEntry->text(), name);
    QCOMPARE(add.priceEntry->text(), price);
}

void ItemDialogsTest::aSecondSubmitAddsASecondRow()
{
    const OpenDialog add = openAdd();
    add.type(QStringLiteral("Sugar 1kg"), QStringLiteral("200"));
    add.submit();
    // Nothing is typed in between, so the same name and price go in twice. Equal names are
    // allowed, and each submit makes a row with its own ID.
    add.submit();

    QCOMPARE(storedRows(), (QStringList{"1|Sugar 1kg|200.0", "2|Sugar 1kg|200.0"}));
    QCOMPARE(shown().size(), 2);
    QCOMPARE(priceListTable->model()->rowCount(), 3);
}

void ItemDialogsTest::returnInAnEntryDoesNothing()
{
    const OpenDialog add = openAdd();
    add.type(QStringLiteral("Sugar 1kg"), QStringLiteral("200"));
    // Both keys are tried in both entries. A dialog can pass Return on to a default button, and
    // here that must not submit or cancel the form.
    for (QLineEdit* entry : {add.itemEntry, add.priceEntry}) {
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_Return);
        QTest::keyClick(entry, Qt::Key_Enter);
    }

    QCOMPARE(storedRows(), QStringList());
    QCOMPARE(shown(), QList<Message>());
    QVERIFY(add.dialog->isVisible());
}

void ItemDialogsTest::closingStoresNothing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void ItemDialogsTest::closingStoresNothing()
{
    QFETCH(bool, byEscape);
    const OpenDialog add = openAdd();
    // A QPointer turns null when its object is deleted, whereas the plain pointer in the struct
    // would be left dangling.
    const QPointer<QDialog> dialog = add.dialog;
    add.type(QStringLiteral("Sugar 1kg"), QStringLiteral("200"));
    if (byEscape) {
        QTest::keyClick(add.priceEntry, Qt::Key_Escape);
    } else {
        add.cancel();
    }

    QVERIFY(!dialog || !dialog->isVisible());
    // QTRY_VERIFY runs the event loop while it waits, which gives the deferred deletion its chance
    // to happen.
    QTRY_VERIFY(!dialog);  // made anew each time, so this one goes
    QCOMPARE(storedRows(), QStringList());
    QCOMPARE(shown(), QList<Message>());
}

void ItemDialogsTest::addShowsAStatementFailure()
{
    m_fixture.store("Milk", 60);
    // The table is dropped after "Milk" was loaded, so the list in memory still has one item to
    // compare with when the insert fails.
    runBehindTheProgramsBack("DROP TABLE items");
    const OpenDialog add = openAdd();
    add.type(QStringLiteral("Sugar 1kg"), QStringLiteral("200"));
    add.submit();

    QCOMPARE(shown(), QList<Message>{error(QStringLiteral("No such table: items"))});
    // After a failed statement the old list is kept. A reload would have read from the missing
    // table, and the window would have lost the item it shows.
    QCOMPARE(items.size(), 1u);  // not reloaded
    QCOMPARE(priceListTable->model()->rowCount(), 2);
    QVERIFY(add.dialog->isVisible());
    QCOMPARE(add.itemEntry->text(), QStringLiteral("Sugar 1kg"));
}

void ItemDialogsTest::editDialogHoldsTheEntry()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("  Salt ", 19.99);
    const OpenDialog edit = openEdit(1);
    QVERIFY(edit.dialog && edit.itemEntry && edit.priceEntry);
    QCOMPARE(edit.dialog->windowTitle(), QStringLiteral("Edit Item"));
    QCOMPARE(edit.dialog->parentWidget(), m_fixture.window());
    QVERIFY(edit.dialog->isModal());
    QCOMPARE(edit.dialog->size(), QSize(400, 200));
    // The entries are compared with the table's own text, so the dialog opens with exactly what
    // the user saw, spaces in the name included.
    QCOMPARE(edit.itemEntry->text(), tableText(2, 0));
    QCOMPARE(edit.priceEntry->text(), tableText(2, 1));
    QCOMPARE(edit.priceEntry->text(), QStringLiteral("19.99"));
    QVERIFY(edit.itemEntry->placeholderText().isEmpty() && edit.priceEntry->placeholderText().isEmpty());
    edit.cancel();

    // A position outside the list opens nothing rather than reading past its end.
    ui::openDialog(2);
    ui::openDialog(-1);
    QVERIFY(!visibleDialog(m_fixture.window()));
}

void ItemDialogsTest::editOfAnEntryWithoutPriceOpensEmpty()
{
    // NaN stands for an item without a price; the database holds it as NULL, as the row read back
    // below shows.
    m_fixture.store("Sugar 1kg", std::nan(""));
    const OpenDialog edit = openEdit(0);
    QCOMPARE(edit.priceEntry->text(), QString());

    // Submitted unchanged, the empty price is refused rather than stored as 0.
    edit.submit();
    // The edit dialog treats an empty price as a bad number, where the add dialog answers with
    // "All fields are required".
    QCOMPARE(shown(), QList<Message>{error(QStringLiteral("Price must be a number"))});
    QCOMPARE(storedRows(), (QStringList{"1|Sugar 1kg|<NULL>"}));
}

void ItemDialogsTest::editRefusesAPriceThatIsNoNumber_data()
{
    QTest::addColumn<QString>("price");
    for (const char* price : {"", "  ", "abc", "1,500", "200 abc", "inf"}) {
        // The price also serves as the row's tag. The empty one gets the name "cleared" so that
        // its row can be told apart in the output.
        QTest::newRow(*price ? price : "cleared") << QString::fromLatin1(price);
    }
}

void ItemDialogsTest::editRefusesAPriceThatIsNoNumber()
{
    QFETCH(QString, price);
    m_fixture.store("Sugar 1kg", 200);
    const OpenDialog edit = openEdit(0);
    // The name changes too, so the check of the stored row shows that a bad price holds back the
    // whole edit and not just the price.
    edit.type(QStringLiteral("Brown sugar"), price);
    edit.submit();

    QCOMPARE(shown(), QList<Message>{error(QStringLiteral("Price must be a number"))});
    QCOMPARE(storedRows(), (QStringList{"1|Sugar 1kg|200.0"}));
    QVERIFY(edit.dialog->isVisible());
    QCOMPARE(edit.itemEntry->text(), QStringLiteral("Brown sugar"));
    QCOMPARE(edit.priceEntry->text(), price);
}

void ItemDialogsTest::editChangesTheSameRowEachSubmit()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("Salt", 50);
    const OpenDialog edit = openEdit(0);
    edit.type(QStringLiteral(" Brown sugar "), QStringLiteral(" 250 "));
    edit.submit();

    QCOMPARE(storedRows(), (QStringList{"1| Brown sugar |250.0", "2|Salt|50.0"}));
    QCOMPARE(shown(), (QList<Message>{{"Updated", "Item updated successfully", nullptr}}));
    QCOMPARE(tableText(1, 0), QStringLiteral(" Brown sugar "));
    QCOMPARE(tableText(1, 1), QStringLiteral("250.0"));
    QVERIFY(edit.dialog->isVisible());

    // The dialog keeps its entry's ID across the reload; an empty name is allowed.
    edit.type(QString(), QStringLiteral("0"));
    edit.submit();
    // The row is kept with an empty name and a price of 0, both of which an edit may store. The
    // table still has two items and the header.
    QCOMPARE(storedRows(), (QStringList{"1||0.0", "2|Salt|50.0"}));
    QCOMPARE(priceListTable->model()->rowCount(), 3);
    QCOMPARE(tableText(1, 0), QString());
    QCOMPARE(shown().size(), 2);
}

void ItemDialogsTest::editShowsAStatementFailure()
{
    m_fixture.store("Sugar 1kg", 200);
    // The dialog is opened before the table is dropped, so the failure comes from the submit and
    // not from opening.
    const OpenDialog edit = openEdit(0);
    runBehindTheProgramsBack("DROP TABLE items");
    edit.type(QStringLiteral("Brown sugar"), QStringLiteral("250"));
    edit.submit();

    QCOMPARE(shown(), QList<Message>{error(QStringLiteral("No such table: items"))});
    QCOMPARE(items.size(), 1u);  // not reloaded
    QCOMPARE(tableText(1, 0), QStringLiteral("Sugar 1kg"));
    QVERIFY(edit.dialog->isVisible());
    QCOMPARE(edit.itemEntry->text(), QStringLiteral("Brown sugar"));
    QCOMPARE(edit.priceEntry->text(), QStringLiteral("250"));
}

void ItemDialogsTest::aVeryLongNameIsStoredWhole()
{
    const QString name(100'000, QLatin1Char('N'));
    const OpenDialog add = openAdd();
    // The name is pasted, as a user would bring in a text of this length, rather than typed key by
    // key.
    QGuiApplication::clipboard()->setText(name);
    add.itemEntry->setFocus();
    QTest::keySequence(add.itemEntry, QKeySequence::Paste);
    // A QLineEdit takes 32,767 characters unless its limit is raised, and would cut this paste
    // short. Checking the length here tells a cut in the entry from a cut in storing.
    QCOMPARE(add.itemEntry->text().size(), name.size());
    retype(add.priceEntry, QStringLiteral("5"));
    add.submit();

    QCOMPARE(shown(), (QList<Message>{
                          {QStringLiteral("Success"), QStringLiteral("Item added successfully"), nullptr}}));
    QCOMPARE(storedRows(), QStringList{"1|" + name + "|5.0"});
}

// Bytes that are no UTF-8, stored by another program, can only be shown as
// U+FFFD; a submit that leaves the name as shown stores them unchanged.
void ItemDialogsTest::editOfThePriceAloneKeepsTheStoredName()
{
    // The blob is "Milk" followed by the byte FF, which cannot occur in UTF-8. The cast stores
    // these bytes as text without checking them.
    runBehindTheProgramsBack("INSERT INTO items(item, price) VALUES(CAST(X'4D696C6BFF' AS TEXT), '20.0')");
    // The row was inserted without the program knowing, so the list has to be reloaded before
    // position 0 exists.
    ui::itemsChanged();
    const OpenDialog edit = openEdit(0);
    // Only the price is retyped. Setting both entries would count as writing the name anew, which
    // is the case this test must avoid.
    retype(edit.priceEntry, QStringLiteral("25"));
    edit.submit();

    std::string name, price;
    // hex() gives the stored bytes without decoding them. Had the name been written back from the
    // entry, it would end in EFBFBD, the UTF-8 form of U+FFFD, instead of FF.
    QVERIFY(db.queryRow("SELECT hex(item), price FROM items", {&name, &price}));
    QCOMPARE(name, std::string("4D696C6BFF"));
    QCOMPARE(price, std::string("25.0"));
}

// Another copy of the program deleted the entry while its dialog was open.
void ItemDialogsTest::editOfAnItemDeletedElsewhereSaysSo()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("Salt", 50);
    const OpenDialog edit = openEdit(1);
    // ID 2 is "Salt", the item whose dialog is open. The program's list still holds it until the
    // submit.
    runBehindTheProgramsBack("DELETE FROM items WHERE id = 2");
    edit.type(QStringLiteral("Sea salt"), QStringLiteral("55"));
    edit.submit();

    // An UPDATE that matches no row is no error in SQL, so the message has to come from noticing
    // that nothing was changed.
    QCOMPARE(shown(), QList<Message>{error(QStringLiteral("This item no longer exists"))});
    QCOMPARE(storedRows(), (QStringList{"1|Sugar 1kg|200.0"}));
    // Here the list is reloaded despite the error: the header and "Sugar 1kg" are left, and the
    // deleted item is gone from the table.
    QCOMPARE(priceListTable->model()->rowCount(), 2);
}

QTEST_MAIN(ItemDialogsTest)
#include "item_dialogs_test.moc"
