// The program's start-up for the start-up tests: the same metadata and run as
// the real entry point, but the window closes itself as soon as it is shown,
// every dialog is written to standard output as one line instead of opening,
// the first argument, when given, replaces the database driver's name and
// the second the data source's.
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "app_metadata.h"
#include "application.h"
#include "dialogs.h"
#include "main_window.h"

namespace {

class PrintingPresenter : public pricelist::ui::DialogPresenter {
public:
    void showError(QWidget*, const QString& error) override { print("error", error); }
    void showInformation(QWidget*, const QString& title, const QString& message) override
    {
        print(title, message);
    }

private:
    static void print(const QString& title, QString text)
    {
        std::printf("%s: %s\n", qPrintable(title),
                    qPrintable(text.replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    pricelist::registerAppMetadata();

    pricelist::ui::StartupOptions options;
    if (argc > 1) {
        options.driverName = argv[1];
    }
    if (argc > 2) {
        options.dataSourceName = argv[2];
    }
    PrintingPresenter presenter;
    pricelist::ui::setDialogPresenter(&presenter);
    options.applicationCreated = pricelist::applyAppIcon;
    options.windowShown = [](pricelist::ui::MainWindow& w) {
        std::printf("window: %s, tab: %s\n", qPrintable(w.windowTitle()),
                    qPrintable(w.tabs()->tabText(w.tabs()->currentIndex())));
        QTimer::singleShot(0, &w, &QWidget::close);
    };
    const int status = pricelist::ui::runApplication(argc, argv, options);
    pricelist::ui::setDialogPresenter(nullptr);
    return status;
}
