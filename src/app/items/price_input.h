#pragma once

#include <QString>

#include <optional>

namespace pricelist::ui {

// The price typed into an item dialog as the number to store, read as the
// importer reads it (readPrice): nothing when it is not a finite number.
std::optional<double> parsePrice(const QString& text);

}  // namespace pricelist::ui
