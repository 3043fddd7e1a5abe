#pragma once

#include <QString>

#include <string>

class QLineEdit;
class QWidget;

namespace pricelist::ui {

// A plain single-line entry without the toolkit's default limit of 32,767
// characters: a name or an address is kept whole, however long.
QLineEdit* makeTextEntry(QWidget* parent = nullptr);

// The bytes to store for a text that an entry shows. While the text is still
// the one that `stored` was shown as, the stored bytes themselves, so that
// what the user did not change is saved exactly as it was, even bytes that
// are no UTF-8 (which the entry can only show as U+FFFD); otherwise the
// text in UTF-8.
std::string storedText(const QString& shown, const std::string& stored);

}  // namespace pricelist::ui
