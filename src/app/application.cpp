#include "application.h"

#include <QApplication>
#include <QLocale>

#include <iostream>

#include "contact_tab.h"
#include "main_window.h"
#include "store/store.h"
#include "translations.h"
#include "vendor_contact.h"

namespace pricelist::ui {

int runApplication(int& argc, char** argv, const StartupOptions& options)
{
    Result<Database> handle = Database::open(options.driverName, options.dataSourceName);
    if (!handle) {
        std::cerr << handle.message() << std::endl;
        return 2;
    }
    db = std::move(handle).value();
    // Neither outcome stops start-up: a file that cannot be opened leaves the
    // window empty, and the item load reports its own failure.
    initDB();
    loadItemsFromDB();

    const QUrl link = parseVendorUrl(
        QString::fromUtf8(vendor::vendorUrl.data(), static_cast<qsizetype>(vendor::vendorUrl.size())));

    QApplication a(argc, argv);
    if (options.applicationCreated) {
        options.applicationCreated();
    }
    installTranslators(QLocale::system());

    MainWindow w(link);
    w.show();
    if (options.windowShown) {
        options.windowShown(w);
    }
    a.exec();
    return 0;
}

}  // namespace pricelist::ui
