#pragma once

#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// Finds widgets as a user would, by what they show.
namespace pricelist::testing {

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
