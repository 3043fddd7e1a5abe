/*
 * Stacks fixed vendor labels above a hyperlink inside a scroll area. The address is parsed
 * beforehand by parseVendorUrl(), so malformed text reaches the link as an empty QUrl, for which
 * it opens nothing.
 */
#include "contact_tab.h"

#include <QLabel>
#include <QVBoxLayout>

#include "hyperlink.h"
#include "vendor_contact.h"
#include "vertical_scroll_area.h"

namespace pricelist::ui {
namespace {

QString fromView(std::string_view text)
{
    // A string_view need not end in a null byte, so its length goes along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Leading alignment, one line: the longest line sets the tab's minimum width.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}

QLabel* boldLabel(const QString& text)
{
    QLabel* label = plainLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

QUrl parseVendorUrl(const QString& text)
{
    // Strict mode rejects malformed text, where the default tolerant mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QWidget* buildContactTab(const QUrl& link)
{
    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->addWidget(boldLabel(QStringLiteral("Contact & Enquiries")));
    box->addWidget(plainLabel(
        QStringLiteral("For enquiries regarding this price list generator or other custom applications:")));
    box->addWidget(plainLabel(fromView(vendor::vendorName)));
    box->addWidget(plainLabel(QStringLiteral("Email: ") + fromView(vendor::vendorEmail)));
    box->addWidget(plainLabel(QStringLiteral("Phone: ") + fromView(vendor::vendorPhone)));
    // Left alignment keeps the link at its own width, so the empty space beside the text is not
    // clickable.
    box->addWidget(new Hyperlink(QStringLiteral("Doded Dadedi"), link), 0, Qt::AlignLeft);
    // The stretch takes the spare height and keeps the lines together at the top.
    box->addStretch();

    auto* contactTab = new VerticalScrollArea(content);
    contactTab->setObjectName(QStringLiteral("contactTab"));
    return contactTab;
}

}  // namespace pricelist::ui
