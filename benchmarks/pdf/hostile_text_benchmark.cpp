// Hostile business names through the business block (a multi-line cell
// composed and written in memory): one letter under a pile of combining
// marks, 0.5 MB and 1 MB, whose times should stand in the ratio of their
// sizes; and a name without spaces in Cyrillic, whose peak memory is best
// read from outside, one benchmark per process, e.g.
//   /usr/bin/time -v hostile_text_benchmark --benchmark_filter=BM_NameWithoutSpaces
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "pdf/file/sink.h"
#include "pdf/page/document.h"
#include "status.h"

namespace {

using namespace pricelist;

// `bytes` of UTF-8 made of `unit` over and over, after `first`.
std::string repeatedTo(std::string_view first, std::string_view unit, std::int64_t bytes)
{
    std::string text(first);
    text.reserve(static_cast<std::size_t>(bytes) + first.size());
    while (text.size() + unit.size() <= static_cast<std::size_t>(bytes) + first.size()) {
        text.append(unit);
    }
    return text;
}

// Counts the bytes of the file and keeps none, as a file on disk would.
class CountingSink : public pdf::Sink {
public:
    Status write(std::string_view bytes) override
    {
        m_count += bytes.size();
        return {};
    }
    std::size_t count() const { return m_count; }

private:
    std::size_t m_count = 0;
};

void composeBusinessBlock(benchmark::State& state, const std::string& name)
{
    for (auto _ : state) {
        pdf::Document document;
        CountingSink sink;
        document.streamTo(sink);
        document.setFont("Arial", "B", 14);
        document.addPage();
        document.multiCell(70, 6, name, "", "R");
        Status status = document.output(sink);
        if (!status.ok()) {
            state.SkipWithError(status.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(sink.count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(name.size()));
}

void BM_MarkPile(benchmark::State& state)
{
    composeBusinessBlock(state, repeatedTo("a", "\xCC\x81", state.range(0)));
}
BENCHMARK(BM_MarkPile)->Arg(512 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ArabicMarkPile(benchmark::State& state)
{
    composeBusinessBlock(state, repeatedTo("\xD8\xA8", "\xD9\x8E", state.range(0)));
}
BENCHMARK(BM_ArabicMarkPile)->Arg(512 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_NameWithoutSpaces(benchmark::State& state)
{
    composeBusinessBlock(state, repeatedTo("", "\xD0\x96\xD0\xB8\xD0\xBB\xD1\x8C\xD1\x91", state.range(0)));
}
BENCHMARK(BM_NameWithoutSpaces)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
