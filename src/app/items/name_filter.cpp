#include "items/name_filter.h"

#include <algorithm>

#include "store/store.h"

namespace pricelist::ui {
namespace {

bool isMark(QChar::Category category)
{
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// Plain ASCII has no marks and decomposes to itself: most names of most
// shops, folded without the cost of normalising them.
bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

QString foldedForFind(const QString& text)
{
    if (isAscii(text)) {
        return text.toCaseFolded();
    }
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString unmarked;
    unmarked.reserve(decomposed.size());
    // By code point, so that a mark outside the Basic Multilingual Plane is
    // recognised as one and a surrogate pair is never split.
    const QStringView units(decomposed);
    for (qsizetype at = 0; at < units.size();) {
        const bool pair =
            units[at].isHighSurrogate() && at + 1 < units.size() && units[at + 1].isLowSurrogate();
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(units[at], units[at + 1]) : char32_t{units[at].unicode()};
        const qsizetype length = pair ? 2 : 1;
        if (!isMark(QChar::category(codePoint))) {
            unmarked.append(units.mid(at, length));
        }
        at += length;
    }
    return unmarked.toCaseFolded();
}

std::vector<std::size_t> NameFilter::entriesContaining(const QString& text)
{
    if (!m_current) {
        foldNames();
    }
    const QString wanted = foldedForFind(text);
    std::vector<std::size_t> found;
    for (std::size_t entry = 0; entry < m_foldedNames.size(); ++entry) {
        if (m_foldedNames[entry].contains(wanted)) {
            found.push_back(entry);
        }
    }
    return found;
}

void NameFilter::forget()
{
    m_current = false;
    m_foldedNames.clear();
}

void NameFilter::foldNames()
{
    m_foldedNames.clear();
    m_foldedNames.reserve(items.size());
    for (const Item& entry : items) {
        m_foldedNames.push_back(foldedForFind(QString::fromStdString(entry.Item)));
    }
    m_current = true;
}

}  // namespace pricelist::ui
