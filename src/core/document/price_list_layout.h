#pragma once

#include <string>
#include <vector>

#include "models/business_details.h"
#include "models/items.h"

namespace pricelist {

namespace pdf {
class Document;
}

// The vendor line of every page's footer:
// "Powered by ZuduvAdozur | <host of the vendor's web address> | <vendor phone>".
const std::string& footerText();

// Draws the footer of the page that `document` is completing: the note, a
// rule, the vendor line and "Page N of {nb}". Installed as the document's
// footer by composePriceList; the writer calls it once per page.
void priceListFooter(pdf::Document& document);

// Composes the whole price list on a new `document`: the logo and business
// block, the title, the generation time (local time), the header row and one
// framed row per entry of `rows`. Errors stay in the document until it is
// written. The document must stay where it is until written, as its footer
// refers to it.
void composePriceList(pdf::Document& document, const BusinessDetails& details, const std::vector<Item>& rows);

}  // namespace pricelist
