#pragma once

class QWidget;

namespace pricelist::ui {

// The file that "Generate Price List" writes, in the working directory.
inline constexpr char priceListFileName[] = "Pricelist.pdf";

// The "Generate Price List" action: writes the price list of the stored
// business details and `items` to "Pricelist.pdf" and tells the outcome in a
// dialog over `w`.
void generatePriceList(QWidget* w);

}  // namespace pricelist::ui
