#pragma once

#include <QString>

class QWidget;

namespace pricelist::ui {

// The one seam through which every action tells the user an outcome. Models
// and core code never open a dialog; tests install a presenter that records
// what it was asked to show instead of opening message boxes.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    virtual void showError(QWidget* parent, const QString& error) = 0;
    virtual void showInformation(QWidget* parent, const QString& title, const QString& message) = 0;
};

// The error dialog over `parent`: title "Error", the error's text with its
// first letter upper-cased, one "OK" button.
void showError(QWidget* parent, const QString& error);

// The information dialog over `parent` with the given title and message and
// one "OK" button.
void showInformation(QWidget* parent, const QString& title, const QString& message);

// Replaces the message boxes with `presenter` (nullptr restores them).
void setDialogPresenter(DialogPresenter* presenter);

}  // namespace pricelist::ui
