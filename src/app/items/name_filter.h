#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace pricelist::ui {

// A name as the find bar compares it: compatibility-decomposed, without its
// accents and other combining marks, and case-folded, so that "creme" finds
// "Crème" and "ΚΑΦΕ" finds "καφέ" in any script.
QString foldedForFind(const QString& text);

// Finds entries of `items` by a part of their names. Folding a name costs far
// more than comparing it, so each name is folded once and kept until the
// list is reloaded.
class NameFilter {
public:
    // The positions in `items` of the entries whose names contain `text`
    // (folded as above), in list order. An empty text matches every entry.
    std::vector<std::size_t> entriesContaining(const QString& text);

    // `items` was replaced: the folded names are made again when next needed.
    void forget();

private:
    void foldNames();

    std::vector<QString> m_foldedNames;
    bool m_current = false;
};

}  // namespace pricelist::ui
