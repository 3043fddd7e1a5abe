#include "application.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>

#include <iostream>

#include "contact_tab.h"
#include "details_tab.h"
#include "dialogs.h"
#include "main_window.h"
#include "store/database_file.h"
#include "store/store.h"
#include "system_error.h"
#include "translations.h"
#include "unread_data.h"
#include "vendor_contact.h"

namespace pricelist::ui {

namespace {

// The folder that holds the database file, as the user knows it.
QString databaseFolder()
{
    return QFileInfo(QString::fromStdString(db.path())).absolutePath();
}

// Says once why the window shows no stored data, if it does not.
void reportStartupProblems(MainWindow& w, const Status& itemsRead)
{
    // A file another program holds locked can keep the connection from
    // opening too; only a file the system will not open or make is the
    // folder's fault.
    const unsigned long refused = db.connection() != 0 ? 0 : openFailure(db.path());
    if (refused != 0) {
        showError(&w, unusableFolderMessage(databaseFolder(), systemErrorMessage(refused)));
    } else if (!itemsRead) {
        showError(&w, unreadDataMessage(itemsRead.message()));
    } else if (const std::string& unread = w.detailsTab()->unreadReason(); !unread.empty()) {
        showError(&w, unreadDataMessage(unread));
    }
}

}  // namespace

int runApplication(int& argc, char** argv, const StartupOptions& options)
{
    Result<Database> handle = Database::open(options.driverName, options.dataSourceName);
    if (!handle) {
        std::cerr << handle.message() << std::endl;
        return 2;
    }
    db = std::move(handle).value();
    // Nothing here stops start-up: a file that cannot be opened or read
    // leaves the window empty, and the user is told once it shows.
    initDB();
    const Status itemsRead = reloadItems().status();

    const QUrl link = parseVendorUrl(
        QString::fromUtf8(vendor::vendorUrl.data(), static_cast<qsizetype>(vendor::vendorUrl.size())));

    QApplication a(argc, argv);
    if (options.applicationCreated) {
        options.applicationCreated();
    }
    installTranslators(QLocale::system());

    MainWindow w(link);
    w.show();
    reportStartupProblems(w, itemsRead);
    if (options.windowShown) {
        options.windowShown(w);
    }
    a.exec();
    return 0;
}

}  // namespace pricelist::ui
