/*
 * Checks how PageCountTails cuts a page into a body and a tail that holds the page count's alias,
 * so that pages can share a tail and the count can be filled in after the last page. A page goes
 * through beginPage(), at most one cutAt() and endPage(), which endPages() does in that order;
 * replaceAlias() follows once the pages have ended. The last death test checks which tail numbers
 * PdfFile accepts.
 */
#include "pdf/page/page_count_tails.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pricelist::pdf {
namespace {

struct Page {
    std::string content;
    std::size_t cut = std::string::npos;  // none
};

Page tailed(const std::string& body, const std::string& tail)
{
    return {body + tail, body.size()};
}

// Ends each page in turn and gives the tail each names.
std::vector<int> endPages(PageCountTails& tails, const std::vector<Page>& pages)
{
    std::vector<int> named;
    for (const Page& page : pages) {
        tails.beginPage();
        if (page.cut != std::string::npos) {
            tails.cutAt(page.cut);
        }
        PageCountTails::Split split = tails.endPage(page.content);
        // Without a cut, npos makes substr() give the whole content, so such a page is all body.
        EXPECT_EQ(split.body, std::string_view(page.content).substr(0, page.cut));
        named.push_back(split.tail);
    }
    return named;
}

TEST(PageCountTailsTest, APageSharesTheLastTailOnlyWhenItReadsTheSame)
{
    PageCountTails tails;
    std::vector<int> named = endPages(tails, {
                                                 tailed("rows 1 (Page 1 of )", "(N) Tj"),
                                                 tailed("rows 2 (Page 2 of )", "(N) Tj"),
                                                 {"no count"},
                                                 tailed("rows 3 (Page 3 of )", "(N) Tj"),
                                                 tailed("rows 4 (Total: )", "(N pages) Tj"),
                                                 // Reads as the first tail, which is not the last one kept.
                                                 tailed("rows 5 (Page 5 of )", "(N) Tj"),
                                             });
    // The third page has no tail yet does not break the sharing, so the fourth still names 0. The
    // sixth gets a new number, 2, because only the last tail kept, 1, is compared.
    EXPECT_EQ(named, (std::vector<int>{0, 0, PdfFile::noTail, 0, 1, 2}));
    EXPECT_EQ(tails.tails(), (std::vector<std::string>{"(N) Tj", "(N pages) Tj", "(N) Tj"}));
}

TEST(PageCountTailsTest, TheCountReplacesEveryAliasWhateverItsLength)
{
    struct Case {
        std::string alias;
        int pageCount;
        std::string tail;
        std::string replaced;
    };
    const Case cases[] = {
        {"{nb}", 3, "({nb} of {nb}{nb}) Tj", "(3 of 33) Tj"},
        {"#", 12, "(# of #) Tj", "(12 of 12) Tj"},
        // The count itself holds no alias to replace again.
        {"1", 11, "(1/1) Tj", "(11/11) Tj"},
        {"", 5, "({nb}) Tj", "({nb}) Tj"},
    };
    for (const Case& c : cases) {
        PageCountTails tails;
        endPages(tails, {tailed("body ", c.tail)});
        tails.replaceAlias(c.alias, c.pageCount);
        ASSERT_EQ(tails.tails().size(), 1u);
        EXPECT_EQ(tails.tails()[0], c.replaced) << c.alias;
    }
}

#if PRICELIST_CHECKS
TEST(PageCountTailsDeathTest, APageIsCutOnce)
{
    PageCountTails tails;
    tails.beginPage();
    tails.cutAt(3);
    EXPECT_DEATH(tails.cutAt(8), "cut once");
}

// The file relies on the tails' numbering: the last tail or the next.
TEST(PageCountTailsDeathTest, TheFileTakesOnlyTheLastTailOrTheNext)
{
    PdfFile file;
    ignoreResult(file.addPage("a", {}, 0));
    ignoreResult(file.addPage("b", {}, 0));
    ignoreResult(file.addPage("c", {}, 1));
    // After 0, 0, 1 the next page may name 1 or 2: 0 goes back and 3 leaves a gap. EXPECT_DEATH
    // runs its statement in a child process, so the file is in the same state for both.
    EXPECT_DEATH(ignoreResult(file.addPage("d", {}, 0)), "tail");
    EXPECT_DEATH(ignoreResult(file.addPage("d", {}, 3)), "tail");
}
#endif

}  // namespace
}  // namespace pricelist::pdf
