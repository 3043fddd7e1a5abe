#pragma once

#include <QString>

#include <optional>

namespace pricelist::ui {

// The price typed into an item dialog as the number to store: the text,
// with spaces around it ignored, read by parseFloat. Nothing when that text
// is not a finite number, since parseFloat would silently make it 0.
std::optional<double> parsePrice(const QString& text);

}  // namespace pricelist::ui
