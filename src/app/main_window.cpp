/*
 * Builds the window with its three tabs and passes button clicks and dropped files on to the item
 * code. The constructor does the whole build in a fixed order: buildItemsTab wraps the global
 * priceListTable, which has to be set by then, and keeps the page and the ItemsActions that
 * dropEvent needs later. The destructor clears the global again if the table sits in this window.
 */
#include "main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "contact_tab.h"
#include "details_tab.h"
#include "items/item_dialogs.h"
#include "items/item_files.h"
#include "items/items_actions.h"
#include "items/price_list_table.h"
#include "price_list_action.h"
#include "screen_fit.h"
#include "vertical_scroll_area.h"

namespace pricelist::ui {

MainWindow::MainWindow(const QUrl& link, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Price List - Doded Dadedi"));
    resize(900, 600);
    fitToScreen();

    // The Details tab is filled before the items table exists, and nothing is
    // shown until every tab holds the stored data.
    m_details = new DetailsTab(this);
    m_details->load();
    priceListTable = buildPriceListTable();
    QWidget* priceListTab = buildItemsTab();
    QWidget* contactTab = buildContactTab(link);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(m_details, QStringLiteral("Details"));
    m_tabs->addTab(priceListTab, QStringLiteral("Items"));
    m_tabs->addTab(contactTab, QStringLiteral("Contact"));
    m_tabs->setCurrentIndex(0);
    setCentralWidget(m_tabs);
    // Qt offers a drag to the nearest enclosing widget that accepts drops, so drags over children
    // that take none arrive here.
    setAcceptDrops(true);
}

// This body runs before the base class deletes the child widgets, so isAncestorOf can still find
// the table; a table outside this window is left alone.
MainWindow::~MainWindow()
{
    // The table dies with this window; nobody may reach it afterwards.
    if (priceListTable && isAncestorOf(priceListTable)) {
        priceListTable = nullptr;
    }
}

void MainWindow::fitToScreen()
{
    if (!isWindow()) {
        return;
    }
    const QRect available = screen()->availableGeometry();
    // Asking without a frame first ends the work early when 900 by 600 fits, say in 1920 by 1040,
    // and the native window is not created ahead of time.
    if (!fittedWindowGeometry(size(), available, QMargins())) {
        return;
    }
    // The frame's thickness is known once the native window exists.
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (const std::optional<QRect> fitted = fittedWindowGeometry(size(), available, frame)) {
        setGeometry(*fitted);
    }
}

QWidget* MainWindow::buildItemsTab()
{
    m_addItem = new QPushButton(QStringLiteral("Add Item"));
    m_addItem->setObjectName(QStringLiteral("addItemBtn"));
    m_generate = new QPushButton(QStringLiteral("Generate Price List"));
    m_generate->setObjectName(QStringLiteral("generateBtn"));
    connect(m_addItem, &QPushButton::clicked, this, [this] { showAddItemDialog(this); });
    connect(m_generate, &QPushButton::clicked, this, [this] { generatePriceList(this); });

    auto* buttons = new QGridLayout;
    buttons->addWidget(m_addItem, 0, 0);
    buttons->addWidget(m_generate, 0, 1);
    buttons->setColumnStretch(0, 1);
    buttons->setColumnStretch(1, 1);

    m_itemsContainer = new VerticalScrollArea(priceListTable);
    m_itemsContainer->setObjectName(QStringLiteral("itemsContainer"));
    // 600 across is the sum of the table's column widths, 300 + 150 + 150.
    m_itemsContainer->setMinimumSize(600, 600);

    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->addLayout(buttons);
    box->addWidget(m_itemsContainer);
    box->addStretch();

    auto* priceListTab = new VerticalScrollArea(content);
    priceListTab->setObjectName(QStringLiteral("priceListTab"));
    m_itemsActions = new ItemsActions(this, priceListTab, box, m_itemsContainer);
    m_itemsPage = priceListTab;
    return priceListTab;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that is not accepted here gets no dropEvent, so other files show the refusing cursor.
    if (!droppedItemFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedItemFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    m_tabs->setCurrentWidget(m_itemsPage);
    m_itemsActions->importFile(path);
}

}  // namespace pricelist::ui
