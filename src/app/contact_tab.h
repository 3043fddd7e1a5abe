#pragma once

#include <QUrl>

class QWidget;

namespace pricelist::ui {

// The vendor's web address for the Contact tab's hyperlink; an address that
// does not parse gives an empty one.
QUrl parseVendorUrl(const QString& text);

// The Contact tab, `contactTab`: a heading, the enquiry line, the vendor's
// name, e-mail and phone, and the hyperlink "Doded Dadedi" to `link`, stacked
// in a vertically scrolling area.
QWidget* buildContactTab(const QUrl& link);

}  // namespace pricelist::ui
