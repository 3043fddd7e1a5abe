#include "dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace pricelist::ui {
namespace {

DialogPresenter* installedPresenter = nullptr;

QString withCapitalFirstLetter(QString text)
{
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

// Messages carry file names, item names and SQLite's words: they are shown as
// typed, never read as markup.
void showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void showError(QWidget* parent, const QString& error)
{
    const QString text = withCapitalFirstLetter(error);
    if (installedPresenter) {
        installedPresenter->showError(parent, text);
        return;
    }
    // The title follows the user's language; the button's "OK" comes from the
    // toolkit's own translations.
    showMessageBox(parent, QMessageBox::Critical, QCoreApplication::translate("Dialogs", "Error"), text);
}

void showInformation(QWidget* parent, const QString& title, const QString& message)
{
    if (installedPresenter) {
        installedPresenter->showInformation(parent, title, message);
        return;
    }
    showMessageBox(parent, QMessageBox::Information, title, message);
}

void setDialogPresenter(DialogPresenter* presenter)
{
    installedPresenter = presenter;
}

}  // namespace pricelist::ui
