// The shaper's shortcuts, reusing words and skipping the shaper for words no
// lookup touches, must give exactly what shaping every run whole gives.
#include "pdf/text/shaper.h"

#include "pdf/text/cluster_share.h"
#include "pdf/text/font_subsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "script_samples.h"

namespace pricelist::pdf::text {
namespace {

using testing::ScriptSample;
using testing::scriptSamples;

std::vector<std::string> texts()
{
    std::vector<std::string> all = {
        "\xCC\x81"
        "a leading mark",  // a mark with nothing before it
        "1\xE2\x81\x84"
        "2 kg, 3/4 l, 0,5 \xD0\xBB",                // fraction slash
        "office \xEF\xAC\x81 AV To Wa 1234567890",  // ligatures, kerning, digits
        // Beside a space: a mark, and bidi controls the shaper removes
        "a \xCC\x81"
        "b \xE2\x80\xAB\xD7\xA9\xD7\x9C \xD0\x91",
        "\xD8\xB1\xD8\xA8\xD9\x8A\xE2\x80\xAC def",
        // Ligatures of plain digits and letters: slashed zeros (the digit and a
        // selector), tone letters (a contour of two)
        "0\xEF\xB8\x80 10\xEF\xB8\x80 100 \xD0\x91 \xCB\xA5\xCB\xA9 \xCB\xA5",
        "\xD9\x83\xD9\x8E\xD8\xAA\xD9\x8E\xD8\xA8\xD9\x8E \xD9\x84\xD8\xA7 123",  // harakat, lam-alef
        "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 \xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0 "
        "\xE0\xA4\xB6\xE0\xA5\x8D\xE0\xA4\xB0",
        "\xCE\x86\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xB1  \xCE\xAC\xCE\xAD  double  spaces ",
        "\xE4\xB8\xAD\xE6\x96\x87 \xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A 100\xE5\x85\x83",
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D (abc) [\xD7\x90] 12.5%",
        "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2",
    };
    for (const ScriptSample& sample : scriptSamples) {
        for (const char* text : {sample.name, sample.address, sample.word, sample.mixed}) {
            all.emplace_back(text);
        }
    }
    return all;
}

TEST(ShaperTest, ShortcutsGiveWhatWholeRunsGive)
{
    Shaper quick;
    Shaper whole(false);
    for (bool bold : {false, true}) {
        for (const std::string& text : texts()) {
            // Twice: the second time words come from the cache.
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(text + (bold ? " bold" : "") + " pass " + std::to_string(pass));
                const ShapedText& expected = whole.shape(text, bold);
                std::vector<GlyphRun> runs = expected.runs;
                const ShapedText& actual = quick.shape(text, bold);
                EXPECT_EQ(actual.text, expected.text);
                EXPECT_DOUBLE_EQ(actual.advance, expected.advance);
                ASSERT_EQ(actual.runs.size(), runs.size());
                for (std::size_t r = 0; r < runs.size(); ++r) {
                    EXPECT_EQ(actual.runs[r].font, runs[r].font);
                    ASSERT_EQ(actual.runs[r].glyphs.size(), runs[r].glyphs.size()) << "run " << r;
                    for (std::size_t g = 0; g < runs[r].glyphs.size(); ++g) {
                        const Glyph& a = actual.runs[r].glyphs[g];
                        const Glyph& e = runs[r].glyphs[g];
                        EXPECT_EQ(a.id, e.id) << "run " << r << " glyph " << g;
                        EXPECT_DOUBLE_EQ(a.advance, e.advance) << "run " << r << " glyph " << g;
                        EXPECT_DOUBLE_EQ(a.xOffset, e.xOffset);
                        EXPECT_DOUBLE_EQ(a.yOffset, e.yOffset);
                        EXPECT_EQ(a.cluster, e.cluster);
                        EXPECT_EQ(a.textStart, e.textStart);
                        EXPECT_EQ(a.textLength, e.textLength);
                    }
                }
            }
        }
    }
}

// The glyphs of a line as drawn, left to right.
std::vector<std::uint32_t> drawnGlyphs(const ShapedText& shaped)
{
    std::vector<std::uint32_t> ids;
    for (const GlyphRun& run : shaped.runs) {
        for (const Glyph& glyph : run.glyphs) {
            ids.push_back(glyph.id);
        }
    }
    return ids;
}

// The bidi controls as UTF-8: the embeddings and overrides, then the isolates.
const char* const lre = "\xE2\x80\xAA";
const char* const rle = "\xE2\x80\xAB";
const char* const pdf = "\xE2\x80\xAC";
const char* const lro = "\xE2\x80\xAD";
const char* const rlo = "\xE2\x80\xAE";
const char* const lri = "\xE2\x81\xA6";
const char* const rli = "\xE2\x81\xA7";
const char* const fsi = "\xE2\x81\xA8";
const char* const pdi = "\xE2\x81\xA9";

const std::string hebrewShalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";

std::string repeated(const char* text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// A business name in three scripts with the nine controls strewn through it
// at random, as text pasted from web pages can hold them.
std::string strewnWithControls(unsigned seed, std::size_t characters)
{
    const char* const controls[] = {lre, rle, pdf, lro, rlo, lri, rli, fsi, pdi};
    const char* const letters[] = {"S",        "h",        "o",        "p",        " ", "1", "\xD7\xA9",
                                   "\xD7\x9C", "\xD8\xB3", "\xD9\x88", "\xD0\x96", "(", ")"};
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) {
        if (random() % 100 < 60) {
            text += controls[random() % std::size(controls)];
        } else {
            text += letters[random() % std::size(letters)];
        }
    }
    return text;
}

// FriBidi 1.0.8 read freed memory on such mixes (valgrind shows it on the
// library as shipped). Each character still belongs to one cluster at most.
TEST(ShaperBidiTest, StrewnControlsShapeEveryCharacterOnce)
{
    Shaper shaper;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::string name = strewnWithControls(seed, 4000);
        const ShapedText& shaped = shaper.shape(name, seed % 2 == 0);
        std::vector<int> owners(shaped.text.size(), 0);
        for (const GlyphRun& run : shaped.runs) {
            for (const Glyph& glyph : run.glyphs) {
                ASSERT_LE(glyph.textStart + glyph.textLength, shaped.text.size());
                for (std::uint32_t i = glyph.textStart; i < glyph.textStart + glyph.textLength; ++i) {
                    ++owners[i];
                }
            }
        }
        EXPECT_EQ(std::count_if(owners.begin(), owners.end(), [](int n) { return n > 1; }), 0);
        EXPECT_GT(drawnGlyphs(shaped).size(), 1000u);
    }
}

struct DrawnAlikeCase {
    const char* name;
    std::string text;
    std::string alike;
};

void PrintTo(const DrawnAlikeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Embeddings and overrides are ignored, and an isolate without its partner
// or nested past the depth limit: the line draws as it would without them.
class BidiControlsIgnoredTest : public ::testing::TestWithParam<DrawnAlikeCase> {};

TEST_P(BidiControlsIgnoredTest, DrawnAsWithoutThem)
{
    Shaper shaper;
    const DrawnAlikeCase& c = GetParam();
    std::vector<std::uint32_t> alike = drawnGlyphs(shaper.shape(c.alike, false));
    EXPECT_EQ(drawnGlyphs(shaper.shape(c.text, false)), alike);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BidiControlsIgnoredTest,
    ::testing::Values(
        DrawnAlikeCase{"OverrideOnLatin", std::string(rlo) + "abc" + pdf, "abc"},
        DrawnAlikeCase{"OverrideOnHebrew", std::string(lro) + hebrewShalom + pdf, hebrewShalom},
        DrawnAlikeCase{"Embedding", "Shop " + std::string(rle) + hebrewShalom + " 123" + pdf + " 5",
                       "Shop " + hebrewShalom + " 123 5"},
        DrawnAlikeCase{"UnclosedEmbeddings", std::string(rle) + rlo + lre + "ab " + hebrewShalom,
                       "ab " + hebrewShalom},
        DrawnAlikeCase{"PdiWithoutIsolate", "ab" + std::string(pdi) + " 12 " + hebrewShalom,
                       "ab 12 " + hebrewShalom},
        DrawnAlikeCase{"IsolateWithoutPdi", "Shop " + std::string(rli) + hebrewShalom + " 123 5",
                       "Shop " + hebrewShalom + " 123 5"},
        // Past sixty, the innermost isolates and their PDIs are dropped.
        DrawnAlikeCase{"NestedPastTheLimit", repeated(rli, 70) + "ab 12" + repeated(pdi, 70) + " 5",
                       repeated(rli, 60) + "ab 12" + repeated(pdi, 60) + " 5"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The character the last glyph drawn stands for.
char32_t drawnLast(const ShapedText& shaped)
{
    for (auto run = shaped.runs.rbegin(); run != shaped.runs.rend(); ++run) {
        if (!run->glyphs.empty()) {
            return shaped.text[run->glyphs.back().cluster];
        }
    }
    return 0;
}

// An isolate with its PDI keeps the bidi algorithm's meaning: the number
// after it stays outside, at the end of a left-to-right line.
TEST(ShaperBidiTest, BalancedIsolateKeepsTheTextAfterItApart)
{
    Shaper shaper;
    for (const char* isolate : {rli, fsi}) {
        EXPECT_EQ(drawnLast(shaper.shape("Shop " + std::string(isolate) + hebrewShalom + " 123" + pdi + " 5",
                                         false)),
                  U'5');
    }
    // Without the isolate the number joins the Hebrew run.
    EXPECT_NE(drawnLast(shaper.shape("Shop " + hebrewShalom + " 123 5", false)), U'5');
}

// Past thirty marks in a row a new cluster starts, as in Unicode's
// stream-safe text: no cluster holds more than a letter and thirty marks,
// and every character still belongs to one. Joiners count as marks, but
// draw nothing: a run of nothing else has no glyph to carry it.
TEST(ShaperMarksTest, ClustersHoldAtMostThirtyMarks)
{
    struct Mark {
        const char* utf8;
        bool drawn;
    };
    const Mark marks[] = {
        {"\xCC\x81", true}, {"\xD9\x8E", true}, {"\xE0\xA5\x8D", true}, {"\xE2\x80\x8D", false}};
    Shaper shaper;
    for (const char* base : {"a", "\xD8\xA8", "\xE0\xA4\x95"}) {
        for (const Mark& mark : marks) {
            SCOPED_TRACE(std::string(base) + mark.utf8);
            const ShapedText& shaped =
                shaper.shape(std::string(base) + repeated(mark.utf8, 1000) + " x", false);
            std::uint32_t covered = 0;
            for (const GlyphRun& run : shaped.runs) {
                for (const Glyph& glyph : run.glyphs) {
                    EXPECT_LE(glyph.textLength, 31u);
                    covered += glyph.textLength;
                }
            }
            if (mark.drawn) {
                EXPECT_EQ(covered, shaped.text.size());
            } else {
                EXPECT_LE(covered, shaped.text.size());
            }
        }
    }
}

struct LongParagraphCase {
    const char* name;
    std::string text;
    bool spaces;  // broken at spaces, else between clusters
};

void PrintTo(const LongParagraphCase& c, std::ostream* out)
{
    *out << c.name;
}

// The bytes of the first character of UTF-8 text.
std::size_t firstCharacterBytes(const std::string& utf8)
{
    std::size_t end = 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return end;
}

// A paragraph of over 16 KiB is measured a piece at a time: the lines are
// those of the whole, with nothing lost or doubled where the pieces meet,
// none wider than the limit and each as full as it can be.
class LongParagraphTest : public ::testing::TestWithParam<LongParagraphCase> {};

TEST_P(LongParagraphTest, BrokenAsAWhole)
{
    constexpr double limit = 20000;
    const LongParagraphCase& c = GetParam();
    ASSERT_GT(c.text.size(), 40'000u);
    Shaper shaper;
    std::vector<std::string> lines = shaper.breakLines(c.text, limit, false);
    ASSERT_GT(lines.size(), 5u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        double width = shaper.shape(lines[i], false).advance;
        EXPECT_LE(width, limit);
        joined += (c.spaces && i > 0 ? " " : "") + lines[i];
        if (i + 1 == lines.size()) {
            continue;
        }
        // The next word, or the next character, would not have fitted.
        std::string next =
            lines[i + 1].substr(0, c.spaces ? lines[i + 1].find(' ') : firstCharacterBytes(lines[i + 1]));
        EXPECT_GT(shaper.shape(lines[i] + (c.spaces ? " " : "") + next, false).advance, limit);
    }
    EXPECT_EQ(joined, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongParagraphTest,
    ::testing::Values(
        LongParagraphCase{"GreekWords",
                          repeated("\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xCE\xBA\xCE\xB1\xCE\xB9 "
                                   "\xCE\x9B\xCE\xAC\xCF\x81\xCE\xB9\xCF\x83\xCE\xB1 12 ",
                                   1300) +
                              "\xCF\x84\xCE\xAD\xCE\xBB\xCE\xBF\xCF\x82",
                          true},
        LongParagraphCase{"CyrillicWithoutSpaces", repeated("\xD0\x96\xD0\xB8\xD0\xBB\xD1\x8C\xD1\x91", 6000),
                          false},
        // Piles of a hundred marks: the pieces are cut inside some of them.
        LongParagraphCase{"MarkPilesWithoutSpaces", repeated(("o" + repeated("\xCC\x81", 100)).c_str(), 250),
                          false}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A run may start with the empty glyph (a character its font lacks): its
// face still gets its resource, and the glyph its width.
TEST(FontSubsetsTest, EmptyGlyphFirstStillRegistersTheFace)
{
    FontSubsets subsets;
    const FontId face = FontChain::instance().face(1, true);
    EXPECT_EQ(subsets.code(face, 0, U"\u0603"), 0);
    ASSERT_FALSE(subsets.empty());
    EXPECT_GT(subsets.width(face, 0), 0);
    EXPECT_EQ(subsets.resource(face), 1);
}

// A carrier (no width) and a glyph reaching over outlines (a wider width)
// show the same glyph at another width: each is a code of its own, found
// again when asked again.
TEST(FontSubsetsTest, AWidthOfItsOwnIsACodeOfItsOwn)
{
    FontSubsets subsets;
    const FontId face = FontChain::instance().face(0, false);
    const std::uint32_t space = FontChain::instance().spaceGlyph(face);
    ASSERT_NE(space, 0u);
    const std::uint16_t plain = subsets.code(face, space, U"a");
    const std::uint16_t carrier = subsets.code(face, space, U"a", 0);
    const std::uint16_t wide = subsets.code(face, space, U"a", 900);
    EXPECT_NE(plain, carrier);
    EXPECT_NE(carrier, wide);
    EXPECT_GT(subsets.width(face, plain), 0);
    EXPECT_EQ(subsets.width(face, carrier), 0);
    EXPECT_EQ(subsets.width(face, wide), 900);
    EXPECT_EQ(subsets.code(face, space, U"a", 0), carrier);
    EXPECT_EQ(subsets.code(face, space, U"a"), plain);
    EXPECT_EQ(subsets.code(face, space, U"a", subsets.width(face, plain)), plain);
}

struct ShareCase {
    const char* name;
    std::vector<double> advances;  // of the cluster's glyphs, as drawn
    std::uint32_t characters;
    bool rightToLeft;
    bool carriers;
    std::vector<std::uint32_t> carried;  // characters each glyph carries, 0: an outline
    std::size_t reachingEnd;
    std::uint32_t carriedLength;
};

void PrintTo(const ShareCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr std::size_t none = ClusterShare::none;

const ShareCase shareCases[] = {
    {"OneGlyphOneCharacter", {600}, 1, false, true, {1}, none, 0},
    {"VowelBeforeItsConsonant", {300, 600}, 2, false, true, {1, 1}, 1, 0},
    {"ConjunctOnCarriers", {700, 300}, 4, false, true, {1, 1}, 1, 2},
    {"ConjunctWithoutACarrier", {700, 300}, 4, false, false, {1, 3}, 1, 0},
    {"LigatureOnACarrier", {900}, 2, false, true, {1}, 0, 1},
    {"TwoPartVowel", {400, 600, 400}, 2, false, true, {1, 1, 0}, 1, 0},
    {"ThaiSaraAm", {600, 0, 0, 300}, 3, false, true, {1, 1, 1, 0}, 2, 0},
    {"LamAlef", {500}, 2, true, true, {2}, none, 0},
    {"ShaddaOnMeem", {0, 550}, 2, true, true, {0, 2}, 1, 0},
    {"LetterBetweenItsMarks", {0, 450, 0}, 3, true, true, {0, 3, 0}, 1, 0},
};

class ClusterShareTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ClusterShareTest, EveryCharacterGoesOnceInTypedOrder)
{
    const ShareCase& c = GetParam();
    constexpr std::uint32_t start = 10;
    std::vector<Glyph> cluster;
    for (double advance : c.advances) {
        cluster.push_back({7, advance, 0, 0, start, start, cluster.empty() ? c.characters : 0});
    }
    ClusterShare share;
    share.carriedLength = 99;  // left from another cluster
    shareCluster(cluster, c.rightToLeft, c.carriers, share);

    ASSERT_EQ(share.glyphs.size(), cluster.size());
    std::vector<std::uint32_t> carried;
    std::uint32_t next = start;
    for (const ClusterShare::Part& part : share.glyphs) {
        carried.push_back(part.textLength);
        if (part.textLength > 0) {
            EXPECT_EQ(part.textStart, next) << "characters out of typed order";
            next += part.textLength;
        }
    }
    EXPECT_EQ(carried, c.carried);
    EXPECT_EQ(share.reachingEnd, c.reachingEnd);
    EXPECT_EQ(share.carriedLength, c.carriedLength);
    if (share.carriedLength > 0) {
        EXPECT_EQ(share.carriedStart, next);
    }
}

INSTANTIATE_TEST_SUITE_P(Clusters, ClusterShareTest, ::testing::ValuesIn(shareCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(ClusterShareTest, AClusterEndsWhereTheNextStarts)
{
    std::vector<Glyph> glyphs(4);  // clusters 0, 0, 0 and 3
    glyphs[3].cluster = 3;
    EXPECT_EQ(firstClusterSize(glyphs), 3u);
    EXPECT_EQ(firstClusterSize(std::span<const Glyph>(glyphs).subspan(3)), 1u);
    EXPECT_EQ(firstClusterSize({}), 0u);
}

}  // namespace
}  // namespace pricelist::pdf::text
