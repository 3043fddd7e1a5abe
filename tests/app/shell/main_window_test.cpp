// The main window's structure, the Contact tab and its hyperlink, and the
// application's metadata and icon.
#include <QApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "app_metadata.h"
#include "contact_tab.h"
#include "details_tab.h"
#include "hyperlink.h"
#include "items/price_list_table.h"
#include "main_window.h"
#include "scratch_store.h"
#include "url_recorder.h"
#include "vendor_contact.h"

using namespace pricelist;

namespace {

// Builds the real main window and checks its three tabs, the link on the Contact tab and the
// application's name, version and icon. Each test gets a fresh ScratchStore from init, makes its
// window as a local variable and reads the widgets through the window's accessors or its layouts.
// Helpers turn the widget tree into lists ordered by screen position or by Tab, so the Details
// checks do not depend on how the layouts are nested. Link tests register a UrlRecorder as the
// desktop's URL handler, so an opened address lands in a list instead of a browser.
QString fromView(std::string_view text)
{
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The visible labels in `area` but those in `skipped`, from the top down and
// left to right, as a reader meets them on the screen.
QList<QLabel*> labelsInReadingOrder(QWidget* area, const QList<QWidget*>& skipped)
{
    QList<QLabel*> labels;
    // The search goes through all levels below the area. Since isVisible is false until the window
    // is shown, a caller must show it first or gets an empty list.
    for (QLabel* label : area->findChildren<QLabel*>()) {
        if (label->isVisible() && !skipped.contains(label)) {
            labels << label;
        }
    }
    // A widget's own position is relative to its direct parent, so labels in different containers
    // compare correctly only after mapping to the common area.
    auto topLeft = [area](QLabel* label) { return label->mapTo(area, QPoint(0, 0)); };
    std::sort(labels.begin(), labels.end(), [&](QLabel* a, QLabel* b) {
        const QPoint pa = topLeft(a), pb = topLeft(b);
        // Height decides first and the left edge only breaks ties: a label at (200, 10) comes
        // before one at (10, 40).
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return labels;
}

// The first `count` widgets that Tab reaches from `start`, `start` first.
QList<QWidget*> tabStops(QWidget* start, qsizetype count)
{
    QList<QWidget*> stops{start};
    // The focus chain is a ring through the window's widgets, so coming back to the start ends the
    // walk. The list is then shorter than the count asked for.
    for (QWidget* next = start->nextInFocusChain(); next != start && stops.size() < count;
         next = next->nextInFocusChain()) {
        // The chain also holds widgets that Tab skips, hence the filter. Testing the bit accepts
        // combined policies such as Qt::StrongFocus, which include TabFocus.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
            stops << next;
        }
    }
    return stops;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. The windows are locals of the tests, so
    // they are gone before cleanup releases the store.
    void init() { m_store = std::make_unique<testing::ScratchStore>(); }
    void cleanup() { m_store.reset(); }

    void windowTitleSizeAndTabs();
    void detailsTabLayout();
    void itemsTabLayout();
    void contactTabContent();
    void hyperlinkOpensAddress_data();
    void hyperlinkOpensAddress();
    void hyperlinkWithoutAddressDoesNothing();
    void vendorUrlParsing_data();
    void vendorUrlParsing();
    void metadataAndIcon();

private:
    std::unique_ptr<testing::ScratchStore> m_store;
};

void MainWindowTest::windowTitleSizeAndTabs()
{
    ui::MainWindow w(ui::parseVendorUrl(fromView(vendor::vendorUrl)));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Price List - Doded Dadedi"));
#ifdef _WIN32
    // Applies to the next comparison only, the size check. With Continue the remaining checks
    // still run, and an unexpected match would itself be reported as a failure.
    QEXPECT_FAIL("",
                 "under Wine the tabs' minimum width exceeds 900 (986 here): Wine's default font and the "
                 "Windows style make the content wider; the window then opens wider than asked",
                 Continue);
#endif
    QCOMPARE(w.size(), QSize(900, 600));
    QCOMPARE(w.centralWidget(), w.tabs());

    QTabWidget* tabs = w.tabs();
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Details"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Items"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Contact"));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabPosition(), QTabWidget::North);
    // The object names tie each position to its page, which the tab titles alone would not prove.
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("businessForm"));
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("priceListTab"));
    QCOMPARE(tabs->widget(2)->objectName(), QStringLiteral("contactTab"));
}

void MainWindowTest::detailsTabLayout()
{
    // An empty address will do, as this test never looks at the link.
    ui::MainWindow w(QUrl{});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ui::DetailsTab* form = w.detailsTab();
    // The form sits in the tab directly, whereas the pages of the other two tabs are scroll areas.
    QVERIFY(!qobject_cast<QScrollArea*>(w.tabs()->widget(0)));

    // What a reader meets from the top down, whatever layouts hold it.
    const QList<QLabel*> labels = labelsInReadingOrder(form, {form->bLogo()});
    QStringList texts;
    for (QLabel* label : labels) {
        texts << label->text();
    }
    // The indexes used below rely on this exact list: the heading at 0, then the five field names.
    QCOMPARE(texts, QStringList({"Business/Company Details", "Company Name", "Address", "Phone", "Postal",
                                 "Logo Path"}));
    QVERIFY(!labels[0]->font().bold());
    QVERIFY(!labels[0]->buddy());

    // Each label names its entry: a click on it or its mnemonic goes there,
    // and a screen reader reads it for the entry.
    const QList<QWidget*> named{form->bName(), form->bAddr(), form->bPhone(), form->bPostal(), form->bLogo()};
    for (int i = 0; i < named.size(); ++i) {
        // The offset skips the heading: labels[1], "Company Name", belongs to named[0], and
        // labels[5], "Logo Path", to the logo label.
        QCOMPARE(labels[i + 1]->buddy(), named[i]);
    }

    QCOMPARE(form->selectLogoBtn()->text(), QStringLiteral("Upload Logo"));
    QCOMPARE(form->saveBusinessBtn()->text(), QStringLiteral("Save Business Details"));
    // Tab walks the entries from the top, then the two buttons.
    const QList<QWidget*> tabOrder{form->bName(),   form->bAddr(),         form->bPhone(),
                                   form->bPostal(), form->selectLogoBtn(), form->saveBusinessBtn()};
    // bLogo is absent from the expected order, so Tab must pass over it on the way from the postal
    // entry to the logo button.
    QCOMPARE(tabStops(form->bName(), tabOrder.size()), tabOrder);

    for (QLineEdit* entry : {form->bName(), form->bAddr(), form->bPhone(), form->bPostal()}) {
        QVERIFY(entry->placeholderText().isEmpty());
        // No length limit: a long name or address is kept whole.
        QCOMPARE(entry->maxLength(), std::numeric_limits<int>::max());
        QVERIFY(!entry->validator());
    }
    QVERIFY(!form->bLogo()->wordWrap());
    // Plain text keeps a path that happens to look like markup readable as typed.
    QCOMPARE(form->bLogo()->textFormat(), Qt::PlainText);
}

void MainWindowTest::itemsTabLayout()
{
    ui::MainWindow w(QUrl{});
    w.show();
    // The Items page has to be the current one, because the positions and widths compared below
    // are settled only when it is laid out.
    w.tabs()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    auto* priceListTab = qobject_cast<QScrollArea*>(w.tabs()->widget(1));
    QVERIFY(priceListTab);
    QCOMPARE(priceListTab->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QPushButton* add = w.addItemBtn();
    QPushButton* generate = w.generateBtn();
    QCOMPARE(add->text(), QStringLiteral("Add Item"));
    QCOMPARE(generate->text(), QStringLiteral("Generate Price List"));
    QVERIFY(add->icon().isNull() && generate->icon().isNull());
    QVERIFY(!add->isDefault() && !generate->isDefault());

    // One row of two equal halves: "Add Item" on the left.
    QCOMPARE(add->y(), generate->y());
    QVERIFY(add->x() < generate->x());
    // An odd number of pixels cannot be halved evenly, so a difference of one is allowed.
    QVERIFY(qAbs(add->width() - generate->width()) <= 1);
    const QWidget* content = priceListTab->widget();
    const int rowWidth = generate->geometry().right() - add->geometry().left();
    // Leaves room for margins: with content 880 wide, the two buttons together must span more than
    // 792.
    QVERIFY(rowWidth > content->width() * 9 / 10);

    QScrollArea* itemsContainer = w.itemsContainer();
    QCOMPARE(itemsContainer->objectName(), QStringLiteral("itemsContainer"));
    QCOMPARE(itemsContainer->minimumSize(), QSize(600, 600));
    QCOMPARE(itemsContainer->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Without this check, two null pointers would pass the comparison that follows.
    QVERIFY(ui::priceListTable);
    QCOMPARE(itemsContainer->widget(), ui::priceListTable);
    QVERIFY(itemsContainer->y() > add->geometry().bottom());

    // The table's area alone is 600 high, so the whole tab scrolls.
    QVERIFY(priceListTab->verticalScrollBar()->maximum() > 0);
}

void MainWindowTest::contactTabContent()
{
    const QUrl link = ui::parseVendorUrl(fromView(vendor::vendorUrl));
    ui::MainWindow w(link);
    // The window is never shown here; the texts, fonts and size hints checked below can be read
    // without that.
    auto* contactTab = qobject_cast<QScrollArea*>(w.tabs()->widget(2));
    QVERIFY(contactTab);
    QCOMPARE(contactTab->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QLayout* box = contactTab->widget()->layout();
    const QStringList expected{
        "Contact & Enquiries",
        "For enquiries regarding this price list generator or other custom applications:",
        fromView(vendor::vendorName),
        "Email: " + fromView(vendor::vendorEmail),
        "Phone: " + fromView(vendor::vendorPhone),
        "Doded Dadedi",
    };
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        // Layout items without a label, such as spacing, are passed over. The link passes the cast
        // too and supplies the last expected text.
        if (auto* label = qobject_cast<QLabel*>(box->itemAt(i)->widget())) {
            texts << label->text();
            QVERIFY(!label->wordWrap());
            QVERIFY(label->alignment() & Qt::AlignLeft);
            QCOMPARE(label->font().bold(), i == 0);
        }
    }
    QCOMPARE(texts, expected);

    auto* hyperlink = qobject_cast<ui::Hyperlink*>(box->itemAt(5)->widget());
    QVERIFY(hyperlink);
    QCOMPARE(hyperlink->url(), link);
    QCOMPARE(hyperlink->url(), QUrl(fromView(vendor::vendorUrl)));

    // The long enquiry line is never cut: it sets the tab's minimum width.
    auto* enquiry = qobject_cast<QLabel*>(box->itemAt(1)->widget());
    // At least as wide, not equal, since the tab may add margins around the line.
    QVERIFY(contactTab->minimumSizeHint().width() >= enquiry->minimumSizeHint().width());
}

void MainWindowTest::hyperlinkOpensAddress_data()
{
    QTest::addColumn<bool>("bySpace");
    QTest::newRow("click") << false;
    QTest::newRow("space") << true;
}

void MainWindowTest::hyperlinkOpensAddress()
{
    QFETCH(bool, bySpace);
    testing::UrlRecorder browser;
    // From here on, QDesktopServices passes https addresses to the recorder's "open" slot.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    const QUrl link("https://www.zuduvadozur.example/contact");
    QWidget window;
    auto* hyperlink = new ui::Hyperlink("Doded Dadedi", link, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    if (bySpace) {
        hyperlink->setFocus();
        QTest::keyClick(hyperlink, Qt::Key_Space);
    } else {
        QTest::mouseClick(hyperlink, Qt::LeftButton);
    }
    // Done before the comparison, because a failing QCOMPARE returns at once and would leave the
    // handler registered for a recorder that no longer exists.
    QDesktopServices::unsetUrlHandler("https");
    // Comparing the whole list also catches an address that was opened twice.
    QCOMPARE(browser.opened, QList<QUrl>{link});
}

void MainWindowTest::hyperlinkWithoutAddressDoesNothing()
{
    testing::UrlRecorder browser;
    // Three schemes are caught, so a wrongly opened web or file address would show up in the
    // recorder.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    QDesktopServices::setUrlHandler("http", &browser, "open");
    QDesktopServices::setUrlHandler("file", &browser, "open");
    QWidget window;
    // The bracket is never closed, so the parser returns an empty QUrl and the link has nowhere to
    // go.
    auto* hyperlink = new ui::Hyperlink("Doded Dadedi", ui::parseVendorUrl("https://[::1"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(hyperlink->text(), QStringLiteral("Doded Dadedi"));
    QTest::mouseClick(hyperlink, Qt::LeftButton);
    hyperlink->setFocus();
    QTest::keyClick(hyperlink, Qt::Key_Space);
    for (const char* scheme : {"https", "http", "file"}) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
    QVERIFY(browser.opened.isEmpty());
}

void MainWindowTest::vendorUrlParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("parsed");
    QTest::newRow("web site") << "https://www.zuduvadozur.example/contact"
                              << QUrl("https://www.zuduvadozur.example/contact");
    // Text that is no valid address yields an empty QUrl, the same result as for empty text.
    QTest::newRow("unclosed bracket") << "https://[::1" << QUrl();
    QTest::newRow("space in host") << "https://bad host.example/" << QUrl();
    QTest::newRow("empty") << "" << QUrl();
}

void MainWindowTest::vendorUrlParsing()
{
    QFETCH(QString, text);
    QFETCH(QUrl, parsed);
    QCOMPARE(ui::parseVendorUrl(text), parsed);
}

void MainWindowTest::metadataAndIcon()
{
    const AppMetadata& metadata = appMetadata();
    QCOMPARE(metadata.buildNumber, 5);
    QVERIFY(!metadata.release);
    QVERIFY(metadata.custom.isEmpty());

    // Has to run before the application properties are read, since it is what sets them.
    registerAppMetadata();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("vorir-ivode-vadu"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.0.1"));
    QCOMPARE(QCoreApplication::organizationDomain(), QStringLiteral("com.doded.Pricelist"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.doded.Pricelist"));

    const QImage icon(QStringLiteral(":/template_icon.png"));
    QCOMPARE(metadata.icon, QStringLiteral(":/template_icon.png"));
    QCOMPARE(icon.size(), QSize(512, 512));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);        // transparent ground
    QCOMPARE(qAlpha(icon.pixel(256, 256)), 255);  // the sheet

    // Applied before the window is made; a window without an icon of its own reports the
    // application's.
    applyAppIcon();
    ui::MainWindow w(QUrl{});
    QVERIFY(!w.windowIcon().isNull());
    // Both sides are brought to one pixel format, because QImage counts images of different
    // formats as unequal. Asking for the full 512 pixels avoids scaling.
    QCOMPARE(w.windowIcon().pixmap(512, 512).toImage().convertToFormat(QImage::Format_ARGB32),
             icon.convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
