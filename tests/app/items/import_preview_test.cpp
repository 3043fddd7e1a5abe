// Importing items through the window: "Import Items…" with its file dialog,
// a file dropped on the window, and "Paste Items"; the "Import Items"
// preview, its choices, and what "Import" and "Cancel" store.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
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

// The rows of the preview's table named `name`, each as its cells joined by "|".
QStringList previewRows(QDialog* preview, const QString& name)
{
    // An unknown table name and an empty table both give an empty list, so a test that expects no
    // rows cannot tell them apart.
    QStringList rows;
    for (QTableView* view : preview->findChildren<QTableView*>()) {
        if (view->accessibleName() != name) {
            continue;
        }
        const QAbstractItemModel* model = view->model();
        // Counting starts at row 0 because the preview's tables keep their headings out of the
        // model, unlike the items table, whose row 0 is the header.
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                // Empty cells are kept as empty text, so a row ending in "|" has nothing in its
                // last column.
                cells << model->data(model->index(row, column)).toString();
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Collects the text of every label under the dialog, whatever its purpose, so callers look for a
// whole sentence with contains() rather than rely on a position.
QStringList labelTexts(QDialog* preview)
{
    QStringList texts;
    for (QLabel* label : preview->findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

// Returns null when no button has exactly this text. The tests use the result directly, so a
// changed caption shows up as a crash or a failed click rather than a clear message.
QRadioButton* radioWithText(QWidget* parent, const QString& text)
{
    for (QRadioButton* button : parent->findChildren<QRadioButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// A failed QVERIFY returns only from this helper. The test is marked as failed, but the caller
// goes on with its next line, so later failures may merely follow from this one.
void press(QDialog* dialog, const QString& text)
{
    QPushButton* button = buttonWithText(dialog, text);
    QVERIFY2(button, qPrintable(text));
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

const QByteArray shopCsv =
    "Item,Price\r\nSugar 1kg,200\r\nTea,120.5\r\nSoap,cheap\r\n\"Salt, fine\",19.99\r\n";

}  // namespace

// The tests share one path: a source opens the preview, the preview is read through its tables and
// labels, a button is pressed, and the stored rows and shown messages are compared. The fixture is
// made anew for every test and data row, while the folder of sample sheets is looked up once
// before the first.
class ImportPreviewTest : public QObject {
    Q_OBJECT
private slots:
    // The fixtures' folder with its drive: on Windows a path from the root
    // names a folder on the current drive, and the current folder moves to
    // another drive during the run under Wine; the resolved path keeps its.
    void initTestCase() { m_sheets = QDir(QStringLiteral(TRANSFER_FIXTURES_DIR)).canonicalPath(); }
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void theFileDialogOffersItemFiles();
    void thePreviewShowsWhatWillBeStored();
    void cancelStoresNothing();
    void importAddsInFileOrderAfterTheListedItems();
    void listedNamesCanHaveTheirPriceUpdated();
    void aRefusedImportStoresNothing();
    void aDroppedItemFileIsPreviewed();
    void otherDroppedFilesAreNotTaken();
    void spreadsheetFilesDroppedImportAsTheSheet_data();
    void spreadsheetFilesDroppedImportAsTheSheet();
    void exportThenImportGivesTheListBack();
    void pastedCellsArePreviewed();
    void nothingToPasteOrReadIsSaid();

private:
    // Writes `bytes` to `name` in the scratch folder and imports it through
    // the menu and the file dialog; the preview that opens.
    QDialog* importThroughTheMenu(const QString& name, const QByteArray& bytes);

    WindowFixture m_fixture;
    // Set once by initTestCase and only read afterwards. canonicalPath() gives an empty string if
    // the folder does not exist, and then the spreadsheet tests find no files.
    QString m_sheets;
};

QDialog* ImportPreviewTest::importThroughTheMenu(const QString& name, const QByteArray& bytes)
{
    // Null comes back if the file cannot be written, the menu entry cannot be chosen or no file
    // dialog opens, and also if the program opens no preview. The test with an empty file relies
    // on the last case.
    QFile file(m_fixture.path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return nullptr;
    }
    // Closing writes out what is still buffered, so the program reads the whole file.
    file.close();
    if (!m_fixture.chooseFromMenu(0, QStringLiteral("Import Items…"))) {
        return nullptr;
    }
    auto* fd = m_fixture.window()->findChild<QFileDialog*>();
    if (!fd) {
        return nullptr;
    }
    // The signal is emitted directly in place of clicking through the dialog, since only the
    // chosen path matters to the import. The file dialog is then closed before the preview is
    // looked for.
    emit fd->fileSelected(file.fileName());
    fd->close();
    return m_fixture.dialog();
}

void ImportPreviewTest::theFileDialogOffersItemFiles()
{
    QVERIFY(m_fixture.chooseFromMenu(0, QStringLiteral("Import Items…")));
    auto* fd = m_fixture.window()->findChild<QFileDialog*>();
    QVERIFY(fd);
    QCOMPARE(fd->windowTitle(), QStringLiteral("Import Items"));
    QCOMPARE(fd->fileMode(), QFileDialog::ExistingFile);
    // value(0) gives an empty string when there are no filters, so the comparison fails cleanly
    // instead of reading past the list's end.
    QCOMPARE(fd->nameFilters().value(0), QStringLiteral("Item lists (*.csv *.tsv *.txt)"));
    fd->reject();
    QCOMPARE(storedRows().size(), 0);
}

void ImportPreviewTest::thePreviewShowsWhatWillBeStored()
{
    // One name from the file is already listed, at another price, so the preview has a case for
    // the old price column and for the choice below it.
    m_fixture.store("Tea", 100);
    QDialog* preview = importThroughTheMenu(QStringLiteral("shop.csv"), shopCsv);
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Import Items"));
    // The cells are the line in the file, the name, the new price and the listed price. "Tea"
    // shows 120.5 against the listed 100.0, and the other two end empty because they are not on
    // the list.
    QCOMPARE(previewRows(preview, QStringLiteral("Items to Import")),
             (QStringList{"2|Sugar 1kg|200.0|", "3|Tea|120.5|100.0", "5|Salt, fine|19.99|"}));
    QCOMPARE(previewRows(preview, QStringLiteral("Refused Lines")),
             (QStringList{"4|price must be a number"}));
    const QStringList labels = labelTexts(preview);
    // The three items include the one already listed, but not the refused line: four data lines
    // make three items and one refusal.
    QVERIFY2(labels.contains(QStringLiteral("3 items to import (1 already on the list), 1 line refused.")),
             qPrintable(labels.join('\n')));
    QVERIFY2(labels.contains(
                 QStringLiteral("Read as UTF-8, separated by commas, the first row naming the columns.")),
             qPrintable(labels.join('\n')));
    QVERIFY(labels.contains(QStringLiteral("1 name is already on the list:")));
    // Adding again is the choice made beforehand, so pressing "Import" straight away gives a
    // second "Tea" and leaves the first one's price alone.
    QVERIFY(radioWithText(preview, QStringLiteral("Add them again"))->isChecked());
    QVERIFY(buttonWithText(preview, QStringLiteral("Import")));
    QVERIFY(buttonWithText(preview, QStringLiteral("Cancel")));
    QCOMPARE(storedRows(), (QStringList{"1|Tea|100.0"}));  // nothing before "Import"
}

void ImportPreviewTest::cancelStoresNothing()
{
    QDialog* preview = importThroughTheMenu(QStringLiteral("shop.csv"), shopCsv);
    QVERIFY(preview);
    press(preview, QStringLiteral("Cancel"));
    QVERIFY(!m_fixture.dialog());
    QCOMPARE(storedRows().size(), 0);
    QCOMPARE(m_fixture.presenter.shown.size(), 0);
}

void ImportPreviewTest::importAddsInFileOrderAfterTheListedItems()
{
    m_fixture.store("Tea", 100);
    QDialog* preview = importThroughTheMenu(QStringLiteral("shop.csv"), shopCsv);
    QVERIFY(preview);
    press(preview, QStringLiteral("Import"));

    // The new rows take IDs 2 to 4 in file order, and the refused line leaves no gap. The listed
    // "Tea" keeps its 100.0 beside the added one at 120.5.
    QCOMPARE(storedRows(),
             (QStringList{"1|Tea|100.0", "2|Sugar 1kg|200.0", "3|Tea|120.5", "4|Salt, fine|19.99"}));
    QCOMPARE(items.size(), 4u);
    // Four items and the header row make five, so row 4, read next, is the last item added. This
    // shows that the table was refreshed along with the store.
    QCOMPARE(priceListTable->model()->rowCount(), 5);
    QCOMPARE(priceListTable->model()->data(priceListTable->model()->index(4, 1)).toString(),
             QStringLiteral("19.99"));
    QCOMPARE(
        m_fixture.presenter.shown,
        (QList<Message>{{QStringLiteral("Imported"), QStringLiteral("3 items added"), m_fixture.window()}}));
}

void ImportPreviewTest::listedNamesCanHaveTheirPriceUpdated()
{
    m_fixture.store("Tea", 100);
    m_fixture.store("Salt, fine", 10);
    // A second "Tea" is stored so that one name in the file stands for two rows in the list.
    m_fixture.store("Tea", 101);
    QDialog* preview = importThroughTheMenu(QStringLiteral("shop.csv"), shopCsv);
    QVERIFY(preview);
    // The label counts names, not rows: "Tea" and "Salt, fine" make two, although three stored
    // rows carry them.
    QVERIFY(labelTexts(preview).contains(QStringLiteral("2 names are already on the list:")));
    QTest::mouseClick(radioWithText(preview, QStringLiteral("Update their price")), Qt::LeftButton);
    press(preview, QStringLiteral("Import"));

    // Both "Tea" rows get the file's price and keep their IDs, and so does "Salt, fine", which
    // makes three prices updated. Only "Sugar 1kg" is not listed yet, so it is the one item added,
    // with ID 4.
    QCOMPARE(storedRows(),
             (QStringList{"1|Tea|120.5", "2|Salt, fine|19.99", "3|Tea|120.5", "4|Sugar 1kg|200.0"}));
    QCOMPARE(m_fixture.presenter.shown.value(0).text, QStringLiteral("1 item added, 3 prices updated"));
}

void ImportPreviewTest::aRefusedImportStoresNothing()
{
    m_fixture.store("Tea", 100);
    // The trigger refuses only names starting with "Salt", and "Salt, fine" is the last item in
    // the file. "Sugar 1kg" and "Tea" come before it, so the single row left at the end shows that
    // a refusal partway keeps nothing of the import.
    runBehindTheProgramsBack("CREATE TRIGGER noSalt BEFORE INSERT ON items WHEN new.item LIKE 'Salt%' "
                             "BEGIN SELECT RAISE(ABORT, 'no salt here'); END");
    QDialog* preview = importThroughTheMenu(QStringLiteral("shop.csv"), shopCsv);
    QVERIFY(preview);
    press(preview, QStringLiteral("Import"));

    QCOMPARE(storedRows(), (QStringList{"1|Tea|100.0"}));
    QCOMPARE(priceListTable->model()->rowCount(), 2);
    // The text is the trigger's own message with its first letter made a capital. It is the only
    // message, so no success is reported as well.
    QCOMPARE(m_fixture.presenter.shown,
             (QList<Message>{{QStringLiteral("Error"), QStringLiteral("No salt here"), m_fixture.window()}}));
}

void ImportPreviewTest::aDroppedItemFileIsPreviewed()
{
    // The extension is in capitals to check that the window recognises item files whatever the
    // case of their suffix.
    const QString path = m_fixture.path(QStringLiteral("Prices.TSV"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Name\tCost\nBread\t2.5\n");
    file.close();
    // The drop starts from the other tab, so the later check of index 1 shows that the drop itself
    // brought the Items tab forward.
    m_fixture.window()->tabs()->setCurrentIndex(0);

    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(path)});
    const QPoint where(200, 200);
    // A drop follows an accepted drag, so the enter event is sent and checked first. Both events
    // point to the same mime data, which has to outlive them on the stack.
    QDragEnterEvent enter(where, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(m_fixture.window(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(m_fixture.window(), &drop);
    QVERIFY(drop.isAccepted());

    QCOMPARE(m_fixture.window()->tabs()->currentIndex(), 1);
    QDialog* preview = m_fixture.dialog();
    QVERIFY(preview);
    QCOMPARE(previewRows(preview, QStringLiteral("Items to Import")), (QStringList{"2|Bread|2.5|"}));
    press(preview, QStringLiteral("Import"));
    QCOMPARE(storedRows(), (QStringList{"1|Bread|2.5"}));
}

void ImportPreviewTest::otherDroppedFilesAreNotTaken()
{
    QMimeData dragged;
    // One address is a local file of another kind, the other has the right extension but is not
    // local. Neither may be taken, so the suffix alone is not enough.
    dragged.setUrls({QUrl::fromLocalFile(m_fixture.path(QStringLiteral("logo.png"))),
                     QUrl(QStringLiteral("https://example.com/items.csv"))});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    // The event is marked as not accepted beforehand, so the check after sending it depends only
    // on what the window does.
    enter.setAccepted(false);
    QApplication::sendEvent(m_fixture.window(), &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPoint(200, 200), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(m_fixture.window(), &drop);
    QVERIFY(!m_fixture.dialog());
    QCOMPARE(m_fixture.presenter.shown.size(), 0);
}

void ImportPreviewTest::spreadsheetFilesDroppedImportAsTheSheet_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reading");
    // False marks a file whose encoding could not hold all the scripts of the sheet, so the test
    // leaves out the rows that were lost before the import.
    QTest::addColumn<bool>("everyScript");
    QTest::newRow("UTF-16 text") << "items_utf16.txt"
                                 << "Read as UTF-16LE, separated by tabs, the first row naming the columns."
                                 << true;
    QTest::newRow("UTF-8 commas") << "items_utf8_comma.csv"
                                  << "Read as UTF-8, separated by commas, the first row naming the columns."
                                  << true;
    QTest::newRow("semicolons, decimal commas")
        << "items_utf8_semicolon_decimal_comma.csv"
        << "Read as UTF-8, separated by semicolons, the first row naming the columns." << true;
    QTest::newRow("Windows-1252")
        << "items_windows1252.csv"
        << "Read as Windows-1252, separated by commas, the first row naming the columns." << false;
}

// Files LibreOffice Calc wrote from one sheet, dropped on the window.
void ImportPreviewTest::spreadsheetFilesDroppedImportAsTheSheet()
{
    QFETCH(QString, file);
    QFETCH(QString, reading);
    QFETCH(bool, everyScript);
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(m_sheets + '/' + file)});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(m_fixture.window(), &enter);
    QDropEvent drop(QPoint(200, 200), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(m_fixture.window(), &drop);
    QDialog* preview = m_fixture.dialog();
    // If no preview opens, the program's first message becomes the failure text, which tells why
    // the file was not read.
    QVERIFY2(preview, qPrintable(m_fixture.presenter.shown.value(0).text));
    QVERIFY2(labelTexts(preview).contains(reading), qPrintable(labelTexts(preview).join('\n')));
    press(preview, QStringLiteral("Import"));

    // The rows try what the formats have to quote or keep: a comma with quotes, a line break
    // inside a cell, spaces at both ends and a semicolon. The same list serves all the files,
    // whatever their separator or decimal sign.
    const QStringList sheet{"1|Café crème|4.5",
                            "2|Crème brûlée à l'orange|3.25",
                            "3|Хлеб ржаной|55.0",
                            "4|خبز عربي|3.0",
                            "5|绿茶 抹茶|12.0",
                            "6|김치|7000.0",
                            "7|Tea, green \"special\"|2.75",
                            "8|Two\nlines|1.0",
                            "9|  spaces around  |0.5",
                            "10|Semi;colon|7.0",
                            "11|Bière €uro|1234.5"};
    const QStringList stored = storedRows();
    // The sizes are compared first because the loop indexes both lists by the same row.
    QCOMPARE(stored.size(), sheet.size());
    for (qsizetype row = 0; row < sheet.size(); ++row) {
        // Windows-1252 holds no Cyrillic, Arabic, Chinese or Korean: Calc wrote "?" for them.
        if (everyScript || row < 2 || row > 5) {
            QCOMPARE(stored[row], sheet[row]);
        }
    }
    QCOMPARE(m_fixture.presenter.shown.value(0).text, QStringLiteral("11 items added"));
}

void ImportPreviewTest::exportThenImportGivesTheListBack()
{
    // These names hold the characters that could break a list file apart: quotes, a comma, a
    // semicolon, a tab, a CR LF pair and spaces at both ends.
    const char* names[] = {
        "Café crème",   "Хлеб ржаной",       "خبز عربي",       "绿茶 抹茶", "Tea, green \"special\"",
        "Two\r\nlines", "  spaces around  ", "Semi;colon\ttab"};
    double price = 0.5;
    for (const char* name : names) {
        m_fixture.store(name, price);
        // The prices run 0.5, 1.51, 4.54, 13.63 and so on, all different, so a price that ended up
        // beside another name would be noticed.
        price = price * 3 + 0.01;
    }
    const QStringList before = storedRows();
    QVERIFY(m_fixture.chooseFromMenu(0, QStringLiteral("Export Items…")));
    auto* fd = m_fixture.window()->findChild<QFileDialog*>();
    QVERIFY(fd);
    const QString path = m_fixture.path(QStringLiteral("Items.csv"));
    emit fd->fileSelected(path);
    fd->close();
    // Deferred deletions wait for the event loop. If the export dialog were still a child of the
    // window, the import helper could find it instead of its own file dialog and emit the path
    // from the wrong one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the dialog goes
    priceListTable->setFocus();
    QTest::keyClick(priceListTable, Qt::Key_A, Qt::ControlModifier);
    answerMessageBox([] { QTest::keyClick(priceListTable, Qt::Key_Delete); }, QStringLiteral("Delete"));
    QCOMPARE(storedRows().size(), 0);

    // The exported bytes are read while the argument is evaluated, before the helper opens the
    // same path for writing and empties it. Reading them inside the helper after that point would
    // give nothing.
    QDialog* preview = importThroughTheMenu(QStringLiteral("Items.csv"), [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    QVERIFY(preview);
    press(preview, QStringLiteral("Import"));
    const QStringList after = storedRows();
    QCOMPARE(after.size(), before.size());
    for (qsizetype row = 0; row < before.size(); ++row) {
        // New keys, the same names and prices.
        QCOMPARE(after[row].section(QLatin1Char('|'), 1), before[row].section(QLatin1Char('|'), 1));
    }
}

void ImportPreviewTest::pastedCellsArePreviewed()
{
    // What a spreadsheet puts on the clipboard for two rows of two cells.
    auto* cells = new QMimeData;
    // The quoted cell holds a line break, so three lines of text make two items. There is no
    // heading row, and the first line has to be kept as an item.
    cells->setText(QStringLiteral("Молоко\t1.20\n\"Tea\nGreen\"\t3\n"));
    // The clipboard offers HTML as well, with other content, so the result shows that the plain
    // text is what gets read.
    cells->setHtml(QStringLiteral("<table><tr><td>ignored</td></tr></table>"));
    // The clipboard takes ownership of the mime data, which is why it is made with new and not
    // deleted here.
    QGuiApplication::clipboard()->setMimeData(cells);
    priceListTable->setFocus();
    QTest::keyClick(priceListTable, Qt::Key_V, Qt::ControlModifier);

    QDialog* preview = m_fixture.dialog();
    QVERIFY(preview);
    QCOMPARE(previewRows(preview, QStringLiteral("Items to Import")),
             (QStringList{"1|Молоко|1.2|", "2|Tea\nGreen|3.0|"}));
    press(preview, QStringLiteral("Import"));
    QCOMPARE(storedRows(), (QStringList{"1|Молоко|1.2", "2|Tea\nGreen|3.0"}));

    // The menu's entry pastes the same.
    QVERIFY(m_fixture.chooseFromMenu(0, QStringLiteral("Paste Items")));
    QVERIFY(m_fixture.dialog());
    press(m_fixture.dialog(), QStringLiteral("Cancel"));
}

void ImportPreviewTest::nothingToPasteOrReadIsSaid()
{
    QGuiApplication::clipboard()->clear();
    QVERIFY(m_fixture.chooseFromMenu(0, QStringLiteral("Paste Items")));
    // A folder with an item file's extension gets past a check of the name alone, so the refusal
    // has to come when it is opened.
    QVERIFY(QDir(m_fixture.path(QString())).mkdir(QStringLiteral("folder.csv")));
    // An empty file opens no preview, but it does add a message, the second of the three counted
    // below.
    QVERIFY(importThroughTheMenu(QStringLiteral("empty.csv"), QByteArray()) == nullptr);
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(m_fixture.path(QStringLiteral("folder.csv")))});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(m_fixture.window(), &enter);
    QDropEvent drop(QPoint(200, 200), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(m_fixture.window(), &drop);

    QStringList said;
    for (const Message& message : m_fixture.presenter.shown) {
        said << message.text;
    }
    // One message is expected for each attempt: the paste, the empty file and the folder. The
    // count has to hold before the list is indexed, and on failure the texts are printed.
    QVERIFY2(m_fixture.presenter.shown.size() == 3, qPrintable(said.join('\n')));
    QCOMPARE(m_fixture.presenter.shown[0].text, QStringLiteral("The clipboard holds no items to paste"));
    QCOMPARE(m_fixture.presenter.shown[2].text, QStringLiteral("Open folder.csv: not a file"));
    QCOMPARE(storedRows().size(), 0);
    QVERIFY(!m_fixture.dialog());
}

// Supplies main() with an application object, which the widgets and the clipboard need before any
// test starts.
QTEST_MAIN(ImportPreviewTest)
#include "import_preview_test.moc"
