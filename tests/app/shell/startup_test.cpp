// The program's start-up as a process: a first start in an empty folder, a
// database file that cannot be opened, a folder the database cannot be made
// in, a file another program holds locked, a database handle that cannot be
// made, and the real executable.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "raw_connection.h"
#include "status.h"
#include "store/database.h"
#ifdef _WIN32
#include "windows_api.h"
#endif

namespace {

struct Run {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

Run runDriver(const QString& folder, const QStringList& arguments = {},
              [[maybe_unused]] const std::function<void()>& inChild = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
#ifndef _WIN32
    if (inChild) {
        process.setChildProcessModifier(inChild);
    }
#endif
    process.start(QStringLiteral(STARTUP_DRIVER), arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    // Windows ends the lines of a text stream with CR LF.
    run.out = QString::fromUtf8(process.readAllStandardOutput()).remove(QLatin1Char('\r'));
    run.err = QString::fromUtf8(process.readAllStandardError()).remove(QLatin1Char('\r'));
    return run;
}

// The names of the tables in the SQLite file at `path`, in name order.
QStringList tablesOf(const QString& path)
{
    auto opened = pricelist::Database::open("sqlite3", path.toStdString());
    if (!opened) {
        return {QStringLiteral("cannot open: ") + QString::fromStdString(opened.message())};
    }
    pricelist::Database file = std::move(opened).value();
    auto cursor = file.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (!cursor) {
        return {QStringLiteral("cannot query: ") + QString::fromStdString(cursor.message())};
    }
    QStringList names;
    while (cursor->next()) {
        std::string name;
        if (cursor->read({&name})) {
            names << QString::fromStdString(name);
        }
    }
    return names;
}

// What the start-up says of a folder the database cannot be made in.
QString unusableFolderLine(const QString& folder, const QString& reason)
{
    return "error: The price list cannot be kept in the folder \"" + QDir::toNativeSeparators(folder) +
           "\": " + reason + ".  Start the program from a folder you can write to.";
}

// The system's reasons, in its own words: a folder opened as the database
// file, and a file standing where a folder of its path should be.
#ifdef _WIN32
// Windows says "Access is denied.", Wine "Access denied.".
QString systemReason(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
    LocalFree(text);
    return reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason;
}
const QString folderAsFileReason = systemReason(ERROR_ACCESS_DENIED);
const QString fileAsFolderReason = systemReason(ERROR_PATH_NOT_FOUND);
#else
const QString folderAsFileReason = QStringLiteral("Is a directory");
const QString fileAsFolderReason = QStringLiteral("Not a directory");
#endif

#ifndef _WIN32
// Makes the started program an ordinary user where the tests run as root,
// whom no folder's permissions stop.
void runAsOrdinaryUser()
{
    if (::geteuid() == 0) {
        pricelist::ignoreResult(::setgid(65534));  // a failure shows as the test's own failure
        pricelist::ignoreResult(::setuid(65534));
    }
}
#endif

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesTheDatabase();
    void unopenableDatabaseStillOpensTheWindow();
    void folderThatCannotHoldTheDatabaseIsNamed_data();
    void folderThatCannotHoldTheDatabaseIsNamed();
    void lockedStoreIsReportedOnceTheWindowShows();
    void handleThatCannotBeMadeExitsWithTwo();
    void realProgramCreatesTheDatabase();
};

void StartupTest::firstStartCreatesTheDatabase()
{
    QTemporaryDir folder;
    const Run run = runDriver(folder.path());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("window: Price List - Doded Dadedi, tab: Details\n"));
    QCOMPARE(tablesOf(folder.filePath("pricelist.db")),
             QStringList({"business", "items", "sqlite_sequence"}));

    // A second start finds everything in place.
    const Run again = runDriver(folder.path());
    QCOMPARE(again.exitCode, 0);
    QVERIFY(!again.out.contains("Error loading items:"));
}

void StartupTest::unopenableDatabaseStillOpensTheWindow()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("pricelist.db"));
    const Run run = runDriver(folder.path());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.contains("window: Price List - Doded Dadedi, tab: Details"), qPrintable(run.out));
    QVERIFY2(lines.contains(unusableFolderLine(QDir(folder.path()).absolutePath(), folderAsFileReason)),
             qPrintable(run.out));
    const auto loading = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("Error loading items: ");
    });
    QVERIFY2(loading != lines.end(), qPrintable(run.out));
}

void StartupTest::folderThatCannotHoldTheDatabaseIsNamed_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("under a regular file") << false << fileAsFolderReason;
#ifndef _WIN32
    QTest::newRow("read-only folder") << true << QStringLiteral("Permission denied");
#endif
}

// The error dialog comes once the window is up, since a program without a
// console shows nothing written to standard output.
void StartupTest::folderThatCannotHoldTheDatabaseIsNamed()
{
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QString holder = QDir(folder.path()).absolutePath();
    QStringList arguments;
    if (readOnlyFolder) {
#ifndef _WIN32
        QVERIFY(::chmod(QFile::encodeName(holder).constData(), 0555) == 0);
#endif
    } else {
        QFile file(folder.filePath("shop"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        holder += "/shop";
        arguments = QStringList{"sqlite3", "shop/pricelist.db"};
    }

#ifdef _WIN32
    const Run run = runDriver(folder.path(), arguments);
#else
    const Run run = runDriver(folder.path(), arguments, readOnlyFolder ? runAsOrdinaryUser : nullptr);
#endif
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], "Error loading items: unable to open database file: " + reason);
    QCOMPARE(lines[1], unusableFolderLine(holder, reason));
    QCOMPARE(lines[2], QStringLiteral("window: Price List - Doded Dadedi, tab: Details"));
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size() <= 1);
}

// Another program holds the file longer than the busy timeout while the
// program starts: the window opens empty, and says why.
void StartupTest::lockedStoreIsReportedOnceTheWindowShows()
{
    QTemporaryDir folder;
    QCOMPARE(runDriver(folder.path()).exitCode, 0);  // makes the tables
    pricelist::testing::RawConnection other(folder.filePath("pricelist.db").toStdString());
    QVERIFY(other.query("INSERT INTO business(name) VALUES('Duka Kubwa')").ok());
    QVERIFY(other.query("BEGIN EXCLUSIVE").ok());

    const Run run = runDriver(folder.path());
    QVERIFY(other.query("ROLLBACK").ok());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Error loading items: database is locked"));
    QCOMPARE(lines[1],
             QStringLiteral("error: The stored data could not be read: database is locked.  Nothing is "
                            "saved or printed until it is read, so that nothing stored is lost. Close "
                            "any other program that uses pricelist.db, then try again."));
    QCOMPARE(lines[2], QStringLiteral("window: Price List - Doded Dadedi, tab: Details"));
}

void StartupTest::handleThatCannotBeMadeExitsWithTwo()
{
    QTemporaryDir folder;
    const Run run = runDriver(folder.path(), {"postgres"});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!run.err.trimmed().isEmpty());
    // No window, and nothing touched the folder.
    QVERIFY(run.out.isEmpty());
    QVERIFY(QDir(folder.path()).isEmpty());
}

void StartupTest::realProgramCreatesTheDatabase()
{
    QTemporaryDir folder;
    QProcess program;
    program.setWorkingDirectory(folder.path());
    program.start(QStringLiteral(PROGRAM));
    QVERIFY(program.waitForStarted());
    // The program runs until its window is closed, which no one here can do:
    // wait for its database, then stop it.
    const QString file = folder.filePath("pricelist.db");
    const auto tables = [&file] { return QFile::exists(file) ? tablesOf(file) : QStringList(); };
    QTRY_COMPARE_WITH_TIMEOUT(tables(), QStringList({"business", "items", "sqlite_sequence"}), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
}

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
