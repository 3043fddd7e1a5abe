#pragma once

#include <optional>
#include <string_view>

namespace pricelist {

// The one reading of a typed price, shared by the item dialogs and the
// importer: the text (UTF-8), with white space around it ignored, read by
// parseNumber. Nothing when that is not a finite number, since a text stored
// as 0 would print as a free item.
std::optional<double> readPrice(std::string_view text);

}  // namespace pricelist
