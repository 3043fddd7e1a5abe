/*
 * Converts typed text to UTF-8 and leaves the parsing to readPrice().
 */
#include "items/price_input.h"

#include "numbers/price_text.h"

namespace pricelist::ui {

std::optional<double> parsePrice(const QString& text)
{
    return readPrice(text.toStdString());
}

}  // namespace pricelist::ui
