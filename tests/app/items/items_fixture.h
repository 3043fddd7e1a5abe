#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "dialogs.h"
#include "store/database.h"

class QDialog;
class QLineEdit;
class QPushButton;

namespace pricelist::testing {

// What an action asked the dialog seam to show, instead of a message box.
struct Message {
    QString title;  // "Error" for an error
    QString text;
    QWidget* parent;
};

bool operator==(const Message& a, const Message& b);
char* toString(const Message& message);  // for QCOMPARE

class RecordingPresenter : public ui::DialogPresenter {
public:
    void showError(QWidget* parent, const QString& error) override;
    void showInformation(QWidget* parent, const QString& title, const QString& message) override;

    QList<Message> shown;
};

// Each test function runs as the program does after start-up, in a fresh
// directory: `db` made for "./pricelist.db" there, the tables created,
// `items` loaded (empty), a main window holding `priceListTable`, and the
// dialog seam recording instead of opening message boxes.
class ItemsFixture {
public:
    void setUp();
    void tearDown();

    // Stores an entry as the Add Item submit would, then reloads and refreshes.
    void store(const std::string& name, double price);

    QWidget* window() const { return m_window.get(); }
    RecordingPresenter presenter;

private:
    std::unique_ptr<QTemporaryDir> m_directory;
    QString m_previousDirectory;
    std::unique_ptr<QWidget> m_window;
};

// The rows of the items table in the file, read over a connection of their
// own, each as "id|item|price", a NULL price shown as "<NULL>".
QStringList storedRows();

// Runs `sql` over a connection of its own, as another program would.
void runBehindTheProgramsBack(const char* sql);

// The one visible dialog over `window`, or nullptr.
QDialog* visibleDialog(QWidget* window);

// The entry of the form row labelled `label`.
QLineEdit* entryFor(QWidget* dialog, const QString& label);

// The push button with the text `text`.
QPushButton* buttonWithText(QWidget* parent, const QString& text);

// The visible button named `name` ("Edit" or "Delete") on row `row` of
// `priceListTable`, or nullptr.
QPushButton* rowButton(int row, const QString& name);

// Types `text` into an entry as a user would, replacing what it held.
void retype(QLineEdit* entry, const QString& text);

}  // namespace pricelist::testing
