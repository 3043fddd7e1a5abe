#pragma once

#include <QString>

#include <memory>
#include <string>

#include "message_box.h"
#include "recording_presenter.h"
#include "scratch_store.h"

class QAction;
class QDialog;
class QMenu;

namespace pricelist::ui {
class MainWindow;
}

namespace pricelist::testing {

// Each test function runs in the program's whole window, as after start-up:
// a scratch store of its own, the main window shown with its Items tab
// current, and the dialog seam recording instead of opening message boxes.
// The clipboard is emptied after each.
class WindowFixture {
public:
    void setUp();
    void tearDown();

    // Stores an entry as the Add Item submit would, then reloads and refreshes.
    void store(const std::string& name, double price);

    ui::MainWindow* window() const { return m_window.get(); }
    QString path(const QString& name) const { return m_store->path(name); }

    // Right-clicks row `row` of the items table (the header row for 0) and
    // gives the context menu that opens, or nullptr.
    QMenu* rightClickRow(int row) const;

    // Triggers the entry `text` of the context menu opened on row `row`, as
    // a click on it would; false when there is no such enabled entry.
    bool chooseFromMenu(int row, const QString& text) const;

    // The one dialog open over the window, or nullptr.
    QDialog* dialog() const;

    // Selects the table rows `first` to `last` as Shift+click would.
    void selectRows(int first, int last) const;

    RecordingPresenter presenter;

private:
    std::unique_ptr<ScratchStore> m_store;
    std::unique_ptr<ui::MainWindow> m_window;
};

// The entry with the text `text` of `menu`, or nullptr.
QAction* menuEntry(QMenu* menu, const QString& text);

}  // namespace pricelist::testing
