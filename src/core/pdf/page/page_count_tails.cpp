/*
 * Splits a finished page at its cut into a body and a possibly shared tail, and writes the page
 * count into the kept tails once it is known.
 */
#include "pdf/page/page_count_tails.h"

#include "pdf/file/number_format.h"

namespace pricelist::pdf {

PageCountTails::Split PageCountTails::endPage(std::string_view content)
{
    if (!hasCut()) {
        return {content, PdfFile::noTail};
    }
    PRICELIST_EXPECT(m_cut <= content.size(), "the cut lies in the page's content");
    std::string_view tail = content.substr(m_cut);
    if (m_tails.empty() || m_tails.back() != tail) {
        m_tails.emplace_back(tail);
    }
    return {content.substr(0, m_cut), static_cast<int>(m_tails.size()) - 1};
}

void PageCountTails::replaceAlias(std::string_view alias, int pageCount)
{
    // An empty alias would be found at every position, and the loop below would not end.
    if (alias.empty()) {
        return;
    }
    std::string total;
    appendInteger(total, static_cast<unsigned long long>(pageCount));
    for (std::string& tail : m_tails) {
        // The search resumes behind the inserted number, so its digits are not taken for the alias
        // again.
        for (auto found = tail.find(alias); found != std::string::npos;
             found = tail.find(alias, found + total.size())) {
            tail.replace(found, alias.size(), total);
        }
    }
}

}  // namespace pricelist::pdf
