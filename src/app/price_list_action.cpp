#include "price_list_action.h"

#include <QString>

#include "dialogs.h"
#include "document/price_list.h"
#include "items/price_list_table.h"
#include "store/store.h"
#include "unread_data.h"

namespace pricelist::ui {

void generatePriceList(QWidget* w)
{
    // Read afresh on every tap: what was typed but not saved stays out. A
    // price list without the business's own block would look like success:
    // a failed read (a file another program locks) writes nothing.
    const Result<BusinessDetails> details = readBusinessDetails();
    if (!details) {
        showError(w, QString::fromStdString(details.message()));
        return;
    }
    // Another program may have changed the items since they were last
    // read; a list that cannot be read now is not printed at all, rather
    // than in part or as it was.
    const Result<ItemsReload> read = reloadItems();
    if (!read) {
        showError(w, unreadDataMessage(read.message()));
        return;
    }
    if (*read == ItemsReload::Changed) {
        refreshPriceListTable();
    }
    if (const Status written = writePriceList(*details, items, priceListFileName); !written) {
        showError(w, QString::fromStdString(written.message()));
        return;
    }
    showInformation(w, QStringLiteral("Success"),
                    QStringLiteral("Price List generated: ") + QString::fromLatin1(priceListFileName));
}

}  // namespace pricelist::ui
