#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pricelist::ui {

class MainWindow;

// What start-up may vary. The program always uses the defaults; its tests
// point the store elsewhere and close the window once it is up.
struct StartupOptions {
    std::string_view driverName = "sqlite3";
    std::string dataSourceName = "./pricelist.db";
    // Runs as soon as the application object exists (the window icon is set here).
    std::function<void()> applicationCreated;
    // Runs once the window is shown, before the event loop starts.
    std::function<void(MainWindow&)> windowShown;
};

// The program's start-up and run: opens the store, creates its tables, loads
// the items, builds and shows the window and runs until it is closed. When
// the database could not be opened or its data not read, an error dialog
// over the shown window says so.
// Returns the exit status: 0 after the window closed, 2 when the database
// handle cannot be made (the reason goes to standard error).
int runApplication(int& argc, char** argv, const StartupOptions& options = {});

}  // namespace pricelist::ui
