// Text outside Windows-1252 through the real writer: what is embedded, what
// a reader copies back, and where the shaped glyphs land on a render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "page_raster.h"
#include "pdf/page/document.h"
#include "pdf/text/font_chain.h"
#include "pdf/text/shaper.h"
#include "pdf_reader.h"
#include "scratch_folder.h"
#include "unicode/utf.h"

namespace pricelist::pdf {
namespace {

using testing::PageRaster;

constexpr double cellMargin = 1.000125;

class UnicodeTextTest : public ::testing::Test {
protected:
    // Writes the document, checks it with qpdf and returns its path.
    std::string write(Document& document)
    {
        std::string path = m_directory.file("out.pdf");
        Status status = document.save(path);
        EXPECT_TRUE(status.ok()) << status.message();
        m_content = testing::readPdf(path);
        return path;
    }

    static std::string fonts(const std::string& path)
    {
        testing::ToolRun run = testing::runTool({"pdffonts", path});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    }

    testing::ScratchFolder m_directory;
    testing::PdfContent m_content;
};

TEST_F(UnicodeTextTest, Windows1252TextEmbedsNoFont)
{
    Document document;
    document.setFont("Arial", "B", 12);
    document.addPage();
    document.cell(0, 8, "Caf\xC3\xA9 \xE2\x82\xAC 5, bad \xFF byte", "", Advance::NextLine);
    document.multiCell(40, 6, "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 and more words to wrap", "", "R");
    std::string path = write(document);

    std::string listed = fonts(path);
    EXPECT_EQ(listed.find("CID"), std::string::npos) << listed;
    EXPECT_EQ(m_content.qdf.find("/FontFile2"), std::string::npos);
    EXPECT_EQ(m_content.qdf.find("/Type0"), std::string::npos);
    EXPECT_EQ(m_content.version, "1.3");
    EXPECT_NE(m_content.find("Caf\xE9 \x80 5, bad ? byte"), nullptr);
}

struct VersionCase {
    const char* name;
    const char* text;
    const char* version;
};

void PrintTo(const VersionCase& c, std::ostream* out)
{
    *out << c.name;
}

// Marked content (the text to copy of a line whose clusters have several
// glyphs) came with version 1.5; a file without it keeps the version it had.
const VersionCase versionCases[] = {
    {"Cyrillic", "\xD0\x9C\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE", "1.3"},
    {"HindiConjunct",
     "\xE0\xA4\x9A\xE0\xA4\xBE\xE0\xA4\xAF \xE0\xA4\xAA\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x80",
     "1.5"},
    // Right-to-left lines carry none, even with a ligature.
    {"ArabicLamAlef", "\xD9\x84\xD8\xA7 \xD8\xB4\xD9\x8A\xD8\xA1", "1.3"},
};

class VersionTest : public UnicodeTextTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTest, TheHeaderNamesTheVersionOfWhatTheFileUses)
{
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, GetParam().text, "", Advance::NextLine);
    write(document);

    EXPECT_EQ(m_content.version, GetParam().version);
    bool marked = m_content.qdf.find("/ActualText") != std::string::npos;
    EXPECT_EQ(marked, std::string(GetParam().version) == "1.5");
}

INSTANTIATE_TEST_SUITE_P(Texts, VersionTest, ::testing::ValuesIn(versionCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct MissingCase {
    const char* name;
    const char* text;
    const char* printed;
};

void PrintTo(const MissingCase& c, std::ostream* out)
{
    *out << c.name;
}

const MissingCase missingCases[] = {
    // Ethiopic and emoji are in none of the fonts the program carries.
    {"EthiopicBesideCyrillic", "\xD0\x9A\xD0\xBE\xD1\x84\xD0\xB5 \xE1\x88\x80 \xF0\x9F\x98\x80 5",
     "\xD0\x9A\xD0\xBE\xD1\x84\xD0\xB5 ? ? 5"},
    {"OnlyMissing", "\xE1\x88\x80\xE1\x88\x81", "??"},
    {"MalformedBesideGreek", "\xCE\xB1\xCE\xB2 \xFF\xC3", "\xCE\xB1\xCE\xB2 ??"},
    {"ControlCharacter", "\xD0\x96\t\xD0\x96", "\xD0\x96?\xD0\x96"},
};

class MissingCharacterTest : public UnicodeTextTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingCharacterTest, PrintsAQuestionMarkAndNoEmptyGlyph)
{
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, GetParam().text, "", Advance::NextLine);
    std::string path = write(document);

    EXPECT_EQ(testing::words(testing::extractText(path)), GetParam().printed);
    std::vector<std::string> codes = testing::drawnCodes(m_content.qdf);
    EXPECT_FALSE(codes.empty());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "0000"), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, MissingCharacterTest, ::testing::ValuesIn(missingCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct AlignCase {
    const char* name;
    const char* text;
    const char* align;
};

void PrintTo(const AlignCase& c, std::ostream* out)
{
    *out << c.name;
}

const AlignCase alignCases[] = {
    {"ChineseRight", "\xE7\xBB\xBF\xE8\x8C\xB6\xE7\x89\xB9\xE7\xBA\xA7", "R"},
    {"ArabicRight", "\xD9\x82\xD9\x87\xD9\x88\xD8\xA9 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9", "R"},
    {"HindiCentred",
     "\xE0\xA4\x9A\xE0\xA4\xBE\xE0\xA4\xAF \xE0\xA4\xAA\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x80",
     "C"},
    {"GreekCentred", "\xCE\x95\xCE\xBB\xCE\xB1\xCE\xB9\xCF\x8C\xCE\xBB\xCE\xB1\xCE\xB4\xCE\xBF", "C"},
    {"TamilLeft", "\xE0\xAE\x95\xE0\xAE\xBE\xE0\xAE\xAA\xE0\xAE\xBF", "L"},
};

class AlignmentTest : public UnicodeTextTest, public ::testing::WithParamInterface<AlignCase> {};

// Alignment measures the shaped glyphs: the ink sits where the cell puts it,
// and textWidth gives its width.
TEST_P(AlignmentTest, InkSitsWhereTheCellPutsIt)
{
    const AlignCase& c = GetParam();
    Document document;
    document.setFont("Arial", "", 14);
    document.addPage();
    document.setXY(40, 50);
    double width = document.textWidth(c.text);
    document.cell(120, 10, c.text, "", Advance::NextLine, c.align);
    PageRaster page(write(document), 1, 150);

    double left = page.leftmostInk(30, 51, 170, 59);
    double right = page.rightmostInk(30, 51, 170, 59);
    ASSERT_GT(right, left);
    // Side bearings make the ink a little narrower than the advances.
    EXPECT_NEAR(right - left, width, 1.0);
    EXPECT_LE(right - left, width + 0.2);
    std::string_view align = c.align;
    if (align == "R") {
        EXPECT_NEAR(right, 160 - cellMargin, 0.6);
    } else if (align == "C") {
        EXPECT_NEAR((left + right) / 2, 100, 0.4);
    } else {
        EXPECT_NEAR(left, 40 + cellMargin, 0.6);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, AlignmentTest, ::testing::ValuesIn(alignCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct WrapCase {
    const char* name;
    const char* text;
    int minimumLines;
};

void PrintTo(const WrapCase& c, std::ostream* out)
{
    *out << c.name;
}

const WrapCase wrapCases[] = {
    {"RussianAtSpaces",
     "\xD0\x9C\xD0\xB0\xD0\xB3\xD0\xB0\xD0\xB7\xD0\xB8\xD0\xBD "
     "\xD1\x81\xD0\xB2\xD0\xB5\xD0\xB6\xD0\xB8\xD1\x85 "
     "\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBA\xD1\x82\xD0\xBE\xD0\xB2 \xD0\xB8 "
     "\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x89\xD0\xB5\xD0\xB9 \xD0\xBD\xD0\xB0 "
     "\xD1\x83\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB5 "
     "\xD0\x9B\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xBD\xD0\xB0 25",
     3},
    // No spaces: broken between characters.
    {"ChineseBetweenCharacters",
     "\xE4\xB8\x8A\xE6\xB5\xB7\xE5\xB8\x82\xE9\xBB\x84\xE6\xB5\xA6\xE5\x8C\xBA\xE5\x8D\x97\xE4\xBA\xAC\xE4"
     "\xB8\x9C"
     "\xE8\xB7\xAF\xE4\xB8\x80\xE7\x99\xBE\xE5\x8F\xB7\xE4\xBE\xBF\xE5\x88\xA9\xE5\xBA\x97",
     2},
};

class WrapTest : public UnicodeTextTest, public ::testing::WithParamInterface<WrapCase> {};

// The business block wraps at its limit by the shaped widths: every line's
// ink stays inside the cell and nothing is lost.
TEST_P(WrapTest, LinesStayInsideTheCell)
{
    const WrapCase& c = GetParam();
    Document document;
    document.setFont("Arial", "B", 13);
    document.addPage();
    document.setXY(130, 10);
    document.multiCell(45, 6, c.text, "", "R");
    double end = document.y();
    std::string path = write(document);

    int lines = static_cast<int>((end - 10) / 6 + 0.5);
    EXPECT_GE(lines, c.minimumLines);
    PageRaster page(path, 1, 150);
    for (int line = 0; line < lines; ++line) {
        double top = 10 + 6 * line;
        SCOPED_TRACE(line);
        EXPECT_GE(page.leftmostInk(100, top + 0.3, 210, top + 5.7), 130 + cellMargin - 0.3);
        EXPECT_NEAR(page.rightmostInk(100, top + 0.3, 210, top + 5.7), 175 - cellMargin, 0.6);
    }
    std::string text = testing::extractText(path);
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }),
               text.end());
    std::string wanted = c.text;
    wanted.erase(std::remove(wanted.begin(), wanted.end(), ' '), wanted.end());
    EXPECT_EQ(text, wanted);
}

INSTANTIATE_TEST_SUITE_P(Texts, WrapTest, ::testing::ValuesIn(wrapCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct PileCase {
    const char* name;
    const char* letter;
    const char* mark;
    // Poppler keeps one of the marks a right-to-left line stacks on one spot.
    bool everyMarkCopied;
};

void PrintTo(const PileCase& c, std::ostream* out)
{
    *out << c.name;
}

// The longest ToUnicode entry's text, in bytes of UTF-16.
std::size_t longestToUnicodeEntry(const std::string& qdf)
{
    static const std::regex entry(R"(<[0-9A-F]{4}> <([0-9A-F]*)>)");
    std::size_t longest = 0;
    for (auto it = std::sregex_iterator(qdf.begin(), qdf.end(), entry); it != std::sregex_iterator(); ++it) {
        longest = std::max(longest, static_cast<std::size_t>((*it)[1].length()) / 2);
    }
    return longest;
}

class MarkPileTest : public UnicodeTextTest, public ::testing::WithParamInterface<PileCase> {};

// One letter under 100,000 combining marks: past thirty marks a new cluster
// starts, as in Unicode's stream-safe text, so that shaping takes time in
// proportion to the text and each cluster's ToUnicode entry stays within the
// 512 bytes a reader takes.
TEST_P(MarkPileTest, ShapesIntoEntriesAReaderTakes)
{
    constexpr int marks = 100'000;
    const PileCase& c = GetParam();
    std::string text = c.letter;
    for (int i = 0; i < marks; ++i) {
        text += c.mark;
    }
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.multiCell(60, 6, text, "", "L");
    std::string path = write(document);

    EXPECT_GT(longestToUnicodeEntry(m_content.qdf), 0u);
    EXPECT_LE(longestToUnicodeEntry(m_content.qdf), 512u);
    std::string copied = testing::extractText(path);
    EXPECT_EQ(copied.find("Illegal entry"), std::string::npos) << copied.substr(0, 200);
    if (c.everyMarkCopied) {
        EXPECT_NE(copied.find(c.letter), std::string::npos);
        std::size_t found = 0;
        for (auto at = copied.find(c.mark); at != std::string::npos; at = copied.find(c.mark, at + 1)) {
            ++found;
        }
        EXPECT_EQ(found, static_cast<std::size_t>(marks));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, MarkPileTest,
                         ::testing::Values(PileCase{"AcuteOnLatin", "a", "\xCC\x81", true},
                                           PileCase{"FathaOnArabic", "\xD8\xA8", "\xD9\x8E", false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct ClusterCase {
    const char* name;
    const char* typed;
};

void PrintTo(const ClusterCase& c, std::ostream* out)
{
    *out << c.name;
}

// Clusters whose glyphs are not their characters one for one: a conjunct
// of four characters in two glyphs ("ग्रा"), a vowel drawn before its
// consonant ("दि"), a vowel in two parts around its consonant ("லோ"),
// Thai marks stacked on a letter ("ข้"). Each word comes back whole from
// poppler, which reads the line's /ActualText, and from MuPDF, which
// reads only the ToUnicode entries in drawing order.
const ClusterCase clusterCases[] = {
    {"HindiConjunct", "\xE0\xA4\x9A\xE0\xA4\xBE\xE0\xA4\xAF Tea 500 "
                      "\xE0\xA4\x97\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAE"},
    {"HindiVowelBeforeItsConsonant", "\xE0\xA4\xA6\xE0\xA4\xBF\xE0\xA4\xB2\xE0\xA5\x8D\xE0\xA4\xB2"
                                     "\xE0\xA5\x80 \xE0\xA4\x95\xE0\xA4\xBF\xE0\xA4\xB0\xE0\xA4\xBE"
                                     "\xE0\xA4\xA8\xE0\xA4\xBE"},
    {"TamilTwoPartVowel", "\xE0\xAE\x85\xE0\xAE\xB0\xE0\xAE\xBF\xE0\xAE\x9A\xE0\xAE\xBF Rice 5 "
                          "\xE0\xAE\x95\xE0\xAE\xBF\xE0\xAE\xB2\xE0\xAF\x8B"},
    {"ThaiStackedMarks", "\xE0\xB8\x82\xE0\xB9\x89\xE0\xB8\xB2\xE0\xB8\xA7 Rice 5 "
                         "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x82\xE0\xB8\xA5"},
};

class ClusterReadBackTest : public UnicodeTextTest, public ::testing::WithParamInterface<ClusterCase> {};

// Every ToUnicode entry is one UTF-16 unit: Ghostscript garbles the rest
// of a longer one.
TEST_P(ClusterReadBackTest, CopiesAsTypedFromTheToUnicodeMapsAlone)
{
    const std::string typed = GetParam().typed;
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, typed, "", Advance::NextLine);
    std::string path = write(document);

    EXPECT_EQ(testing::words(testing::extractText(path)), typed);
    EXPECT_EQ(testing::words(testing::extractTextWithMuPdf(path)), typed);
    EXPECT_EQ(longestToUnicodeEntry(m_content.qdf), 2u);
    // PDFium reads the line's text to copy, and a price after it apart
    // only where that ends in a space.
    EXPECT_TRUE(std::regex_search(m_content.qdf, std::regex("/ActualText <(?:FEFF|feff)[0-9A-Fa-f]*0020>")));
}

INSTANTIATE_TEST_SUITE_P(Words, ClusterReadBackTest, ::testing::ValuesIn(clusterCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Tamil "கோ" is three glyphs for two characters: the vowel's two parts
// around the consonant. Its last glyph carries no character, so it is
// drawn as an outline: ink where it stands, and no code in the text.
TEST_F(UnicodeTextTest, AGlyphBeyondItsClustersCharactersIsInkWithoutText)
{
    const std::string typed = "\xE0\xAE\x95\xE0\xAF\x8B";
    text::Shaper shaper;
    const text::ShapedText& shaped = shaper.shape(typed, false);
    ASSERT_EQ(shaped.runs.size(), 1u);
    ASSERT_EQ(shaped.runs[0].glyphs.size(), 3u) << "the premise: a glyph more than characters";

    Document document;
    document.setFont("Arial", "", 14);
    document.addPage();
    document.setXY(40, 50);
    double width = document.textWidth(typed);
    document.cell(120, 10, typed, "", Advance::NextLine);
    std::string path = write(document);

    EXPECT_EQ(testing::drawnCodes(m_content.qdf).size(), 2u);
    EXPECT_EQ(testing::words(testing::extractTextWithMuPdf(path)), typed);
    PageRaster page(path, 1, 150);
    // The vowel's second part ends the word's ink, a side bearing short of
    // the word's advance.
    EXPECT_NEAR(page.rightmostInk(30, 51, 170, 59), 40 + cellMargin + width, 0.5);
}

// Korean comes from Hangul Sans, regular and bold, also the one syllable
// the CJK face has; a syllable outside the common set is drawn from its
// jamo and still copies as typed.
TEST_F(UnicodeTextTest, KoreanIsDrawnWholeByHangulSans)
{
    const std::string korean = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEA\xB0\x80\xEA\xB2\xA9\xED\x91\x9C";
    const std::string rare = "\xEB\xB7\x81 5";
    Document document;
    document.addPage();
    document.setFont("Arial", "B", 12);
    document.cell(0, 8, korean, "", Advance::NextLine);
    document.setFont("Arial", "", 12);
    document.cell(0, 8, korean, "", Advance::NextLine);
    document.cell(0, 8, rare, "", Advance::NextLine);
    std::string path = write(document);

    EXPECT_EQ(testing::words(testing::extractText(path)), korean + " " + korean + " " + rare);
    std::string listed = fonts(path);
    EXPECT_TRUE(std::regex_search(listed, std::regex(R"([A-Z]{6}\+HangulSans-Bold +CID TrueType)")))
        << listed;
    EXPECT_TRUE(std::regex_search(listed, std::regex(R"([A-Z]{6}\+HangulSans-Regular +CID TrueType)")))
        << listed;
    EXPECT_EQ(listed.find("DroidSansFallback"), std::string::npos) << listed;
    std::vector<std::string> codes = testing::drawnCodes(m_content.qdf);
    EXPECT_FALSE(codes.empty());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "0000"), 0);
}

// Readers reverse a right-to-left line and the characters of each glyph's
// entry with it: the words with a lam-alef ligature copy as typed.
TEST_F(UnicodeTextTest, LamAlefLigaturesCopyAsTyped)
{
    // "the hope", "no", "peace"; the first two hold a lam-alef each.
    const std::vector<std::string> typed = {"\xD8\xA7\xD9\x84\xD8\xA3\xD9\x85\xD9\x84", "\xD9\x84\xD8\xA7",
                                            "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"};
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, typed[0] + " " + typed[1] + " " + typed[2], "", Advance::NextLine);
    std::string path = write(document);

    std::string text = " " + testing::words(testing::withoutBidiControls(testing::extractText(path))) + " ";
    for (const std::string& word : typed) {
        EXPECT_NE(text.find(" " + word + " "), std::string::npos) << word << " not in:" << text;
    }
}

// A mark on a right-to-left letter (the shadda of "عمّان") goes with the
// letter's text, backwards, on the letter's glyph, and is drawn as an
// outline: poppler, which drops a shadda drawn as text, copies the word
// whole.
TEST_F(UnicodeTextTest, AMarkOnARightToLeftLetterCopiesWithIt)
{
    const std::string word = "\xD8\xB9\xD9\x85\xD9\x91\xD8\xA7\xD9\x86";
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, word, "", Advance::NextLine);
    std::string path = write(document);

    EXPECT_EQ(testing::words(testing::withoutBidiControls(testing::extractText(path))), word);
    EXPECT_EQ(testing::drawnCodes(m_content.qdf).size(), 4u) << "a code for the mark";
    EXPECT_NE(m_content.qdf.find(" f Q"), std::string::npos) << "no outline";
}

struct VisualOrderCase {
    const char* name;
    const char* typed;
    const char* onThePage;  // its words from left to right
};

void PrintTo(const VisualOrderCase& c, std::ostream* out)
{
    *out << c.name;
}

// A right-to-left line puts its words from right to left, and a number or
// a Latin word inside it reads left to right in its place.
const VisualOrderCase visualOrderCases[] = {
    {"HebrewStreet", "\xD7\xA8\xD7\x97\xD7\x95\xD7\x91 \xD7\x94\xD7\xA8\xD7\xA6\xD7\x9C 3",
     "3 \xD7\x94\xD7\xA8\xD7\xA6\xD7\x9C \xD7\xA8\xD7\x97\xD7\x95\xD7\x91"},
    {"ArabicWithLatinAndNumber",
     "\xD9\x82\xD9\x87\xD9\x88\xD8\xA9 Coffee 250 \xD8\xBA\xD8\xB1\xD8\xA7\xD9\x85",
     "\xD8\xBA\xD8\xB1\xD8\xA7\xD9\x85 Coffee 250 \xD9\x82\xD9\x87\xD9\x88\xD8\xA9"},
    {"LatinWithHebrew", "Bread \xD7\x9C\xD7\x97\xD7\x9D \xD7\x9E\xD7\x9C\xD7\x90 750 g",
     // The number after Hebrew words joins their right-to-left run.
     "Bread 750 \xD7\x9E\xD7\x9C\xD7\x90 \xD7\x9C\xD7\x97\xD7\x9D g"},
};

// The code points of `word` in the other order.
std::string reversed(const std::string& word)
{
    std::u32string characters;
    for (std::size_t i = 0; i < word.size();) {
        char32_t c = 0;
        int length = unicode::decodeUtf8(word, i, c);
        characters.push_back(c);
        i += static_cast<std::size_t>(std::max(length, 1));
    }
    std::string out;
    unicode::appendUtf8(out, std::u32string(characters.rbegin(), characters.rend()));
    return out;
}

class VisualOrderTest : public UnicodeTextTest, public ::testing::WithParamInterface<VisualOrderCase> {};

TEST_P(VisualOrderTest, WordsStandInTheirVisualOrder)
{
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, GetParam().typed, "", Advance::NextLine);
    std::string path = write(document);

    // poppler gives a right-to-left word's letters as drawn.
    std::istringstream typed(GetParam().typed);
    std::map<std::string, std::string> spelt;
    for (std::string word; typed >> word;) {
        spelt[word] = word;
        spelt[reversed(word)] = word;
    }
    std::vector<std::pair<double, std::string>> placed;
    for (const testing::WordBox& box : testing::wordBoxes(path)) {
        if (spelt.count(box.text)) {
            placed.emplace_back(box.left, spelt[box.text]);
        }
    }
    std::sort(placed.begin(), placed.end());
    std::string order;
    for (const auto& [left, word] : placed) {
        order += (order.empty() ? "" : " ") + word;
    }
    EXPECT_EQ(order, GetParam().onThePage);
}

INSTANTIATE_TEST_SUITE_P(Lines, VisualOrderTest, ::testing::ValuesIn(visualOrderCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A combining mark that the letter's face lacks and a later face of the
// chain has (the Devanagari stress sign after Cyrillic, Latin and Greek) is
// drawn from that face: no empty glyph, and it reads back.
TEST_F(UnicodeTextTest, AMarkOnlyALaterFaceHasDrawsNoEmptyGlyph)
{
    const std::string udatta = "\xE0\xA5\x91";
    const std::string typed = "\xD0\x96" + udatta + " a" + udatta + " \xCE\xB1" + udatta;
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, typed, "", Advance::NextLine);
    std::string path = write(document);

    std::vector<std::string> codes = testing::drawnCodes(m_content.qdf);
    EXPECT_GE(codes.size(), 6u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "0000"), 0);
    EXPECT_NE(fonts(path).find("NotoSansDevanagari-Regular"), std::string::npos);
    EXPECT_EQ(testing::words(testing::extractText(path)), typed);
}

// A glyph that stands for two characters (the CJK face draws the
// ideograph U+4E0D and its compatibility twin U+F967 alike) is drawn under
// a code for each, so that both texts copy as typed.
TEST_F(UnicodeTextTest, TwoTextsDrawnWithTheSameGlyphBothReadBack)
{
    const std::string sign = "\xEF\xA5\xA7";    // U+F967
    const std::string letter = "\xE4\xB8\x8D";  // U+4E0D
    const std::string cyrillic = "\xD0\x96 ";
    text::Shaper shaper;
    const std::uint32_t signGlyph = shaper.shape(sign, false).runs.at(0).glyphs.at(0).id;
    const std::uint32_t letterGlyph = shaper.shape(letter, false).runs.at(0).glyphs.at(0).id;
    ASSERT_EQ(signGlyph, letterGlyph) << "the premise: one glyph for both";

    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, cyrillic + sign + " " + letter + " " + sign + letter, "", Advance::NextLine);
    std::string path = write(document);

    EXPECT_EQ(testing::words(testing::extractText(path)),
              testing::words(cyrillic + sign + " " + letter + " " + sign + letter));
}

// Optional ligatures ("ff", "fi", "fl") are not formed: one glyph per
// letter, which every reader copies back as typed. The Cyrillic word puts
// the line through the shaper. Required ligatures stay: lam-alef is one
// glyph.
TEST_F(UnicodeTextTest, OptionalLigaturesAreNotFormed)
{
    const std::string typed = "\xD0\x9A\xD0\xBE\xD1\x84\xD0\xB5 Coffee office waffle";
    text::Shaper shaper;
    const text::ShapedText& shaped = shaper.shape(typed, false);
    std::size_t glyphs = 0;
    for (const text::GlyphRun& run : shaped.runs) {
        glyphs += run.glyphs.size();
        for (const text::Glyph& glyph : run.glyphs) {
            EXPECT_EQ(glyph.textLength, 1u) << "a glyph for several letters at " << glyph.textStart;
        }
    }
    EXPECT_EQ(glyphs, shaped.text.size());
    const std::size_t characters = shaped.text.size();
    const std::string lamAlef = "\xD9\x84\xD8\xA7";
    EXPECT_EQ(shaper.shape(lamAlef, false).runs.at(0).glyphs.size(), 1u);

    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, typed, "", Advance::NextLine);
    std::string path = write(document);
    EXPECT_EQ(testing::words(testing::extractText(path)), typed);
    EXPECT_EQ(testing::drawnCodes(m_content.qdf).size(), characters);
}

struct RunFaceCase {
    const char* name;
    const char* typed;
    const char* face;       // the face of the line's script
    const char* spaceFace;  // the face that draws every space of the line
    const char* digitFace;  // and every digit
};

void PrintTo(const RunFaceCase& c, std::ostream* out)
{
    *out << c.name;
}

// Spaces and digits take the face of the run around them where it has
// them, and otherwise the first face of the chain that does: never a face
// of another script further down the chain, which would split the line
// into pieces for a reader.
const RunFaceCase runFaceCases[] = {
    {"HebrewStreet", "\xD7\xA8\xD7\x97\xD7\x95\xD7\x91 \xD7\x94\xD7\xA8\xD7\xA6\xD7\x9C 3",
     "NotoSansHebrew-Regular", "NotoSansHebrew-Regular", "NotoSans-Regular"},
    {"HebrewWithNumberInside", "\xD7\x9C\xD7\x97\xD7\x9D 750 \xD7\x92\xD7\xA8\xD7\x9D 2",
     "NotoSansHebrew-Regular", "NotoSansHebrew-Regular", "NotoSans-Regular"},
    {"ArabicStartingWithNumber",
     "15 \xD8\xB4\xD8\xA7\xD8\xB1\xD8\xB9 \xD8\xA7\xD9\x84\xD8\xAA\xD8\xAD\xD8\xB1\xD9\x8A\xD8\xB1",
     "NotoSansArabic-Regular", "NotoSansArabic-Regular", "NotoSansArabic-Regular"},
    {"ThaiWithNumber", "\xE0\xB8\x8A\xE0\xB8\xB2 100 \xE0\xB8\x81\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\xA1",
     "NotoSansThai-Regular", "NotoSansThai-Regular", "NotoSans-Regular"},
    {"ChineseWithNumber", "\xE5\x8D\x97\xE4\xBA\xAC\xE8\xB7\xAF 100 \xE5\x8F\xB7", "DroidSansFallback",
     "NotoSans-Regular", "NotoSans-Regular"},
};

class RunFaceTest : public UnicodeTextTest, public ::testing::WithParamInterface<RunFaceCase> {};

TEST_P(RunFaceTest, SpacesAndDigitsTakeTheFaceOfTheirRun)
{
    const RunFaceCase& c = GetParam();
    text::Shaper shaper;
    const text::ShapedText& shaped = shaper.shape(c.typed, false);
    std::size_t spaces = 0;
    std::size_t digits = 0;
    for (const text::GlyphRun& run : shaped.runs) {
        std::string face(text::FontChain::instance().postScriptName(run.font));
        for (const text::Glyph& glyph : run.glyphs) {
            for (std::uint32_t i = glyph.textStart; i < glyph.textStart + glyph.textLength; ++i) {
                char32_t character = shaped.text.at(i);
                if (character == U' ') {
                    ++spaces;
                    EXPECT_EQ(face, c.spaceFace) << "space at " << i;
                } else if (character >= U'0' && character <= U'9') {
                    ++digits;
                    EXPECT_EQ(face, c.digitFace) << "digit at " << i;
                }
            }
        }
    }
    EXPECT_GE(spaces, 2u);
    EXPECT_GE(digits, 1u);

    // The file embeds the faces of the line's script and digits alone.
    Document document;
    document.setFont("Arial", "", 12);
    document.addPage();
    document.cell(0, 8, c.typed, "", Advance::NextLine);
    std::string listed = fonts(write(document));
    static const std::regex embedded(R"([A-Z]{6}\+([A-Za-z-]+) +CID TrueType)");
    std::set<std::string> faces;
    for (auto it = std::sregex_iterator(listed.begin(), listed.end(), embedded); it != std::sregex_iterator();
         ++it) {
        faces.insert((*it)[1].str());
    }
    EXPECT_EQ(faces, (std::set<std::string>{c.face, c.spaceFace, c.digitFace})) << listed;
}

INSTANTIATE_TEST_SUITE_P(Lines, RunFaceTest, ::testing::ValuesIn(runFaceCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Both faces of a family are embedded where the text is bold in one place
// and regular in another, each holding only its own glyphs.
TEST_F(UnicodeTextTest, BoldAndRegularAreSeparateSubsets)
{
    Document document;
    document.addPage();
    document.setFont("Arial", "B", 12);
    document.cell(0, 8, "\xD0\x90\xD0\x91", "", Advance::NextLine);
    document.setFont("Arial", "", 12);
    document.cell(0, 8, "\xD0\x92", "", Advance::NextLine);
    std::string listed = fonts(write(document));
    EXPECT_TRUE(std::regex_search(listed, std::regex(R"([A-Z]{6}\+NotoSans-Bold +CID TrueType)"))) << listed;
    EXPECT_TRUE(std::regex_search(listed, std::regex(R"([A-Z]{6}\+NotoSans-Regular +CID TrueType)")))
        << listed;
    // Each subset holds .notdef and its own letters.
    const std::string& qdf = m_content.qdf;
    static const std::regex widthsArray(R"(/W \[\s*0\s*\[([-0-9\s]+)\]\s*\])");
    std::vector<std::size_t> counts;
    for (auto it = std::sregex_iterator(qdf.begin(), qdf.end(), widthsArray); it != std::sregex_iterator();
         ++it) {
        std::istringstream numbers((*it)[1].str());
        counts.push_back(std::distance(std::istream_iterator<int>(numbers), std::istream_iterator<int>()));
    }
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 3}));
}

}  // namespace
}  // namespace pricelist::pdf
