// The items table's context menu and shortcuts: selecting rows, Copy,
// Delete Selected Items, Export Items… and Open Price List, driven through
// the whole window.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "items/price_list_table.h"
#include "main_window.h"
#include "store/store.h"
#include "stored_rows.h"
#include "url_recorder.h"
#include "widget_finders.h"
#include "window_fixture.h"

using namespace pricelist;
using namespace pricelist::testing;
using ui::priceListTable;

namespace {

// The order counts, since the lists are compared element by element. Separators are not listed
// because entryTexts skips them.
const QStringList menuTexts{"Import Items…", "Export Items…",  "Paste Items",           "Copy",
                            "Find…",         "Change Prices…", "Delete Selected Items", "Open Price List"};

QStringList entryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

}  // namespace

// Qt Test calls init before and cleanup after each test function, so the ids expected below start
// at 1 every time.
class ItemsMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void menuOpensFromTheMouseTheMenuKeyAndShiftF10();
    void entriesHaveTheirShortcuts();
    void rowsAreSelectedWholeAndTheHeaderRowNever();
    void copyPutsTheSelectedRowsOnTheClipboard();
    void copyAndDeleteWaitForASelection();
    void deleteSelectedItemsAsksOnceAndDeletesInOneGo();
    void deleteSelectedItemsCanBeCancelled();
    void aRefusedDeleteKeepsEveryRow();
    void exportWritesTheCsvUnderItsDefaultName();
    void aFailedExportSaysWhy();
    void openPriceListWaitsForTheFileAndOpensIt();

private:
    WindowFixture m_fixture;
};

void ItemsMenuTest::menuOpensFromTheMouseTheMenuKeyAndShiftF10()
{
    m_fixture.store("Sugar 1kg", 200);
    QMenu* menu = m_fixture.rightClickRow(1);
    QVERIFY(menu);
    QCOMPARE(entryTexts(menu), menuTexts);
    menu->close();

    priceListTable->setFocus();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        // A menu still open from the step before would be found below and taken for the new one.
        QVERIFY(!QApplication::activePopupWidget());
        if (key == Qt::Key_Menu) {
            // What the system sends for the Menu key.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                      priceListTable->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(priceListTable, &request);
        } else {
            // Shift+F10 is sent as a plain key press, so here the program has to turn the key into
            // a menu, unlike the Menu key, for which the context menu event is sent directly.
            QTest::keyClick(priceListTable, key, modifiers);
        }
        // This line is reached with the menu still open, so the menu has to be shown without an
        // event loop of its own; a blocking exec() would hold the test in the step above.
        auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(opened, qPrintable(QTest::toString(key)));
        QCOMPARE(entryTexts(opened), menuTexts);
        opened->close();
    }
}

void ItemsMenuTest::entriesHaveTheirShortcuts()
{
    QMenu* menu = m_fixture.rightClickRow(0);
    QVERIFY(menu);
    // The standard keys resolve to the platform's own bindings, so the expected shortcuts follow
    // the system the test runs on.
    const QList<std::pair<QString, QKeySequence>> shortcuts{
        {"Paste Items", QKeySequence::Paste},
        {"Copy", QKeySequence::Copy},
        {"Find…", QKeySequence::Find},
        {"Delete Selected Items", QKeySequence::Delete},
    };
    for (const auto& [text, keys] : shortcuts) {
        QAction* entry = menuEntry(menu, text);
        QVERIFY(entry);
        QCOMPARE(entry->shortcut(), keys);
    }
    menu->close();
}

void ItemsMenuTest::rowsAreSelectedWholeAndTheHeaderRowNever()
{
    for (const char* name : {"Bread", "Milk", "Eggs"}) {
        m_fixture.store(name, 1);
    }
    priceListTable->setFocus();
    QTest::keyClick(priceListTable, Qt::Key_A, Qt::ControlModifier);
    // selectedEntries counts from 0 in `items`, while table row 0 is the header: rows 1, 2 and 3
    // give entries 0, 1 and 2. Selecting everything must leave the header row out.
    QCOMPARE(priceListTable->selectedEntries(), (std::vector<std::size_t>{0, 1, 2}));
    QVERIFY(!priceListTable->selectionModel()->isRowSelected(0, {}));
    QVERIFY(priceListTable->selectionModel()->isRowSelected(2, {}));

    m_fixture.selectRows(1, 2);
    QCOMPARE(priceListTable->selectedEntries(), (std::vector<std::size_t>{0, 1}));
    // The price cell of row 2 is selected too, which shows that the selection takes in whole rows.
    QVERIFY(priceListTable->selectionModel()->isSelected(priceListTable->model()->index(2, 1)));

    // A row's delete button still deletes its own row, not the selection.
    QPushButton* remove = rowButton(3, QStringLiteral("Delete"));
    QVERIFY(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    // Rows 1 and 2 are selected but the button clicked is on row 3, so Eggs goes and the two
    // selected entries stay.
    QCOMPARE(storedRows(), (QStringList{"1|Bread|1.0", "2|Milk|1.0"}));
    QCOMPARE(m_fixture.presenter.shown.size(), 0);
}

void ItemsMenuTest::copyPutsTheSelectedRowsOnTheClipboard()
{
    m_fixture.store("Sugar 1kg", 200);
    m_fixture.store("Salt, \"fine\"", 19.99);
    m_fixture.store("Tea", 5);
    // Leaves out row 1, so Sugar must not turn up in the copied text.
    m_fixture.selectRows(2, 3);
    priceListTable->setFocus();
    QTest::keyClick(priceListTable, Qt::Key_C, Qt::ControlModifier);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    // The plain text is separated by tabs and has no heading line, while the CSV form below starts
    // with one. A name holding a comma or quotes is wrapped in quotes with the inner ones doubled:
    // Salt, "fine" becomes "Salt, ""fine""". Tea needs none, and its price 5 is written as 5.0.
    QCOMPARE(copied->text(), QStringLiteral("\"Salt, \"\"fine\"\"\"\t19.99\r\nTea\t5.0\r\n"));
    QCOMPARE(copied->data(QStringLiteral("text/csv")),
             QByteArray("Item,Price\r\n\"Salt, \"\"fine\"\"\",19.99\r\nTea,5.0\r\n"));

    // The menu's entry copies the same rows.
    QGuiApplication::clipboard()->clear();
    // The clipboard was just emptied, so the text checked next can only come from this entry. The
    // right click lands on row 3, inside the selection, and has to leave row 2 selected as well.
    QVERIFY(m_fixture.chooseFromMenu(3, QStringLiteral("Copy")));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("\"Salt, \"\"fine\"\"\"\t19.99\r\nTea\t5.0\r\n"));
}

void ItemsMenuTest::copyAndDeleteWaitForASelection()
{
    m_fixture.store("Sugar 1kg", 200);
    // Nothing is selected, and a right click on the header row must not change that. Change
    // Prices… stays enabled because it needs no selection.
    QMenu* menu = m_fixture.rightClickRow(0);
    QVERIFY(menu);
    QVERIFY(!menuEntry(menu, QStringLiteral("Copy"))->isEnabled());
    QVERIFY(!menuEntry(menu, QStringLiteral("Delete Selected Items"))->isEnabled());
    QVERIFY(menuEntry(menu, QStringLiteral("Change Prices…"))->isEnabled());
    menu->close();

    priceListTable->setFocus();
    // No message box is answered here, so with nothing selected the key has to do nothing, not
    // even ask.
    QTest::keyClick(priceListTable, Qt::Key_Delete);
    QCOMPARE(storedRows().size(), 1);
}

void ItemsMenuTest::deleteSelectedItemsAsksOnceAndDeletesInOneGo()
{
    for (const char* name : {"Bread", "Milk", "Eggs", "Rice"}) {
        m_fixture.store(name, 1);
    }
    // Rows 2 and 3 are Milk and Eggs, ids 2 and 3.
    m_fixture.selectRows(2, 3);
    priceListTable->setFocus();
    // The key click is passed as a function so that the box it opens can be answered with the
    // named button; the result tells what the box showed.
    const SeenMessageBox asked =
        answerMessageBox([] { QTest::keyClick(priceListTable, Qt::Key_Delete); }, QStringLiteral("Delete"));

    QVERIFY(asked.appeared);
    QCOMPARE(asked.text, QStringLiteral("Delete 2 items?"));
    QCOMPARE(asked.buttons, (QStringList{"Delete", "Cancel"}));
    QCOMPARE(asked.parent, m_fixture.window());
    // The ids of the remaining rows do not change. File, `items` and table have to agree: two
    // entries, and three table rows with the header.
    QCOMPARE(storedRows(), (QStringList{"1|Bread|1.0", "4|Rice|1.0"}));
    QCOMPARE(items.size(), 2u);
    QCOMPARE(priceListTable->model()->rowCount(), 3);
    QCOMPARE(m_fixture.presenter.shown.size(), 0);

    // Row 1 is Bread. A single item has its own wording, and the menu entry has to ask just as the
    // key does.
    m_fixture.selectRows(1, 1);
    const SeenMessageBox askedAgain = answerMessageBox(
        [this] { QVERIFY(m_fixture.chooseFromMenu(1, QStringLiteral("Delete Selected Items"))); },
        QStringLiteral("Delete"));
    QCOMPARE(askedAgain.text, QStringLiteral("Delete 1 item?"));
    QCOMPARE(storedRows(), (QStringList{"4|Rice|1.0"}));
}

void ItemsMenuTest::deleteSelectedItemsCanBeCancelled()
{
    m_fixture.store("Bread", 1);
    m_fixture.store("Milk", 1);
    m_fixture.selectRows(1, 2);
    priceListTable->setFocus();
    const SeenMessageBox asked =
        answerMessageBox([] { QTest::keyClick(priceListTable, Qt::Key_Delete); }, QStringLiteral("Cancel"));
    QVERIFY(asked.appeared);
    QCOMPARE(storedRows().size(), 2);
    QCOMPARE(priceListTable->model()->rowCount(), 3);
}

void ItemsMenuTest::aRefusedDeleteKeepsEveryRow()
{
    for (const char* name : {"Bread", "Milk", "Eggs"}) {
        m_fixture.store(name, 1);
    }
    // The second delete of the transaction is refused: nothing may go.
    runBehindTheProgramsBack("CREATE TRIGGER keepMilk BEFORE DELETE ON items WHEN old.item = 'Milk' "
                             "BEGIN SELECT RAISE(ABORT, 'Milk stays'); END");
    // Bread's delete has already succeeded when the trigger refuses Milk's. RAISE(ABORT) undoes
    // just the failing statement, so Bread comes back only if the whole transaction is rolled
    // back.
    m_fixture.selectRows(1, 3);
    priceListTable->setFocus();
    answerMessageBox([] { QTest::keyClick(priceListTable, Qt::Key_Delete); }, QStringLiteral("Delete"));

    QCOMPARE(storedRows().size(), 3);
    QCOMPARE(priceListTable->model()->rowCount(), 4);
    // The trigger's text is shown unchanged, and the comparison includes the parent, so the error
    // must be shown over the main window.
    QCOMPARE(m_fixture.presenter.shown,
             (QList<Message>{{QStringLiteral("Error"), QStringLiteral("Milk stays"), m_fixture.window()}}));
}

void ItemsMenuTest::exportWritesTheCsvUnderItsDefaultName()
{
    // The names cover accented letters, a comma, and spaces at both ends that must survive the
    // export.
    m_fixture.store("Crème brûlée", 4.5);
    m_fixture.store("  Tea, green  ", 120);
    QVERIFY(m_fixture.chooseFromMenu(0, QStringLiteral("Export Items…")));
    // The file dialog can be found here only because it is opened without blocking the menu
    // action.
    auto* fd = m_fixture.window()->findChild<QFileDialog*>();
    QVERIFY(fd);
    QCOMPARE(fd->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(fd->windowTitle(), QStringLiteral("Export Items"));
    // value(0) gives an empty string for an empty list, so a missing selection fails the check
    // instead of reading out of range.
    QVERIFY(fd->selectedFiles().value(0).endsWith(QStringLiteral("/Items.csv")));
    const QString path = m_fixture.path(QStringLiteral("Items.csv"));
    // Takes the place of the user picking a file. The file is read right after this, so the export
    // has to be finished when the signal returns.
    emit fd->fileSelected(path);
    fd->close();

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file starts with a UTF-8 byte order mark. The last letter of "brûlée" is written as \x65
    // because a hex escape takes every hex digit that follows, so "\xA9e" would be read as one
    // escape.
    QCOMPARE(written.readAll(), QByteArray("\xEF\xBB\xBFItem,Price\r\nCr\xC3\xA8me "
                                           "br\xC3\xBBl\xC3\xA9\x65,4.5\r\n\"  Tea, green  \",120.0\r\n"));
    QCOMPARE(m_fixture.presenter.shown.size(), 1);
    QCOMPARE(m_fixture.presenter.shown[0].title, QStringLiteral("Exported"));
}

void ItemsMenuTest::aFailedExportSaysWhy()
{
    m_fixture.store("Tea", 120);
    QVERIFY(m_fixture.chooseFromMenu(0, QStringLiteral("Export Items…")));
    auto* fd = m_fixture.window()->findChild<QFileDialog*>();
    QVERIFY(fd);
    // The folder does not exist, so the file cannot be created.
    emit fd->fileSelected(m_fixture.path(QStringLiteral("no such folder/Items.csv")));
    fd->close();

    QCOMPARE(m_fixture.presenter.shown.size(), 1);
    QCOMPARE(m_fixture.presenter.shown[0].title, QStringLiteral("Error"));
    // Only the start is compared, since the reason after it is not fixed by the test. The file is
    // named without its folder.
    QVERIFY2(m_fixture.presenter.shown[0].text.startsWith(QStringLiteral("Write Items.csv: ")),
             qPrintable(m_fixture.presenter.shown[0].text));
}

void ItemsMenuTest::openPriceListWaitsForTheFileAndOpensIt()
{
    UrlRecorder viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    // Removes the handler even when a check returns early. It is declared after `viewer`, so it
    // runs before `viewer` is destroyed and the handler never points to a dead object.
    const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    QMenu* menu = m_fixture.rightClickRow(0);
    QVERIFY(menu);
    // There is no Pricelist.pdf yet, so there is nothing to open.
    QVERIFY(!menuEntry(menu, QStringLiteral("Open Price List"))->isEnabled());
    menu->close();

    QFile pdf(m_fixture.path(QStringLiteral("Pricelist.pdf")));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    // An empty file is enough: the entry depends on the file being there, not on its content.
    pdf.close();
    QVERIFY(m_fixture.chooseFromMenu(0, QStringLiteral("Open Price List")));
    QCOMPARE(viewer.opened.size(), 1);
    QVERIFY(viewer.opened[0].isLocalFile());
    // The same file, however each side spells its folder.
    QCOMPARE(QFileInfo(viewer.opened[0].toLocalFile()).canonicalFilePath(),
             QFileInfo(pdf).canonicalFilePath());
}

// Supplies main() with a QApplication, which widgets need. The .moc include below it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ItemsMenuTest)
#include "items_menu_test.moc"
