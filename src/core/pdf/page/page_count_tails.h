#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "expect.h"
#include "pdf/file/pdf_file.h"

namespace pricelist::pdf {

// The ends of pages that show the page count, kept until the count is
// known. A page is cut where its first text with the total-pages alias
// starts: the body before the cut is complete at once, the tail after it
// waits for the alias to be replaced.
//
// A page shares the last tail kept when its own reads the same, as a footer
// "Page n of {nb}" ends every page alike. Only the last one is compared, so
// the tails are numbered in the order the pages end and a page names the
// last tail or the next: the order PdfFile::addPage relies on.
class PageCountTails {
public:
    // The open page has no cut yet.
    void beginPage() { m_cut = noCut; }
    bool hasCut() const { return m_cut != noCut; }
    // The open page's tail starts at `offset` in its content.
    void cutAt(std::size_t offset)
    {
        PRICELIST_EXPECT(!hasCut(), "a page is cut once, at its first alias");
        m_cut = offset;
    }

    // The complete content of the open page, split at its cut: the body, and
    // the tail it goes on in (PdfFile::noTail when it has none).
    struct Split {
        std::string_view body;
        int tail = PdfFile::noTail;
    };
    Split endPage(std::string_view content);

    // Puts `pageCount` in place of every `alias` in the tails.
    void replaceAlias(std::string_view alias, int pageCount);
    const std::vector<std::string>& tails() const { return m_tails; }
    // Lets the tails go once the file has them.
    void clear() { m_tails = {}; }

private:
    static constexpr std::size_t noCut = std::string_view::npos;

    std::size_t m_cut = noCut;
    std::vector<std::string> m_tails;
};

}  // namespace pricelist::pdf
