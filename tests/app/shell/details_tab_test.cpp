// The Details tab: loading and saving the business details, the logo picker
// and its file filter, and the saved details at the top of the price list.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <optional>
#ifdef _WIN32
#include "windows_api.h"
#else
#include <sys/stat.h>

#include <cerrno>
#endif

#include "damaged_file.h"
#include "details_tab.h"
#include "price_list_action.h"
#include "raw_connection.h"
#include "recording_presenter.h"
#include "scratch_store.h"
#include "store/store.h"
#include "system_error.h"

using namespace pricelist;
using testing::RecordingPresenter;

namespace {

// One business row as text, with members in the column order that storedRows() selects and reads.
// Change the struct, the SELECT and the read list together.
struct StoredRow {
    QString id, name, address, phone, postal, logo;
};

// Every stored business row; a NULL anywhere fails the read.
std::optional<std::vector<StoredRow>> storedRows()
{
    // This query goes to the store directly, not through the tab, so a test can tell what was
    // saved from what the form shows. A query that fails also gives nullopt.
    Result<Cursor> cursor = db.query("SELECT id, name, address, phone, postal, logo FROM business");
    if (!cursor) {
        return std::nullopt;
    }
    std::vector<StoredRow> rows;
    while (cursor->next()) {
        std::string id, name, address, phone, postal, logo;
        // The values are filled by position, so this list has to follow the order of the SELECT.
        if (!cursor->read({&id, &name, &address, &phone, &postal, &logo})) {
            return std::nullopt;
        }
        rows.push_back({QString::fromStdString(id), QString::fromStdString(name),
                        QString::fromStdString(address), QString::fromStdString(phone),
                        QString::fromStdString(postal), QString::fromStdString(logo)});
    }
    // An empty table gives an empty vector, not nullopt, so callers check the size as well as the
    // optional.
    return rows;
}

QString storedLogo()
{
    // A starting value that no test expects: if the query fills nothing, the comparison fails
    // instead of passing for an empty logo path.
    std::string logo = "(no row)";
    (void)db.queryRow("SELECT logo FROM business", {&logo});
    return QString::fromStdString(logo);
}

// The texts come in the order name, address, phone, postal, logo, and the expected lists in the
// tests rely on that order.
QStringList shown(const ui::DetailsTab& tab)
{
    return {tab.bName()->text(), tab.bAddr()->text(), tab.bPhone()->text(), tab.bPostal()->text(),
            tab.bLogo()->text()};
}

// Needs at least four texts: name, address, phone and postal. The logo is left alone, because a
// user changes it through the picker and not by typing.
void fill(ui::DetailsTab& tab, const QStringList& texts)
{
    tab.bName()->setText(texts[0]);
    tab.bAddr()->setText(texts[1]);
    tab.bPhone()->setText(texts[2]);
    tab.bPostal()->setText(texts[3]);
}

// Opening with WriteOnly also empties a file that already exists. Several tests rely on the size
// of 0: a Pricelist.pdf touched here and still 0 bytes long afterwards was not written to. A
// failed QVERIFY leaves only this helper, so the calling test runs on, though it is marked as
// failed.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Qt Test calls init() and cleanup() around each test, and around each data row of a test, so
// every run starts with a store and a window of its own. The tests use relative names such as
// ./pricelist.db and m_store->path() for the same files, so they depend on the scratch folder
// being the working directory.
class DetailsTabTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartShowsEmptyFields();
    void savingEmptyFieldsStoresEmptyTexts();
    void savingTwiceKeepsOneRow();
    void pickedLogoIsShownButStoredOnlyBySaving();
    void cancellingThePickerKeepsTheLabel();
    void unreadablePickShowsTheError();
    void hostilePickIsRefusedAtOnce_data();
    void hostilePickIsRefusedAtOnce();
    void untouchedFieldsAreSavedAsStored();
    void aLockedStoreWritesNoPriceList();
    void detailsUnreadAtLoadAreNotSavedOver();
    void aDamagedItemsTableWritesNoPriceList();
    void anotherProgramsChangesArePrinted();
    void failingInsertKeepsThePreviousRow();
    void nullColumnStopsTheReading();
    void fileDialogListsImagesInAnyCase();
    void savedDetailsHeadThePriceList();

private:
    // Clicks "Upload Logo" and returns the file dialog it opened.
    QFileDialog* openPicker(ui::DetailsTab& tab);

    std::unique_ptr<testing::ScratchStore> m_store;
    std::unique_ptr<QWidget> m_window;
};

void DetailsTabTest::init()
{
    m_store = std::make_unique<testing::ScratchStore>();
    m_window = std::make_unique<QWidget>();
}

void DetailsTabTest::cleanup()
{
    // The window goes first, so that a file dialog it still owns is destroyed while the store is
    // there.
    m_window.reset();
    m_store.reset();
}

// The click returns with the dialog still open, so the test can steer it afterwards. The dialog is
// found as a descendant of the window and stays owned there: callers must not delete it. Without a
// dialog the result is null, which callers check before use. findChild gives one match, so a test
// should open the picker only once.
QFileDialog* DetailsTabTest::openPicker(ui::DetailsTab& tab)
{
    QTest::mouseClick(tab.selectLogoBtn(), Qt::LeftButton);
    auto* fd = m_window->findChild<QFileDialog*>();
    if (fd) {
        // The test drives Qt's own dialog; a native one could not be steered.
        fd->setOption(QFileDialog::DontUseNativeDialog);
    }
    return fd;
}

void DetailsTabTest::firstStartShowsEmptyFields()
{
    ui::DetailsTab tab(m_window.get());
    // Texts are put in before load(), so that empty fields afterwards prove that load() clears
    // them when no row is stored, and not just that a new form starts empty.
    tab.bName()->setText("left over");
    tab.bLogo()->setText("/left/over.png");
    tab.load();
    QCOMPARE(shown(tab), QStringList({"", "", "", "", ""}));
}

void DetailsTabTest::savingEmptyFieldsStoresEmptyTexts()
{
    // It is never handed to the tab: it works by existing, so it has to be created before the
    // click and live until the messages are checked. The messages gather in shown, oldest first.
    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    tab.load();
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);

    QCOMPARE(dialogs.shown.size(), qsizetype(1));
    QCOMPARE(dialogs.shown[0].parent, m_window.get());
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Saved"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Business details saved"));

    // Empty fields have to be stored as empty texts. A NULL in any column would make storedRows()
    // return nullopt, and would stop a later load() at that column.
    const auto rows = storedRows();
    QVERIFY2(rows, "a stored column is NULL");
    QCOMPARE(rows->size(), size_t(1));
    const StoredRow& row = rows->front();
    QCOMPARE(QStringList({row.name, row.address, row.phone, row.postal, row.logo}),
             QStringList({"", "", "", "", ""}));

    // A second tab filled from the store stands in for a restart of the program.
    ui::DetailsTab restarted(m_window.get());
    restarted.load();
    QCOMPARE(shown(restarted), QStringList({"", "", "", "", ""}));
}

void DetailsTabTest::savingTwiceKeepsOneRow()
{
    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    tab.load();
    fill(tab, {"Duka Kubwa", "12 Moi Avenue", "+254 711 000 111", "P.O. Box 1, Nairobi"});
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    // Spaces around the texts are kept, as typed.
    const QStringList second{"  Duka Ndogo ", " 3 Kenyatta Rd", "", "P.O. Box 2  "};
    fill(tab, second);
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), qsizetype(2));
    QCOMPARE(dialogs.shown[1].title, QStringLiteral("Saved"));

    const auto rows = storedRows();
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(1));
    const StoredRow& row = rows->front();
    // Id 2 in a table with a single row shows that saving replaces the row instead of updating it:
    // the first save took id 1, the second inserted a new row, and the old one is gone.
    QCOMPARE(row.id, QStringLiteral("2"));
    QCOMPARE(QStringList({row.name, row.address, row.phone, row.postal, row.logo}), second + QStringList{""});

    ui::DetailsTab restarted(m_window.get());
    restarted.load();
    QCOMPARE(shown(restarted), second + QStringList{""});
}

void DetailsTabTest::pickedLogoIsShownButStoredOnlyBySaving()
{
    RecordingPresenter dialogs;
    QVERIFY(db.execute(
        "INSERT INTO business(name,address,phone,postal,logo) VALUES('Duka','','','','/old/logo.png')"));
    ui::DetailsTab tab(m_window.get());
    tab.load();
    QCOMPARE(tab.bLogo()->text(), QStringLiteral("/old/logo.png"));

    // QFileDialog reports paths with forward slashes on every platform, so the expected path is
    // brought to the same form before it is compared with the label. The space and the upper-case
    // ending are part of the test.
    const QString picked = QDir::fromNativeSeparators(m_store->path("new logo.PNG"));
    // The dialog accepts only files that exist, so the file must be there before it is selected.
    touch(picked);
    QFileDialog* fd = openPicker(tab);
    QVERIFY(fd);
    QCOMPARE(fd->windowModality(), Qt::WindowModal);
    fd->selectFile(picked);
    // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
    // possible, and as the function is virtual, QFileDialog's own version still runs.
    static_cast<QDialog*>(fd)->accept();  // "Open", as a click would
    QCOMPARE(tab.bLogo()->text(), picked);
    QVERIFY(dialogs.shown.empty());
    QVERIFY(QFile::exists(picked));

    // Not stored: a restart without saving shows the previous path.
    QCOMPARE(storedLogo(), QStringLiteral("/old/logo.png"));
    ui::DetailsTab restarted(m_window.get());
    restarted.load();
    QCOMPARE(restarted.bLogo()->text(), QStringLiteral("/old/logo.png"));

    // Only the first tab holds the new path, as the restarted one shows the old. Saving from the
    // first must store its own label.
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    QCOMPARE(storedLogo(), picked);
}

void DetailsTabTest::cancellingThePickerKeepsTheLabel()
{
    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    tab.bLogo()->setText("/kept/logo.jpg");
    QFileDialog* fd = openPicker(tab);
    QVERIFY(fd);
    fd->reject();
    QCOMPARE(tab.bLogo()->text(), QStringLiteral("/kept/logo.jpg"));
    QVERIFY(dialogs.shown.empty());
}

void DetailsTabTest::unreadablePickShowsTheError()
{
    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    tab.bLogo()->setText("/kept/logo.jpg");
    QFileDialog* fd = openPicker(tab);
    QVERIFY(fd);
    // The file went away between listing and picking.
    const QString gone = m_store->path("gone.png");
    // The signal is emitted by hand because the dialog itself would not accept a missing file.
    // This takes the path straight to the tab's handler, and reject() then closes the dialog
    // without a second pick.
    emit fd->fileSelected(gone);
    fd->reject();

    QCOMPARE(dialogs.shown.size(), qsizetype(1));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(dialogs.shown[0].parent, m_window.get());
#ifdef _WIN32
    const unsigned long fileNotFound = ERROR_FILE_NOT_FOUND;
#else
    const unsigned long fileNotFound = ENOENT;
#endif
    // The reason is taken from the system, not written out here, since its wording differs between
    // platforms and languages.
    QCOMPARE(dialogs.shown[0].text,
             "Open " + gone + ": " + QString::fromStdString(systemErrorMessage(fileNotFound)));
    QCOMPARE(tab.bLogo()->text(), QStringLiteral("/kept/logo.jpg"));
}

void DetailsTabTest::hostilePickIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
#ifdef _WIN32
    // The never-ending device, by its name in any folder.
    QTest::newRow("NUL") << "NUL"
                         << "not a regular file";
#else
    QTest::newRow("FIFO") << "fifo.png"
                          << "not a regular file";
    QTest::newRow("symbolic link to /dev/zero") << "zero.png"
                                                << "not a regular file";
#endif
    QTest::newRow("1 GiB sparse file") << "huge.jpg"
                                       << "larger than 32 MiB, too large for a logo";
}

// Nothing the picker is given may block the window or be read whole.
void DetailsTabTest::hostilePickIsRefusedAtOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
#ifndef _WIN32
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so a handler
    // that simply opened the pick would hang the test. All the files are made for every data row,
    // although each row picks one of them.
    QVERIFY(::mkfifo(QFile::encodeName(m_store->path("fifo.png")).constData(), 0644) == 0);
    // Reading /dev/zero never reaches an end. The pick is a link, so the refusal has to depend on
    // what the link leads to.
    QVERIFY(QFile::link("/dev/zero", m_store->path("zero.png")));
#endif
    QFile huge(m_store->path("huge.jpg"));
    // 1 << 30 bytes is 1 GiB, 32 times the 32 MiB limit. Growing the file with resize() writes no
    // data, so where the file system supports sparse files it takes up hardly any disk space.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64{1} << 30));
    huge.close();

    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    tab.bLogo()->setText("/kept/logo.jpg");
    QFileDialog* fd = openPicker(tab);
    QVERIFY(fd);
    emit fd->fileSelected(m_store->path(name));
    fd->reject();

    QCOMPARE(dialogs.shown.size(), qsizetype(1));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(dialogs.shown[0].text, "Open " + m_store->path(name) + ": " + reason);
    QCOMPARE(tab.bLogo()->text(), QStringLiteral("/kept/logo.jpg"));
}

// A name longer than an entry's default limit, and bytes that are no UTF-8,
// both stored by another program: changing only the phone keeps them as stored.
void DetailsTabTest::untouchedFieldsAreSavedAsStored()
{
    // A QLineEdit holds 32767 characters by default and cuts off longer text, so with that limit a
    // save would shorten this name.
    const std::string longName(100'003, 'N');
    // The bytes ff and fe never occur in UTF-8. Turned into a QString and back they would come out
    // as replacement characters, so the address survives only if the save uses the stored bytes
    // and not the field's text. The space after \xfe also ends the escape: without it, the digits
    // would be read as part of it.
    const std::string notUtf8 = "Moi Avenue \xff\xfe 12";
    QVERIFY(db.execute("INSERT INTO business(name,address,phone,postal,logo) VALUES(?,?,?,?,?)",
                       {longName, notUtf8, std::string("0700"), std::string("Box 1"), std::string("")}));
    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    tab.load();
    QCOMPARE(tab.bName()->text().size(), qsizetype(100'003));
    tab.bPhone()->setText("0711 222 333");
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), qsizetype(1));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Saved"));

    std::string name, address, phone;
    // Read as std::string and not through storedRows(), whose conversion to QString would lose the
    // very bytes that are compared here.
    QVERIFY(db.queryRow("SELECT name, address, phone FROM business", {&name, &address, &phone}));
    QVERIFY(name == longName);
    QVERIFY(address == notUtf8);
    QCOMPARE(phone, std::string("0711 222 333"));
}

// Another program holds the file longer than the busy timeout: the business
// block cannot be read, so no price list is written and the old one stays.
void DetailsTabTest::aLockedStoreWritesNoPriceList()
{
    QVERIFY(saveBusinessDetails({"Duka Kubwa", "12 Moi Avenue", "0711", "Box 1", ""}));
    // An empty file plays the old price list. A PDF is never empty, so a size of 0 at the end
    // means that nothing was written over it.
    touch(m_store->path("Pricelist.pdf"));
    Database other = *Database::open("sqlite3", "./pricelist.db");
    // An exclusive transaction keeps this program's connection from reading, not just from
    // writing. The rollback comes after generatePriceList() has returned, so the lock outlasts the
    // whole wait.
    QVERIFY(other.execute("BEGIN EXCLUSIVE"));

    RecordingPresenter dialogs;
    ui::generatePriceList(m_window.get());
    QVERIFY(other.execute("ROLLBACK"));

    QCOMPARE(dialogs.shown.size(), qsizetype(1));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Database is locked"));
    QCOMPARE(QFileInfo(m_store->path("Pricelist.pdf")).size(), qint64(0));
}

// The details could not be read when the form was filled (another program
// held the file): saving what the form shows would wipe them, so "Save"
// reads them first and shows them, and saves only a form filled from them.
void DetailsTabTest::detailsUnreadAtLoadAreNotSavedOver()
{
    QVERIFY(saveBusinessDetails({"Duka Kubwa", "12 Moi Avenue", "0711", "Box 1", "/l.png"}));
    QVERIFY(db.execute("PRAGMA busy_timeout = 100"));  // the lock need not cost 5 s a read
    testing::RawConnection other;
    QVERIFY(other.query("BEGIN EXCLUSIVE").ok());
    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    tab.load();
    // The reason is kept in SQLite's own words, in lower case. The text shown for a locked store
    // in the price list test starts with a capital.
    QCOMPARE(tab.unreadReason(), std::string("database is locked"));
    QCOMPARE(shown(tab), QStringList({"", "", "", "", ""}));

    // Typed into a form that was never filled from the store. The first click must refuse to save
    // it, the second replaces it with the stored 0711, and only the third, after it is typed
    // again, stores 0722.
    tab.bPhone()->setText("0722");
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), qsizetype(1));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error"));
    QVERIFY2(dialogs.shown[0].text.startsWith("The stored data could not be read: database is locked."),
             qPrintable(dialogs.shown[0].text));
    QVERIFY(other.query("ROLLBACK").ok());

    // The lock is gone, so this click can read the details. It must stop there: the row still
    // holds 0711 afterwards, and the user gets to see the stored details before saving over them.
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), qsizetype(2));
    QCOMPARE(dialogs.shown[1].title, QStringLiteral("Details read"));
    QCOMPARE(shown(tab), QStringList({"Duka Kubwa", "12 Moi Avenue", "0711", "Box 1", "/l.png"}));
    const auto stored = storedRows();
    QVERIFY(stored && stored->size() == 1);
    QCOMPARE((*stored)[0].name, QStringLiteral("Duka Kubwa"));
    QCOMPARE((*stored)[0].phone, QStringLiteral("0711"));

    // Read now, the form saves as always.
    tab.bPhone()->setText("0722");
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), qsizetype(3));
    QCOMPARE(dialogs.shown[2].title, QStringLiteral("Saved"));
    const auto saved = storedRows();
    QVERIFY(saved && saved->size() == 1);
    QCOMPARE((*saved)[0].name, QStringLiteral("Duka Kubwa"));
    QCOMPARE((*saved)[0].phone, QStringLiteral("0722"));
}

// A damaged page part way through the items: the price list would show only
// the rows before it, so none is written and the old file stays.
void DetailsTabTest::aDamagedItemsTableWritesNoPriceList()
{
    QVERIFY(saveBusinessDetails({"Duka Kubwa", "", "", "", ""}));
    // With 200 extra bytes a name, 1000 items take up about 200 KB, so the table spreads over many
    // pages and one in the middle can be damaged. The number in front keeps the names distinct.
    const std::string padding(200, 'x');
    // One transaction for all the items spares a commit for each of them.
    QVERIFY(db.execute("BEGIN"));
    for (int i = 0; i < 1000; ++i) {
        QVERIFY(addItem(std::to_string(i) + padding, i));
    }
    QVERIFY(db.execute("COMMIT"));
    // Loaded while the file is still whole. The count is checked again at the end: the failed
    // reading must not empty or shorten the list in memory.
    loadItemsFromDB();
    QCOMPARE(items.size(), std::size_t(1000));
    touch(m_store->path("Pricelist.pdf"));
    // Assigning an empty Database lets go of the old connection along with the pages it has
    // cached. The connection opened below then has to read the damaged page from the file.
    db = Database();
    const std::string file = m_store->path("pricelist.db").toStdString();
    // A little past the middle, for example page 32 of 60, so that the reading can begin well and
    // fail on the way.
    testing::damagePage(file, testing::pageCount(file) / 2 + 2);
    db = *Database::open("sqlite3", "./pricelist.db");

    RecordingPresenter dialogs;
    ui::generatePriceList(m_window.get());
    QCOMPARE(dialogs.shown.size(), qsizetype(1));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error"));
    QVERIFY2(dialogs.shown[0].text.startsWith(
                 "The stored data could not be read: database disk image is malformed."),
             qPrintable(dialogs.shown[0].text));
    QCOMPARE(QFileInfo(m_store->path("Pricelist.pdf")).size(), qint64(0));
    QCOMPARE(items.size(), std::size_t(1000));
}

// Another program deleted an item, changed a price and renamed the business
// after the list was read: the price list shows the file as it is now.
void DetailsTabTest::anotherProgramsChangesArePrinted()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    QVERIFY(saveBusinessDetails({"Old Name", "", "", "", ""}));
    QVERIFY(addItem("Sugar", 200));
    QVERIFY(addItem("Salt", 30));
    loadItemsFromDB();
    {
        // The inner block ends this connection before the price list is made, so it cannot hold a
        // lock by then.
        testing::RawConnection other;
        QVERIFY(other.query("DELETE FROM items WHERE item = 'Salt'").ok());
        // The price is written in the form the store keeps, 250.0, while the price list prints two
        // decimals, which is why 250.00 is looked for below.
        QVERIFY(other.query("UPDATE items SET price = '250.0' WHERE item = 'Sugar'").ok());
        QVERIFY(other.query("UPDATE business SET name = 'New Name'").ok());
    }

    RecordingPresenter dialogs;
    ui::generatePriceList(m_window.get());
    QCOMPARE(dialogs.shown.size(), qsizetype(1));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Success"));
    QProcess extract;
    // The final "-" sends the text to standard output, where the test reads it, and -layout keeps
    // the arrangement of the page.
    extract.start(pdftotext, {"-layout", m_store->path("Pricelist.pdf"), "-"});
    QVERIFY(extract.waitForFinished(30000));
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    QVERIFY2(text.contains("New Name") && text.contains("250.00"), qPrintable(text));
    QVERIFY2(!text.contains("Salt") && !text.contains("200.00"), qPrintable(text));
}

void DetailsTabTest::failingInsertKeepsThePreviousRow()
{
    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    // The tab was never loaded, yet this save goes through. It leaves the row that has to survive
    // the failing save below.
    fill(tab, {"Duka Kubwa", "12 Moi Avenue", "0711", "Box 1"});
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);

    // Another program replaced the table with one that has no logo column.
    QVERIFY(db.execute("ALTER TABLE business RENAME TO old_business"));
    QVERIFY(db.execute("CREATE TABLE business(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, address TEXT,"
                       " phone TEXT, postal TEXT)"));
    // The columns are matched by position, so the SELECT follows the order of the new table.
    QVERIFY(db.execute("INSERT INTO business SELECT id, name, address, phone, postal FROM old_business"));

    fill(tab, {"Other", "Elsewhere", "0722", "Box 2"});
    // Saving replaces the stored row, and here the insert fails for want of the logo column.
    // Unless removing the old row is undone along with it, the business details would be lost.
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), qsizetype(2));
    QCOMPARE(dialogs.shown[1].title, QStringLiteral("Error"));
    QCOMPARE(dialogs.shown[1].text, QStringLiteral("Table business has no column named logo"));
    // The form keeps what was typed, and the previous row is still there.
    QCOMPARE(tab.bName()->text(), QStringLiteral("Other"));
    std::string name, postal;
    QVERIFY(db.queryRow("SELECT name, postal FROM business", {&name, &postal}));
    QCOMPARE(name, std::string("Duka Kubwa"));
    QCOMPARE(postal, std::string("Box 1"));
}

void DetailsTabTest::nullColumnStopsTheReading()
{
    QVERIFY(db.execute("INSERT INTO business(name,address,phone,postal,logo) VALUES('Duka','Moi "
                       "Avenue',NULL,'Box 1','/l.png')"));
    ui::DetailsTab tab(m_window.get());
    tab.load();
    // The fields are filled in column order up to the first NULL. Name and address come before the
    // phone and are shown; postal and logo are stored but come after it, so they stay empty.
    QCOMPARE(shown(tab), QStringList({"Duka", "Moi Avenue", "", "", ""}));
}

void DetailsTabTest::fileDialogListsImagesInAnyCase()
{
    QDir folder(m_store->path("pictures"));
    QVERIFY(folder.mkpath("."));
    // Name filters apply to files and not to folders, so this one must stay in the list for the
    // user to be able to open it.
    QVERIFY(folder.mkdir("holiday"));
    const QStringList listed{"a.jpg", "b.png", "c.jpeg", "logo.PNG", "photo.Jpeg", "SHOT.JPG", "x.y.png"};
    // Near misses: an ending in the middle of a name, a bare "jpg" without a dot, and "jpe", which
    // is only the start of an accepted ending.
    const QStringList hidden{"logo.gif", "logo", "logo.png.bak", "jpg", "notes.txt", "photo.jpe"};
    for (const QString& name : listed + hidden) {
        touch(folder.filePath(name));
    }

    ui::DetailsTab tab(m_window.get());
    QFileDialog* fd = openPicker(tab);
    QVERIFY(fd);
    QCOMPARE(fd->fileMode(), QFileDialog::ExistingFile);
    fd->setDirectory(folder);
    // "listView" is the object name inside Qt's own dialog, so it is found only because
    // openPicker() turns the native one off.
    auto* view = fd->findChild<QListView*>("listView");
    QVERIFY(view);
    const QStringList expected = QStringList{"holiday"} + listed;
    QStringList names;
    // The dialog's file model reads the folder in the background, so the rows arrive later. The
    // wait is for 8 of them: the folder and the seven listed images.
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(view->rootIndex()), expected.size(), 10000);
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    // Both lists are sorted the same way, so the test does not depend on the order in which the
    // dialog shows its entries.
    names.sort(Qt::CaseInsensitive);
    QStringList sorted = expected;
    sorted.sort(Qt::CaseInsensitive);
    QCOMPARE(names, sorted);
    fd->reject();
}

void DetailsTabTest::savedDetailsHeadThePriceList()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }

    RecordingPresenter dialogs;
    ui::DetailsTab tab(m_window.get());
    fill(tab, {"Duka Kubwa Traders", "12 Moi Avenue", "+254 711 000 111", "P.O. Box 1, Nairobi"});
    QTest::mouseClick(tab.saveBusinessBtn(), Qt::LeftButton);
    // Typed but not saved: the price list must not show it.
    tab.bName()->setText("Unsaved Name");

    ui::generatePriceList(m_window.get());
    QCOMPARE(dialogs.shown.size(), qsizetype(2));
    QCOMPARE(dialogs.shown[1].parent, m_window.get());
    QCOMPARE(dialogs.shown[1].title, QStringLiteral("Success"));
    QCOMPARE(dialogs.shown[1].text, QStringLiteral("Price List generated: Pricelist.pdf"));

    QProcess extract;
    extract.start(pdftotext, {"-layout", m_store->path("Pricelist.pdf"), "-"});
    QVERIFY(extract.waitForFinished(30000));
    QCOMPARE(extract.exitCode(), 0);
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    const qsizetype title = text.indexOf("PRICE LIST");
    // Above 0 rules out two cases: -1, when the title is missing, and 0, when nothing stands above
    // it.
    QVERIFY2(title > 0, qPrintable(text));
    const QString top = text.left(title);
    qsizetype at = 0;
    for (const QString line :
         {"Duka Kubwa Traders", "12 Moi Avenue", "+254 711 000 111", "P.O. Box 1, Nairobi"}) {
        // Each search starts where the last match ended, which checks the order too. If the name,
        // 18 characters long, is found at 4, the address is searched from 22 on. A missing line
        // gives -1, which is below at and fails.
        const qsizetype found = top.indexOf(line, at);
        QVERIFY2(found >= at, qPrintable("missing or out of order: " + line + "\n" + text));
        at = found + line.size();
    }
    QVERIFY(!text.contains("Unsaved Name"));
}

// Widgets need a QApplication, which QTEST_MAIN creates. The .moc file has to be included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DetailsTabTest)
#include "details_tab_test.moc"
