// The find bar under the items table: Ctrl+F opens it, typing narrows the
// rows, Escape or its close button shows them all again, and the rows' and
// the menu's actions act on the rows shown.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "items/find_bar.h"
#include "items/name_filter.h"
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

// Starts at model row 1 because row 0 holds the header, so two stored items give three model rows
// and two names here. The names come in table order and only for rows the find bar leaves in the
// model.
QStringList shownNames()
{
    QStringList names;
    const QAbstractItemModel* model = priceListTable->model();
    for (int row = 1; row < model->rowCount(); ++row) {
        names << model->data(model->index(row, 0)).toString();
    }
    return names;
}

// Types `text` into `entry` key by key, in any script, which QTest's
// keyClicks cannot.
void type(QLineEdit* entry, const QString& text)
{
    // Each UTF-16 unit goes out as a press with no key code, so the entry has only the event's
    // text to insert. Text selected beforehand is replaced by the first character, which callers
    // use to start afresh.
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(entry, &press);
    }
}

// Null while the window has no find bar, which the tests use to tell "not made" from "made but
// hidden". Callers that dereference the result have to open the bar first.
ui::FindBar* findBar(QWidget* window)
{
    return window->findChild<ui::FindBar*>();
}

}  // namespace

// Qt Test runs each private slot as a test of its own, apart from init, cleanup and the slots
// ending in _data. A _data slot supplies rows to the test of the same name, and init and cleanup
// run around every such row, so no test sees another's items.
class FindBarTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void foldingIgnoresCaseAndMarks_data();
    void foldingIgnoresCaseAndMarks();
    void theBarIsNotThereUntilAskedFor();
    void typingNarrowsTheRowsInAnyScript();
    void escapeAndCloseShowEveryRowAgain();
    void rowButtonsActOnTheRowsShown();
    void theMenusActionsActOnTheRowsShown();
    void keysTypedInTheEntryStayThere();
    void aChangeOfTheListIsFoundToo();

private:
    WindowFixture m_fixture;
};

void FindBarTest::foldingIgnoresCaseAndMarks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("case") << "Sugar 1kg"
                          << "SUGAR" << true;
    QTest::newRow("accents") << "Crème Brûlée"
                             << "creme brulee" << true;
    QTest::newRow("accent typed") << "Creme"
                                  << "crème" << true;
    // The bytes CC 81 are U+0301, a combining acute after a plain "e", while the typed text has
    // the single character "é". Both spellings have to fold alike.
    QTest::newRow("decomposed in the name") << QString::fromUtf8("Cafe\xCC\x81") << "café" << true;
    // The typed text stops before the sigma, so the row checks that an unaccented capital epsilon
    // matches the accented small one inside a longer name.
    QTest::newRow("Greek tonos and final sigma case") << "Καφές"
                                                      << "ΚΑΦΕ" << true;
    QTest::newRow("Cyrillic") << "Молоко"
                              << "молоко" << true;
    // The letter "й" decomposes into "и" and a breve, so dropping marks leaves "и". Typing the
    // plain letter therefore finds the name.
    QTest::newRow("Cyrillic short i folds to i") << "Чай"
                                                 << "чаи" << true;
    QTest::newRow("CJK") << "绿茶 500g"
                         << "绿茶" << true;
    QTest::newRow("Arabic with vowel marks") << "شَاي"
                                             << "شاي" << true;
    // Full-width letters and the ligature in the next row are compatibility characters. Canonical
    // decomposition alone would leave them as they are, so folding has to go further than removing
    // accents.
    QTest::newRow("full-width letters") << "ＴＥＡ"
                                        << "tea" << true;
    QTest::newRow("ligature") << "ﬁsh"
                              << "fish" << true;
    QTest::newRow("not contained") << "Salt"
                                   << "sugar" << false;
    // The four bytes are U+1D165, a combining mark that takes two UTF-16 units in a QString, so
    // folding must look at whole code points. The literal is split before "a" because "a" is a hex
    // digit and would otherwise be read as part of the escape.
    QTest::newRow("mark outside the BMP") << QString::fromUtf8("Te\xF0\x9D\x85\xA5"
                                                               "a")
                                          << "tea" << true;
}

void FindBarTest::foldingIgnoresCaseAndMarks()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    // Both sides are folded, so an accent in the typed text is ignored just like one in the name.
    // The match is a substring test, not a match from the start of the name.
    QCOMPARE(ui::foldedForFind(name).contains(ui::foldedForFind(typed)), found);
}

void FindBarTest::theBarIsNotThereUntilAskedFor()
{
    m_fixture.store("Sugar 1kg", 200);
    // A bar that exists but is hidden is accepted here. The check after Ctrl+F on the other tab is
    // stricter: by then no bar may have been made at all.
    QVERIFY(!findBar(m_fixture.window()) || !findBar(m_fixture.window())->isVisible());

    // Not on another tab: there Ctrl+F means nothing.
    QTabWidget* tabs = m_fixture.window()->tabs();
    tabs->setCurrentIndex(0);
    tabs->tabBar()->setFocus();
    QTest::keyClick(tabs->tabBar(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!findBar(m_fixture.window()));

    // On the Items tab from anywhere, here its tab.
    tabs->setCurrentIndex(1);
    QTest::keyClick(tabs->tabBar(), Qt::Key_F, Qt::ControlModifier);
    ui::FindBar* bar = findBar(m_fixture.window());
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->entry()->accessibleName(), QStringLiteral("Find"));
    QCOMPARE(bar->closeButton()->accessibleName(), QStringLiteral("Close Find Bar"));
    QCOMPARE(QApplication::focusWidget(), bar->entry());
    // Under the table.
    const QWidget* holder = m_fixture.window()->itemsContainer();
    // The bar and the table's container need not share a parent, so both edges are mapped to the
    // window's coordinates before they are compared.
    const int barTop = bar->mapTo(m_fixture.window(), QPoint(0, 0)).y();
    const int holderBottom = holder->mapTo(m_fixture.window(), QPoint(0, holder->height())).y();
    QVERIFY2(barTop >= holderBottom, qPrintable(QStringLiteral("%1 < %2").arg(barTop).arg(holderBottom)));
    // The bar and the table's first rows in view together, the tab not scrolled.
    QCOMPARE(bar->visibleRegion().boundingRect().height(), bar->height());
    QCOMPARE(m_fixture.window()
                 ->findChild<QScrollArea*>(QStringLiteral("priceListTab"))
                 ->verticalScrollBar()
                 ->value(),
             0);
    // The container is 600 high without the bar, as the end of this test checks. It has to give up
    // some of that height for the bar to fit without scrolling.
    QVERIFY(holder->height() < 600);

    // Closed, the window is again as it opened.
    QTest::keyClick(bar->entry(), Qt::Key_Escape);
    // Layout changes are posted as events, so they have to be processed before the restored sizes
    // are read.
    QApplication::processEvents();
    QCOMPARE(holder->minimumSize(), QSize(600, 600));
    QCOMPARE(holder->height(), 600);
}

void FindBarTest::typingNarrowsTheRowsInAnyScript()
{
    for (const char* name : {"Crème brûlée", "Sugar 1kg", "CREME fraiche", "Молоко", "Brown sugar"}) {
        m_fixture.store(name, 1);
    }
    QVERIFY(m_fixture.chooseFromMenu(0, QStringLiteral("Find…")));
    QLineEdit* entry = findBar(m_fixture.window())->entry();
    QTest::keyClicks(entry, QStringLiteral("creme"));
    QCOMPARE(shownNames(), (QStringList{"Crème brûlée", "CREME fraiche"}));
    // Backspace turns "creme" into "crem", and the next keys make it "creme f". "Crème brûlée"
    // folds to "creme b…" and drops out, which shows that a space counts as part of the text
    // sought.
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, QStringLiteral("e f"));
    QCOMPARE(shownNames(), (QStringList{"CREME fraiche"}));
    retype(entry, QStringLiteral("SUGAR"));
    QCOMPARE(shownNames(), (QStringList{"Sugar 1kg", "Brown sugar"}));
    // Without the selection the keys would be added after "SUGAR" and match nothing.
    entry->selectAll();
    type(entry, QStringLiteral("МОЛ"));
    QCOMPARE(shownNames(), (QStringList{"Молоко"}));
    QVERIFY(findBar(m_fixture.window())->findChild<QLabel*>());
    // The label gives the rows shown out of all items. Five were stored and one matches; the
    // header row is not counted.
    QCOMPARE(findBar(m_fixture.window())->findChild<QLabel*>()->text(), QStringLiteral("1 of 5"));
    retype(entry, QStringLiteral("nothing like it"));
    QCOMPARE(shownNames(), QStringList());
    QCOMPARE(priceListTable->model()->rowCount(), 1);  // the header row stays
}

void FindBarTest::escapeAndCloseShowEveryRowAgain()
{
    m_fixture.store("Sugar", 1);
    m_fixture.store("Salt", 1);
    QTest::keyClick(priceListTable, Qt::Key_F, Qt::ControlModifier);
    ui::FindBar* bar = findBar(m_fixture.window());
    QTest::keyClicks(bar->entry(), QStringLiteral("sal"));
    QCOMPARE(shownNames(), (QStringList{"Salt"}));
    QTest::keyClick(bar->entry(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QCOMPARE(shownNames(), (QStringList{"Sugar", "Salt"}));

    // Open again: the entry is empty, and the close button closes too.
    QTest::keyClick(priceListTable, Qt::Key_F, Qt::ControlModifier);
    // This is the pointer taken before the bar was closed, so closing has to hide the bar and
    // opening has to show the same one again.
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->entry()->text(), QString());
    QTest::keyClicks(bar->entry(), QStringLiteral("sug"));
    QCOMPARE(shownNames(), (QStringList{"Sugar"}));
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QVERIFY(!bar->isVisible());
    QCOMPARE(shownNames(), (QStringList{"Sugar", "Salt"}));
}

void FindBarTest::rowButtonsActOnTheRowsShown()
{
    for (const char* name : {"Bread", "Milk", "Eggs", "Oat milk"}) {
        m_fixture.store(name, 1);
    }
    QTest::keyClick(priceListTable, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findBar(m_fixture.window())->entry(), QStringLiteral("milk"));
    QCOMPARE(shownNames(), (QStringList{"Milk", "Oat milk"}));

    // Row 2 of the narrowed table is "Oat milk", the fourth item stored. Without the find text row
    // 2 would be "Milk", so a button that ignored the narrowing would open the wrong item.
    QPushButton* edit = rowButton(2, QStringLiteral("Edit"));
    QVERIFY(edit);
    QCOMPARE(edit->accessibleDescription(), QStringLiteral("Oat milk"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QDialog* dialog = m_fixture.dialog();
    QVERIFY(dialog);
    QCOMPARE(entryFor(dialog, QStringLiteral("Item"))->text(), QStringLiteral("Oat milk"));
    dialog->reject();

    // Row 1 is now "Milk", stored with ID 2, whereas in the full list it would be "Bread". The
    // click deletes at once, with no question to answer.
    QPushButton* remove = rowButton(1, QStringLiteral("Delete"));
    QVERIFY(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(storedRows(), (QStringList{"1|Bread|1.0", "3|Eggs|1.0", "4|Oat milk|1.0"}));
    // Still narrowed after the change.
    QCOMPARE(shownNames(), (QStringList{"Oat milk"}));
}

void FindBarTest::theMenusActionsActOnTheRowsShown()
{
    for (const char* name : {"Bread", "Milk", "Eggs", "Oat milk"}) {
        m_fixture.store(name, 1);
    }
    QTest::keyClick(priceListTable, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findBar(m_fixture.window())->entry(), QStringLiteral("milk"));
    // The focus has to leave the entry, or Ctrl+A would select the typed text instead of the rows.
    priceListTable->setFocus();
    QTest::keyClick(priceListTable, Qt::Key_A, Qt::ControlModifier);
    // The selection is given as zero-based positions in the whole list, not as table rows: "Milk"
    // is at 1 and "Oat milk" at 3, though they are shown in rows 1 and 2.
    QCOMPARE(priceListTable->selectedEntries(), (std::vector<std::size_t>{1, 3}));
    answerMessageBox([] { QTest::keyClick(priceListTable, Qt::Key_Delete); }, QStringLiteral("Delete"));
    QCOMPARE(storedRows(), (QStringList{"1|Bread|1.0", "3|Eggs|1.0"}));
}

void FindBarTest::keysTypedInTheEntryStayThere()
{
    m_fixture.store("Bread", 1);
    m_fixture.store("Milk", 1);
    priceListTable->setFocus();
    // Selecting the items first gives a stray Delete something to remove; without a selection the
    // test could pass for the wrong reason.
    QTest::keyClick(priceListTable, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(priceListTable, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* entry = findBar(m_fixture.window())->entry();
    QTest::keyClicks(entry, QStringLiteral("mil"));
    // The caret moves from the end of "mil" to before the "l", so Delete has a letter to its right
    // to remove and leaves "mi".
    QTest::keyClick(entry, Qt::Key_Left);
    // Delete deletes a letter, not the selected items.
    QTest::keyClick(entry, Qt::Key_Delete);
    QCOMPARE(entry->text(), QStringLiteral("mi"));
    QCOMPARE(storedRows().size(), 2);
    QVERIFY(!QApplication::activeModalWidget());
}

void FindBarTest::aChangeOfTheListIsFoundToo()
{
    m_fixture.store("Bread", 1);
    QTest::keyClick(priceListTable, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findBar(m_fixture.window())->entry(), QStringLiteral("tea"));
    QCOMPARE(shownNames(), QStringList());
    // The list changes while "tea" is still in the entry. The new item matches and appears, while
    // "Bread" has to stay hidden after the refresh.
    m_fixture.store("Green tea", 3);
    QCOMPARE(shownNames(), (QStringList{"Green tea"}));
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc file has to be
// included after it. Qt Test finds the slots through that data.
QTEST_MAIN(FindBarTest)
#include "find_bar_test.moc"
