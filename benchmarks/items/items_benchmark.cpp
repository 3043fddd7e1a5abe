// Run from any directory: the benchmark works in a temporary directory of its
// own. It needs no display; Qt's offscreen platform is used unless another is set.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

#include "items/import_preview.h"
#include "items/price_list_table.h"
#include "store/store.h"

using namespace pricelist;

namespace {

constexpr int storedItems = 100'000;

// One "./pricelist.db" with 100,000 items for all benchmarks, loaded into
// `items`, and the items table showing them in a window of ordinary size.
class Shop {
public:
    Shop()
    {
        if (!m_directory.isValid() || !QDir::setCurrent(m_directory.path())) {
            std::abort();
        }
        db = *Database::open("sqlite3", "./pricelist.db");
        initDB();
        const Status stored = db.inTransaction([] {
            for (int i = 1; i <= storedItems; ++i) {
                if (Status s = addItem("Item number " + std::to_string(i), i * 1.25); !s) {
                    return s;
                }
            }
            return Status::success();
        });
        if (!stored) {
            std::abort();
        }
        loadItemsFromDB();
        m_window = std::make_unique<QWidget>();
        ui::priceListTable = ui::buildPriceListTable();
        ui::priceListTable->setParent(m_window.get());
        ui::priceListTable->resize(640, 600);
        m_window->resize(640, 600);
        m_window->show();
        QApplication::processEvents();
    }

    ~Shop()
    {
        m_window.reset();
        ui::priceListTable = nullptr;
        db = Database();  // closes the connection before its file goes
    }

private:
    QTemporaryDir m_directory;
    std::unique_ptr<QWidget> m_window;
};

// Made on first use, so that listing the benchmarks costs nothing; gone
// before the application object is.
std::unique_ptr<Shop> theShop;

Shop& shop()
{
    if (!theShop) {
        theShop = std::make_unique<Shop>();
    }
    return *theShop;
}

// The full read, as at start-up: a new connection's first load of the list.
void BM_loadItemsFromDB(benchmark::State& state)
{
    shop();
    for (auto _ : state) {
        db = *Database::open("sqlite3", "./pricelist.db");
        loadItemsFromDB();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_loadItemsFromDB)->Unit(benchmark::kMillisecond);

// What the Add Item submit does after its checks: insert, reload, refresh,
// and the table drawing itself again.
void BM_addItemRound(benchmark::State& state)
{
    shop();
    for (auto _ : state) {
        if (!addItem("Sugar 1kg", 200.0)) {
            state.SkipWithError("insert failed");
        }
        ui::itemsChanged();
        QApplication::processEvents();
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_addItemRound)->Unit(benchmark::kMillisecond);

// What the Edit Item submit does after its checks: update, reload, refresh.
void BM_editItemRound(benchmark::State& state)
{
    shop();
    std::size_t next = 0;
    for (auto _ : state) {
        const Item& entry = items[next++ % items.size()];
        if (!changeItem(entry.ID, entry.Item + " (changed)", 300.0)) {
            state.SkipWithError("update failed");
        }
        ui::itemsChanged();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_editItemRound)->Unit(benchmark::kMillisecond);

// What a row's delete button does: delete, reload, refresh.
void BM_deleteItemRound(benchmark::State& state)
{
    shop();
    for (auto _ : state) {
        if (!removeItem(items[items.size() / 2].ID)) {
            state.SkipWithError("delete failed");
        }
        ui::itemsChanged();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_deleteItemRound)->Unit(benchmark::kMillisecond);

// Refreshing the table alone, as after each change of `items`.
void BM_refreshTable(benchmark::State& state)
{
    shop();
    loadItemsFromDB();
    for (auto _ : state) {
        ui::refreshPriceListTable();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_refreshTable)->Unit(benchmark::kMillisecond);

// One page down, the rows newly in view placed and drawn; from the top to the
// bottom of the list and back again.
void BM_scrollOnePage(benchmark::State& state)
{
    shop();
    QScrollBar* scrollBar = ui::priceListTable->verticalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        if (scrollBar->value() == scrollBar->maximum()) {
            direction = -1;
        } else if (scrollBar->value() == 0) {
            direction = 1;
        }
        scrollBar->triggerAction(direction > 0 ? QAbstractSlider::SliderPageStepAdd
                                               : QAbstractSlider::SliderPageStepSub);
        ui::priceListTable->viewport()->repaint();
    }
}
BENCHMARK(BM_scrollOnePage)->Unit(benchmark::kMicrosecond);

// A jump from one end of the list to the other, as dragging the scroll bar does.
void BM_scrollEndToEnd(benchmark::State& state)
{
    shop();
    QScrollBar* scrollBar = ui::priceListTable->verticalScrollBar();
    for (auto _ : state) {
        scrollBar->setValue(scrollBar->value() == 0 ? scrollBar->maximum() : 0);
        ui::priceListTable->viewport()->repaint();
    }
}
BENCHMARK(BM_scrollEndToEnd)->Unit(benchmark::kMicrosecond);

// One keystroke in the find bar: the table narrowed to the names holding the
// text typed so far and drawn again. The names are folded once, at the first
// keystroke after a reload (BM_findFirstKeystroke), and only compared here.
void BM_findKeystroke(benchmark::State& state)
{
    shop();
    const QString typed = QStringLiteral("number 4242");
    qsizetype length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        ui::priceListTable->setFindText(typed.left(length));
        ui::priceListTable->viewport()->repaint();
    }
    state.counters["items"] = static_cast<double>(items.size());
    ui::priceListTable->setFindText(QString());
}
BENCHMARK(BM_findKeystroke)->Unit(benchmark::kMillisecond);

// The first keystroke after the list changed: every name folded, then compared.
void BM_findFirstKeystroke(benchmark::State& state)
{
    shop();
    for (auto _ : state) {
        state.PauseTiming();
        ui::priceListTable->setFindText(QString());
        ui::refreshPriceListTable();
        state.ResumeTiming();
        ui::priceListTable->setFindText(QStringLiteral("n"));
        ui::priceListTable->viewport()->repaint();
    }
    ui::priceListTable->setFindText(QString());
}
BENCHMARK(BM_findFirstKeystroke)->Unit(benchmark::kMillisecond);

// A spreadsheet's CSV of 100,000 rows read and shown in the Import Items
// preview, up to the dialog drawn once; "Cancel" then stores nothing.
void BM_openImportPreview(benchmark::State& state)
{
    shop();
    std::string csv = "Item,Price\r\n";
    for (int i = 1; i <= storedItems; ++i) {
        csv += "Imported item " + std::to_string(i) + "," + std::to_string(i) + ".50\r\n";
    }
    QWidget* w = ui::priceListTable->window();
    for (auto _ : state) {
        ui::previewImport(w, csv);
        auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!preview) {
            state.SkipWithError("no preview");
            break;
        }
        preview->repaint();
        state.PauseTiming();
        preview->reject();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = storedItems;
}
BENCHMARK(BM_openImportPreview)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theShop.reset();
    return 0;
}
