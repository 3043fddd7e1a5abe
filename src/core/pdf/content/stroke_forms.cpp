#include "pdf/content/stroke_forms.h"

#include <algorithm>

namespace pricelist::pdf {

namespace {

// A table's full pages share one run and its first and last page have one
// each; a few more cover pages that alternate.
constexpr std::size_t seenRuns = 4;
// Bounds what comparing runs keeps in memory (some megabytes), whatever the
// pages hold.
constexpr std::size_t maximumKeptStrokes = 100'000;

}  // namespace

int StrokeForms::formFor(std::span<const Stroke> run)
{
    if (run.size() < minimumRun) {
        return 0;
    }
    auto same = [run](const StrokeRun& kept) { return std::ranges::equal(kept, run); };
    if (auto form = std::ranges::find_if(m_forms, same); form != m_forms.end()) {
        return static_cast<int>(form - m_forms.begin()) + 1;
    }
    if (auto seen = std::ranges::find_if(m_seen, same); seen != m_seen.end()) {
        m_forms.push_back(std::move(*seen));
        m_seen.erase(seen);
        return static_cast<int>(m_forms.size());
    }
    if (keep(run)) {
        m_seen.emplace_back(run.begin(), run.end());
    }
    return 0;
}

// Makes room among the runs seen once, the oldest going first; false when
// keeping the run would take the memory past its bound.
bool StrokeForms::keep(std::span<const Stroke> run)
{
    if (m_seen.size() == seenRuns) {
        m_keptStrokes -= m_seen.front().size();
        m_seen.erase(m_seen.begin());
    }
    if (m_keptStrokes + run.size() > maximumKeptStrokes) {
        return false;
    }
    m_keptStrokes += run.size();
    return true;
}

}  // namespace pricelist::pdf
