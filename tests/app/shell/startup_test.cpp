// The program's start-up as a process: a first start in an empty folder, a
// database file that cannot be opened, a database handle that cannot be made,
// and the real executable.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "store/database.h"

namespace {

struct Run {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

Run runDriver(const QString& folder, const QStringList& arguments = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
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

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesTheDatabase();
    void unopenableDatabaseStillOpensTheWindow();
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
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.contains("window: Price List - Doded Dadedi, tab: Details"), qPrintable(run.out));
    const auto loading = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("Error loading items: ");
    });
    QVERIFY2(loading != lines.end(), qPrintable(run.out));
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
