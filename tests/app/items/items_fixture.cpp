/*
 * Gives a test the state the program has after start-up and lets it look at the result from
 * outside. setUp and tearDown swap process-wide state in and out (the current directory, `db`,
 * `items`, the dialog presenter and `priceListTable`), so they have to be called as a pair, with
 * one fixture active at a time. The helpers read the database file over a separate SQLite
 * connection and find widgets by walking a parent's children. That connection opens a relative
 * path, so it reaches the test's file only between setUp and tearDown.
 */
#include "items_fixture.h"

#include <sqlite3.h>

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "items/price_list_table.h"
#include "store/store.h"

namespace pricelist::testing {

bool operator==(const Message& a, const Message& b)
{
    return a.title == b.title && a.text == b.text && a.parent == b.parent;
}

char* toString(const Message& message)
{
    // qstrdup allocates with new[], and QCOMPARE releases the text with delete[]. The parent is
    // left out, so messages that differ in it alone print alike.
    return qstrdup(QStringLiteral("%1: %2").arg(message.title, message.text).toUtf8().constData());
}

void RecordingPresenter::showError(QWidget* parent, const QString& error)
{
    shown.append({QStringLiteral("Error"), error, parent});
}

void RecordingPresenter::showInformation(QWidget* parent, const QString& title, const QString& message)
{
    shown.append({title, message, parent});
}

void ItemsFixture::setUp()
{
    m_directory = std::make_unique<QTemporaryDir>();
    QVERIFY(m_directory->isValid());
    m_previousDirectory = QDir::currentPath();
    // The database path below is relative, so the directory has to change first.
    QVERIFY(QDir::setCurrent(m_directory->path()));
    db = *Database::open("sqlite3", "./pricelist.db");
    initDB();
    items.clear();
    loadItemsFromDB();

    presenter.shown.clear();
    ui::setDialogPresenter(&presenter);

    m_window = std::make_unique<QWidget>();
    ui::priceListTable = ui::buildPriceListTable();
    auto* layout = new QVBoxLayout(m_window.get());
    // The layout makes the window the table's parent, so the window deletes it.
    layout->addWidget(ui::priceListTable);
    m_window->resize(700, 400);
    m_window->show();
    // rowButton goes by visibility and position, which mean something only once the window is
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void ItemsFixture::tearDown()
{
    m_window.reset();  // and with it the table and any dialog over it
    ui::priceListTable = nullptr;
    ui::setDialogPresenter(nullptr);
    db = Database();  // closes the connection before its file goes
    items.clear();
    // Windows cannot remove a process's current directory, so this comes before the temporary
    // directory is deleted.
    QDir::setCurrent(m_previousDirectory);
    m_directory.reset();
}

void ItemsFixture::store(const std::string& name, double price)
{
    const Status stored = addItem(name, price);
    QVERIFY2(stored.ok(), stored.message().c_str());
    ui::itemsChanged();
}

namespace {

// A connection of the test's own to "./pricelist.db".
class RawConnection {
public:
    RawConnection()
    {
        // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
        if (sqlite3_open_v2("./pricelist.db", &m_connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qFatal("cannot open ./pricelist.db: %s", sqlite3_errmsg(m_connection));
    }
    ~RawConnection() { sqlite3_close_v2(m_connection); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    QStringList run(const char* sql)
    {
        QStringList rows;
        auto collect = [](void* out, int count, char** values, char**) {
            QStringList row;
            // SQLite passes each value as text, and SQL NULL as a null pointer: a REAL price of
            // 200 arrives as "200.0", giving "1|Sugar 1kg|200.0".
            for (int i = 0; i < count; ++i)
                row.append(values[i] ? QString::fromUtf8(values[i]) : QStringLiteral("<NULL>"));
            static_cast<QStringList*>(out)->append(row.join(QLatin1Char('|')));
            return 0;
        };
        char* error = nullptr;
        if (sqlite3_exec(m_connection, sql, collect, &rows, &error) != SQLITE_OK) {
            // Copied first, because the next line frees SQLite's buffer.
            const QByteArray message = error ? error : "?";
            sqlite3_free(error);
            qFatal("%s: %s", sql, message.constData());
        }
        return rows;
    }

private:
    sqlite3* m_connection = nullptr;
};

}  // namespace

QStringList storedRows()
{
    return RawConnection().run("SELECT id, item, price FROM items ORDER BY id");
}

void runBehindTheProgramsBack(const char* sql)
{
    RawConnection().run(sql);
}

QDialog* visibleDialog(QWidget* window)
{
    QDialog* found = nullptr;
    for (QDialog* dialog : window->findChildren<QDialog*>()) {
        if (!dialog->isVisible())
            continue;
        if (found)
            qFatal("more than one dialog open");
        found = dialog;
    }
    return found;
}

QLineEdit* entryFor(QWidget* dialog, const QString& label)
{
    for (QLabel* candidate : dialog->findChildren<QLabel*>()) {
        // QFormLayout makes the field the buddy of its label. The cast gives nullptr when there is
        // no buddy or it is not a line edit.
        if (candidate->text() == label)
            return qobject_cast<QLineEdit*>(candidate->buddy());
    }
    return nullptr;
}

QPushButton* buttonWithText(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QPushButton* rowButton(int row, const QString& name)
{
    QWidget* viewport = ui::priceListTable->viewport();
    for (QPushButton* button : viewport->findChildren<QPushButton*>()) {
        if (button->accessibleName() != name || !button->isVisible())
            continue;
        // A button belongs to the row under its centre, and the centre must be in view so that a
        // click there reaches it.
        const QPoint centre = button->mapTo(viewport, button->rect().center());
        if (viewport->rect().contains(centre) && ui::priceListTable->rowAt(centre.y()) == row)
            return button;
    }
    return nullptr;
}

void retype(QLineEdit* entry, const QString& text)
{
    entry->setFocus();
    entry->selectAll();
    // Deleting first lets an empty `text` clear the entry; keyClicks would send no key for it.
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, text);
}

}  // namespace pricelist::testing
