#include "items/stored_price.h"

#include <sqlite3.h>

#include <memory>

namespace pricelist::ui {

QString storedPriceText(double price)
{
    // SQLite's own rendering of a REAL as TEXT: 15 significant digits, and
    // ".0" after a whole number.
    const std::unique_ptr<char, decltype(&sqlite3_free)> text(sqlite3_mprintf("%!.15g", price),
                                                              &sqlite3_free);
    return text ? QString::fromUtf8(text.get()) : QString();
}

}  // namespace pricelist::ui
