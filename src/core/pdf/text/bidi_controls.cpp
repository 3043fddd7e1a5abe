#include "pdf/text/bidi_controls.h"

#include <cstddef>

namespace pricelist::pdf::text {

namespace {

bool isEmbeddingOrOverride(FriBidiCharType type)
{
    return type == FRIBIDI_TYPE_LRE || type == FRIBIDI_TYPE_RLE || type == FRIBIDI_TYPE_LRO ||
           type == FRIBIDI_TYPE_RLO || type == FRIBIDI_TYPE_PDF;
}

bool opensIsolate(FriBidiCharType type)
{
    return type == FRIBIDI_TYPE_LRI || type == FRIBIDI_TYPE_RLI || type == FRIBIDI_TYPE_FSI;
}

// The isolates open at a point of the line: those kept, by position, and how
// many more were opened past the depth limit. Those past the limit are the
// innermost, so a count is enough to pair them with their PDIs.
class OpenIsolates {
public:
    explicit OpenIsolates(std::vector<FriBidiCharType>& types) : m_types(types) {}

    void open(std::size_t i)
    {
        if (m_tooDeep == 0 && m_kept.size() < static_cast<std::size_t>(maxIsolateDepth)) {
            m_kept.push_back(i);
        } else {
            ++m_tooDeep;
            drop(i);
        }
    }

    void close(std::size_t i)
    {
        if (m_tooDeep > 0) {
            --m_tooDeep;
            drop(i);
        } else if (!m_kept.empty()) {
            m_kept.pop_back();
        } else {
            drop(i);  // a PDI with no isolate to close
        }
    }

    // A paragraph separator ends every isolate: those still open have no PDI.
    void dropUnclosed()
    {
        for (std::size_t i : m_kept) {
            drop(i);
        }
        m_kept.clear();
        m_tooDeep = 0;
    }

private:
    void drop(std::size_t i) { m_types[i] = FRIBIDI_TYPE_BN; }

    std::vector<FriBidiCharType>& m_types;
    std::vector<std::size_t> m_kept;
    std::size_t m_tooDeep = 0;
};

}  // namespace

void neutraliseUnsafeControls(std::vector<FriBidiCharType>& types)
{
    OpenIsolates isolates(types);
    for (std::size_t i = 0; i < types.size(); ++i) {
        FriBidiCharType type = types[i];
        if (isEmbeddingOrOverride(type)) {
            types[i] = FRIBIDI_TYPE_BN;
        } else if (opensIsolate(type)) {
            isolates.open(i);
        } else if (type == FRIBIDI_TYPE_PDI) {
            isolates.close(i);
        } else if (type == FRIBIDI_TYPE_BS) {
            isolates.dropUnclosed();
        }
    }
    isolates.dropUnclosed();
}

bool safeForFriBidi(const std::vector<FriBidiCharType>& types)
{
    int depth = 0;
    for (FriBidiCharType type : types) {
        if (isEmbeddingOrOverride(type)) {
            return false;
        }
        if (opensIsolate(type) && ++depth > maxIsolateDepth) {
            return false;
        }
        if (type == FRIBIDI_TYPE_PDI && --depth < 0) {
            return false;
        }
        if (type == FRIBIDI_TYPE_BS && depth != 0) {
            return false;
        }
    }
    return depth == 0;
}

}  // namespace pricelist::pdf::text
