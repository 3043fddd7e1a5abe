#pragma once

#include <QString>

namespace pricelist::ui {

// The text SQLite keeps for `price` in the items table's TEXT column, which
// is what the table shows once the price is stored: "200.0" for 200,
// "19.99" for 19.99. SQLite renders the double itself here, as it does when
// it converts it on storing, so the two cannot disagree.
QString storedPriceText(double price);

}  // namespace pricelist::ui
