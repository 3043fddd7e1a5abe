// The program's start-up for the start-up tests: the same metadata and run as
// the real entry point, but the window closes itself as soon as it is shown,
// and the first argument, when given, replaces the database driver's name.
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "app_metadata.h"
#include "application.h"
#include "main_window.h"

int main(int argc, char* argv[])
{
    pricelist::registerAppMetadata();

    pricelist::ui::StartupOptions options;
    if (argc > 1) {
        options.driverName = argv[1];
    }
    options.applicationCreated = pricelist::applyAppIcon;
    options.windowShown = [](pricelist::ui::MainWindow& w) {
        std::printf("window: %s, tab: %s\n", qPrintable(w.windowTitle()),
                    qPrintable(w.tabs()->tabText(w.tabs()->currentIndex())));
        QTimer::singleShot(0, &w, &QWidget::close);
    };
    return pricelist::ui::runApplication(argc, argv, options);
}
