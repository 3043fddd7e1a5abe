#pragma once

#include <string>
#include <vector>

#include "models/business_details.h"
#include "models/items.h"
#include "status.h"

namespace pricelist {

// Composes the A4 price list of `details` and `rows` (business block and
// logo, title, generation time, framed item table, footer on every page) and
// writes it to `path`. The file is replaced only when the whole document was
// written; on any failure the previous file stays as it was.
Status writePriceList(const BusinessDetails& details, const std::vector<Item>& rows, const std::string& path);

}  // namespace pricelist
