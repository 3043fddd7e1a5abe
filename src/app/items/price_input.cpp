#include "items/price_input.h"

#include <cmath>
#include <string>

#include "numbers/parse_float.h"

namespace pricelist::ui {

std::optional<double> parsePrice(const QString& text)
{
    const std::optional<double> value = parseNumber(text.trimmed().toStdString());
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pricelist::ui
