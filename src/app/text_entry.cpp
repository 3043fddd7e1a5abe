/*
 * Makes uncapped entries and turns their text back into bytes for storing.
 */
#include "text_entry.h"

#include <QLineEdit>

#include <limits>

namespace pricelist::ui {

QLineEdit* makeTextEntry(QWidget* parent)
{
    auto* entry = new QLineEdit(parent);
    entry->setMaxLength(std::numeric_limits<int>::max());
    return entry;
}

std::string storedText(const QString& shown, const std::string& stored)
{
    // Converting back would turn a stored byte FF, shown as U+FFFD, into EF BF BD.
    if (shown == QString::fromStdString(stored)) {
        return stored;
    }
    return shown.toStdString();
}

}  // namespace pricelist::ui
