// Importing 100,000 items: reading the spreadsheet's file (encoding,
// separator, columns, every price), and the whole import as the window runs
// it, read and then stored in one transaction with the list reloaded; also
// writing the exported CSV and working out a price change for every item.
// Run from any directory: the store benchmarks work in a temporary directory
// of their own, with a new database for each run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/bulk_changes.h"
#include "store/store.h"
#include "transfer/item_table_reader.h"
#include "transfer/item_table_writer.h"
#include "transfer/price_change.h"

namespace {

using namespace pricelist;
namespace fs = std::filesystem;

constexpr int lineCount = 100'000;

// A shop's list as Excel saves it for a German user: a header, names in a
// few scripts, some quoted, semicolons and decimal commas, CRLF.
std::string spreadsheetFile()
{
    const char* words[] = {"Bread", "Caf\xC3\xA9 cr\xC3\xA8me", "\xD0\xA5\xD0\xBB\xD0\xB5\xD0\xB1",
                           "\xE7\xBB\xBF\xE8\x8C\xB6", "\"Tea; green\""};
    std::string file = "\xEF\xBB\xBFItem;Price;Code\r\n";
    for (int i = 1; i <= lineCount; ++i) {
        file += words[i % 5];
        file += ' ' + std::to_string(i) + ';' + std::to_string(i % 10'000) + ',' + std::to_string(i % 100) +
                ";A" + std::to_string(i) + "\r\n";
    }
    return file;
}

const std::string& fileBytes()
{
    static const std::string bytes = spreadsheetFile();
    return bytes;
}

void BM_ReadItemTable(benchmark::State& state)
{
    for (auto _ : state) {
        Result<ItemTable> table = readItemTable(fileBytes());
        if (!table || table->items.size() != lineCount) {
            state.SkipWithError("the file did not read");
            return;
        }
        benchmark::DoNotOptimize(table->items.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes().size()));
}
BENCHMARK(BM_ReadItemTable)->Unit(benchmark::kMillisecond);

// A fresh "./pricelist.db" in a temporary folder for each run.
class FreshStore {
public:
    FreshStore()
        : m_folder(fs::temp_directory_path() / ("pricelist-transfer-benchmark-" + std::to_string(::rand())))
    {
        fs::create_directories(m_folder);
        fs::current_path(m_folder);
    }
    ~FreshStore()
    {
        db = Database();
        items.clear();
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(m_folder);
    }

    void reset()
    {
        db = Database();
        items.clear();
        fs::remove("pricelist.db");
        db = *Database::open("sqlite3", "./pricelist.db");
        initDB();
        loadItemsFromDB();
    }

private:
    fs::path m_folder;
};

void BM_ImportItems(benchmark::State& state)
{
    FreshStore store;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
        Result<ItemTable> table = readItemTable(fileBytes());
        std::vector<NewItem> rows;
        rows.reserve(table->items.size());
        for (ImportedItem& item : table->items) {
            rows.push_back({std::move(item.name), item.price});
        }
        if (Status stored = addItems(rows); !stored || items.size() != lineCount) {
            state.SkipWithError("the rows were not stored");
            return;
        }
    }
}
BENCHMARK(BM_ImportItems)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<Item> storedLikeItems()
{
    std::vector<Item> list;
    for (int i = 1; i <= lineCount; ++i) {
        list.push_back(
            {std::to_string(i), "Item, number " + std::to_string(i), std::to_string(i % 10'000) + ".5"});
    }
    return list;
}

void BM_WriteItemsCsv(benchmark::State& state)
{
    const std::vector<Item> list = storedLikeItems();
    for (auto _ : state) {
        std::string csv = writeItemsCsv(list);
        benchmark::DoNotOptimize(csv.data());
    }
}
BENCHMARK(BM_WriteItemsCsv)->Unit(benchmark::kMillisecond);

void BM_ChangeEveryPrice(benchmark::State& state)
{
    std::vector<double> prices;
    for (int i = 1; i <= lineCount; ++i) {
        prices.push_back((i % 100'000) / 100.0);
    }
    const PriceChange change{PriceChangeKind::Percent, 7.5, 0.05, Rounding::Nearest};
    for (auto _ : state) {
        double sum = 0;
        for (const double price : prices) {
            sum += changedPrice(price, change).value_or(0);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ChangeEveryPrice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
