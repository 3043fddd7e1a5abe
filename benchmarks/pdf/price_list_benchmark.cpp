// Composes and writes the price list for 1,000, 10,000 and 100,000 entries.
// Besides the whole run (compose and write "Pricelist.pdf"), the phases are
// timed: composing the pages (content operators, numbers, and each page
// compressed as it completes), composing and finishing the file in memory
// (the page count in place, the last streams, the file structure), and
// writing ready bytes to a replaced file (temporary file, write, fsync, rename).
// Counters: pages, bytes written, and the growth of the process's peak
// resident memory while the benchmark ran (meaningful when one benchmark runs
// per process, e.g. --benchmark_filter=BM_WritePriceList/100000/).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "document/price_list.h"
#include "document/price_list_layout.h"
#include "pdf/file/output_file.h"
#include "pdf/page/document.h"

namespace {

using namespace pricelist;

const BusinessDetails shop = {"Sample Shop Ltd", "12 Market Street, Nairobi", "+254 700 000 000",
                              "P.O. Box 1234-00100", ""};

// Entries like a shop's: "Item 000001" and prices from 0.00 to 9999.99.
std::vector<Item> makeItems(int count, std::string_view word = "Item")
{
    std::vector<Item> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        std::string number = std::to_string(i);
        std::string name =
            std::string(word) + " " + std::string(6 - std::min<std::size_t>(6, number.size()), '0') + number;
        long long cents = (static_cast<long long>(i) * 7919) % 1000000;
        std::string price =
            std::to_string(cents / 100) + (cents % 100 < 10 ? ".0" : ".") + std::to_string(cents % 100);
        rows.push_back({number, name, price});
    }
    return rows;
}

std::string outputPath()
{
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("pricelist-benchmark-" + std::to_string(getpid()) + ".pdf"))
                                        .string();
    return path;
}

// The process's peak resident memory so far, in MiB.
double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_WritePriceList(benchmark::State& state)
{
    std::vector<Item> rows = makeItems(static_cast<int>(state.range(0)));
    // The library calls a benchmark more than once; the first call's
    // starting point is the one before any price list was written.
    static std::map<std::int64_t, double> residentBefore;
    residentBefore.emplace(state.range(0), peakResidentMiB());
    for (auto _ : state) {
        Status status = writePriceList(shop, rows, outputPath());
        if (!status.ok()) {
            state.SkipWithError(status.message().c_str());
            break;
        }
    }
    state.counters["peak_rss_growth_MiB"] = peakResidentMiB() - residentBefore[state.range(0)];
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(outputPath()));
    std::filesystem::remove(outputPath());
}

// The same list with every entry in Latin ("Item 000001", the core font),
// Cyrillic ("Товар 000001") or Chinese ("商品 000001"), both shaped and drawn
// in embedded fonts.
void BM_WritePriceListIn(benchmark::State& state)
{
    constexpr std::string_view words[] = {"Item", "\xD0\xA2\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x80",
                                          "\xE5\x95\x86\xE5\x93\x81"};
    constexpr const char* scripts[] = {"Latin", "Cyrillic", "Chinese"};
    std::vector<Item> rows = makeItems(static_cast<int>(state.range(1)), words[state.range(0)]);
    double residentBefore = peakResidentMiB();
    for (auto _ : state) {
        Status status = writePriceList(shop, rows, outputPath());
        if (!status.ok()) {
            state.SkipWithError(status.message().c_str());
            break;
        }
    }
    state.SetLabel(scripts[state.range(0)]);
    state.counters["peak_rss_growth_MiB"] = peakResidentMiB() - residentBefore;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(outputPath()));
    std::filesystem::remove(outputPath());
}

void BM_Compose(benchmark::State& state)
{
    std::vector<Item> rows = makeItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pdf::Document document;
        composePriceList(document, shop, rows);
        state.counters["pages"] = document.pageNumber();
    }
}

// Composing and finishing in memory; less BM_Compose, the time to finish.
void BM_ComposeAndFinish(benchmark::State& state)
{
    std::vector<Item> rows = makeItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pdf::Document document;
        composePriceList(document, shop, rows);
        pdf::StringSink sink;
        Status status = document.output(sink);
        benchmark::DoNotOptimize(status);
        state.counters["bytes"] = static_cast<double>(sink.bytes().size());
    }
}

void BM_WriteFile(benchmark::State& state)
{
    std::vector<Item> rows = makeItems(static_cast<int>(state.range(0)));
    pdf::Document document;
    composePriceList(document, shop, rows);
    pdf::StringSink sink;
    (void)document.output(sink);
    for (auto _ : state) {
        Result<pdf::OutputFile> file = pdf::OutputFile::create(outputPath());
        Status status = file ? file->write(sink.bytes()) : file.status();
        status = status.ok() ? file->commit() : status;
        if (!status.ok()) {
            state.SkipWithError(status.message().c_str());
            break;
        }
    }
    std::filesystem::remove(outputPath());
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_WritePriceList)->Apply(sizes);
BENCHMARK(BM_WritePriceListIn)
    ->ArgsProduct({{0, 1, 2}, {100000}})
    ->ArgNames({"script", "entries"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Compose)->Apply(sizes);
BENCHMARK(BM_ComposeAndFinish)->Apply(sizes);
BENCHMARK(BM_WriteFile)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
