#pragma once

class QWidget;

namespace pricelist::ui {

// The file that "Generate Price List" writes, in the working directory.
inline constexpr char priceListFileName[] = "Pricelist.pdf";

// The "Generate Price List" action: reads the stored business details and
// brings `items` up to what the file holds, writes the price list of both to
// "Pricelist.pdf" and tells the outcome in a dialog over `w`. Nothing is
// written when either cannot be read.
void generatePriceList(QWidget* w);

}  // namespace pricelist::ui
