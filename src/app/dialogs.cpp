#include "dialogs.h"

#include <QMessageBox>

namespace pricelist::ui {
namespace {

DialogPresenter* installedPresenter = nullptr;

QString withCapitalFirstLetter(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

}  // namespace

void showError(QWidget* parent, const QString& error)
{
    const QString text = withCapitalFirstLetter(error);
    if (installedPresenter) {
        installedPresenter->showError(parent, text);
        return;
    }
    QMessageBox::critical(parent, QMessageBox::tr("Error"), text, QMessageBox::Ok);
}

void showInformation(QWidget* parent, const QString& title, const QString& message)
{
    if (installedPresenter) {
        installedPresenter->showInformation(parent, title, message);
        return;
    }
    QMessageBox::information(parent, title, message, QMessageBox::Ok);
}

void setDialogPresenter(DialogPresenter* presenter)
{
    installedPresenter = presenter;
}

}  // namespace pricelist::ui
