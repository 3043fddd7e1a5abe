// The item table reader on what spreadsheets write: encodings, separators,
// quoting, line ends, which columns hold the names and prices, the rows it
// refuses and why, and input meant to break it.
#include "transfer/item_table_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_description.h"
#include "unicode/utf.h"

namespace pricelist::testing {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Encodes the text as UTF-16 bytes behind a byte order mark. A character past U+FFFF takes two
// units: U+1F35E becomes D83C DF5E, which in little-endian order is the bytes 3C D8 5E DF.
std::string utf16(std::u32string_view text, bool bigEndian)
{
    std::u16string units;
    for (const char32_t c : text) {
        unicode::appendUtf16(units, c);
    }
    // The mark is U+FEFF in the byte order of the text that follows, so it has to agree with the
    // order chosen in the loop.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    Lines expected;  // as described()
    // A case that leaves these out expects UTF-8, commas and a header. The members are filled in
    // order, so a case without a header has to spell out the encoding and separator as well.
    std::string encoding = "UTF-8";
    char separator = ',';
    bool header = true;
};

// Keeps the table's bytes, which may hold NULs or broken encodings, out of the failure output.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

const ReadCase readCases[] = {
    {"CommaWithHeader",
     "Item,Price\r\nBread,1.50\r\nMilk,0.99\r\n",
     {"2: Bread = 1.5 [1.50]", "3: Milk = 0.99 [0.99]"}},
    {"ByteOrderMarkDropped", "\xEF\xBB\xBFItem,Price\nCaf\xC3\xA9,2\n", {"2: Caf\xC3\xA9 = 2 [2]"}},
    {"Utf16LittleEndian",
     utf16(U"Item\tPrice\r\n\u0425\u043b\u0435\u0431\t3.5\r\n\U0001F35E\t1\r\n", false),
     {"2: \xD0\xA5\xD0\xBB\xD0\xB5\xD0\xB1 = 3.5 [3.5]", "3: \xF0\x9F\x8D\x9E = 1 [1]"},
     "UTF-16LE",
     '\t'},
    {"Utf16BigEndian", utf16(U"Item,Price\n\u8336,8\n", true), {"2: \xE8\x8C\xB6 = 8 [8]"}, "UTF-16BE"},
    {"Windows1252WhereNotUtf8",
     "Caf\xE9;3,50\n\x80uro co\xEFn;1\n",
     {"1: Caf\xC3\xA9 = 3.5 [3,50]", "2: \xE2\x82\xAC"
                                     "uro co\xC3\xAFn = 1 [1]"},
     "Windows-1252",
     ';',
     false},
    {"LineEndsMixed",
     "a,1\r\nb,2\nc,3\rd,4",
     {"1: a = 1 [1]", "2: b = 2 [2]", "3: c = 3 [3]", "4: d = 4 [4]"},
     "UTF-8",
     ',',
     false},
    {"QuotedSeparatorsQuotesAndLineBreaks",
     "Item,Price\n\"Tea, green\",1\n\"Say \"\"hi\"\"\",2\n\"Two\r\nlines\",3\n\"Old\rMac\",\"4\"\nafter,5\n",
     {"2: Tea, green = 1 [1]", "3: Say \"hi\" = 2 [2]", "4: Two\r\nlines = 3 [3]", "6: Old\rMac = 4 [4]",
      "8: after = 5 [5]"}},
    {"QuoteInsideAFieldIsText", "Item,Price\n12\" pizza,9\n", {"2: 12\" pizza = 9 [9]"}},
    {"ClipboardTabs",
     "Bread\t1.5\nMilk\t2\n",
     {"1: Bread = 1.5 [1.5]", "2: Milk = 2 [2]"},
     "UTF-8",
     '\t',
     false},
    {"TabsBeatCommasInNames",
     "Bread, white\t1.5\nRolls, brown\t2\n",
     {"1: Bread, white = 1.5 [1.5]", "2: Rolls, brown = 2 [2]"},
     "UTF-8",
     '\t',
     false},
    {"SemicolonsBeatDecimalCommas",
     "Item;Price\nBread;12,50\nMilk;3\n",
     {"2: Bread = 12.5 [12,50]", "3: Milk = 3 [3]"},
     "UTF-8",
     ';'},
    {"SemicolonThousandsGroups",
     "Item;Price\nA;1.234,50\nB;1.23,4\nC;1234.5\nD;12,\nE;1,2,3\n",
     {"2: A = 1234.5 [1.234,50]", "4: C = 1234.5 [1234.5]", "3 refused: price must be a number",
      "5 refused: price must be a number", "6 refused: price must be a number"},
     "UTF-8",
     ';'},
    {"DecimalCommaOnlyWithSemicolons",
     "Item,Price\nBread,\"12,50\"\n",
     {"2 refused: price must be a number"}},
    {"UnknownHeaderIsARefusedRow",
     "Artikel;Preis\nBrot;2\n",
     {"2: Brot = 2 [2]", "1 refused: price must be a number"},
     "UTF-8",
     ';',
     false},
    {"ColumnsFromTheData",
     "1001,Bread,x,1.50\n1002,Milk,y,0.99\n",
     {"1: Bread = 1.5 [1.50]", "2: Milk = 0.99 [0.99]"},
     "UTF-8",
     ',',
     false},
    {"PricesBeforeNames",
     "1.50,Bread\n0.99,Milk\n",
     {"1: Bread = 1.5 [1.50]", "2: Milk = 0.99 [0.99]"},
     "UTF-8",
     ',',
     false},
    {"HeaderWordsInAnyCaseAndOrder",
     "PRICES (EUR);Code;Product description\n2;x1;Tea\n",
     {"2: Tea = 2 [2]"},
     "UTF-8",
     ';'},
    {"ItemPriceNamesThePrices", "Item price,Item\n2,Tea\n", {"2: Tea = 2 [2]"}},
    {"HeaderWithOneKnownWord", "Name,Preis\nTea,2\n", {"2: Tea = 2 [2]"}},
    {"NameLikeAHeaderWordIsData",
     "Name tag,3.00\nLabel,1\n",
     {"1: Name tag = 3 [3.00]", "2: Label = 1 [1]"},
     "UTF-8",
     ',',
     false},
    {"BlankRowsSkipped", "\n\r\nItem,Price\n\n , \t\nBread,1\n,,\n", {"6: Bread = 1 [1]"}},
    {"ShortRows",
     "Item,Price\nBread\n,2\nMilk,\n",
     {"2 refused: all fields are required", "3 refused: all fields are required",
      "4 refused: all fields are required"}},
    {"PricesTheItemDialogRefuses",
     "Item,Price\nA,abc\nB,inf\nC,nan\nD,12 50\nE,$3\nF,1e999\n",
     {"2 refused: price must be a number", "3 refused: price must be a number",
      "4 refused: price must be a number", "5 refused: price must be a number",
      "6 refused: price must be a number", "7 refused: price must be a number"}},
    {"PricesTheItemDialogTakes",
     "Item,Price\nA,  3 \nB,-2\nC,1_000\nD,0x10p0\nE,\xC2\xA0 5\xE3\x80\x80\n",
     {"2: A = 3 [  3 ]", "3: B = -2 [-2]", "4: C = 1000 [1_000]", "5: D = 16 [0x10p0]",
      "6: E = 5 [\xC2\xA0 5\xE3\x80\x80]"}},
    {"NamesKeepTheirSpaces",
     "Item,Price\n  Salt ,1\n\" Sugar \",2\n",
     {"2:   Salt  = 1 [1]", "3:  Sugar  = 2 [2]"}},
    // A quote is closed by the next lone quote, however far; one that never
    // is refuses its row, and the lines after it are read with quotes as text.
    {"QuoteClosedLinesLater",
     "Item,Price\nBread,1\n\"Milk,2\nTea,3\n\"Rice,4\n",
     {"2: Bread = 1 [1]", "3: Milk,2\nTea,3\nRice = 4 [4]"}},
    {"QuoteNeverClosed",
     "Item,Price\nBread,1\n\"Milk,2\nTea,3\n\"\"Rice\"\",4\n",
     {"2: Bread = 1 [1]", "4: Tea = 3 [3]", "5: \"\"Rice\"\" = 4 [4]", "3 refused: a quote is not closed"}},
    {"NulBytes",
     "Item,Price\nBr\0ead,1\nMilk,2\0\nTea,3\n"s,
     {"4: Tea = 3 [3]", "2 refused: the name holds a NUL character", "3 refused: price must be a number"}},
};

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

// A refused row does not make the read fail: the result is ok in each of these cases, and the
// refusals show up only in the described lines.
TEST_P(ReadTable, GivesTheItemsAndRefusals)
{
    const ReadCase& c = GetParam();
    const Result<ItemTable> table = readItemTable(c.bytes);
    ASSERT_TRUE(table.ok()) << table.message();
    EXPECT_EQ(described(*table), c.expected);
    EXPECT_EQ(table->encoding, c.encoding);
    EXPECT_EQ(table->separator, c.separator);
    EXPECT_EQ(table->hadHeader, c.header);
    // Zero here means that the refusals in `expected` are the complete list, with none merely
    // counted.
    EXPECT_EQ(table->unlistedRefusals, 0u);
}

// The case name becomes part of the test name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ReadTable, ::testing::ValuesIn(readCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct UnreadableCase {
    const char* name;
    std::string bytes;
    const char* message;
};

void PrintTo(const UnreadableCase& c, std::ostream* out)
{
    *out << c.name;
}

// Here the read fails as a whole, with one message and no list of rows. A byte order mark alone
// counts as no content, as do lines of spaces and tabs. HeaderWithoutPrices has a known word for
// the names, but "Code" is not one for prices and "x" is not a number.
const UnreadableCase unreadableCases[] = {
    {"Empty", "", "there is no table to read"},
    {"ByteOrderMarkAlone", "\xEF\xBB\xBF", "there is no table to read"},
    {"OnlyLineEnds", "\r\n\n\r  \t\n", "there is no table to read"},
    {"NamesWithoutPrices", "Bread\nMilk\n", "no column of prices found"},
    {"HeaderWithoutPrices", "Item,Code\nBread,x\n", "no column of prices found"},
    {"PricesWithoutNames", "1\n2\n", "no column of item names found"},
};

class UnreadableTable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableTable, IsAnError)
{
    const Result<ItemTable> table = readItemTable(GetParam().bytes);
    // Stops the test if the read succeeded, so that message() is asked only of a failed result.
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableTable, ::testing::ValuesIn(unreadableCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Input meant to break the reader ----------------------------------------

TEST(HostileTable, TenMegabyteFieldIsOneName)
{
    const std::string name(10 * 1024 * 1024, 'x');
    // The same name is read once in quotes and once bare, as the two end differently: one at the
    // closing quote, the other at the separator.
    for (const std::string& bytes : {"Item,Price\n\"" + name + "\",1\n", "Item,Price\n" + name + ",1\n"}) {
        const Result<ItemTable> table = readItemTable(bytes);
        ASSERT_TRUE(table.ok()) << table.message();
        ASSERT_EQ(table->items.size(), 1u);
        // Comparing the sizes keeps ten megabytes of text out of the output when this fails.
        EXPECT_EQ(table->items[0].name.size(), name.size());
        EXPECT_EQ(table->items[0].line, 2u);
    }
}

TEST(HostileTable, MillionEmptyLinesAreSkipped)
{
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        std::string bytes;
        for (int i = 0; i < 1'000'000; ++i) {
            bytes += lineEnd;
        }
        bytes += "Bread,1" + lineEnd + lineEnd;
        const Result<ItemTable> table = readItemTable(bytes);
        ASSERT_TRUE(table.ok()) << table.message();
        // The million blank lines must not count towards the row limit either, which is also a
        // million: Bread would otherwise fall just past it and be refused.
        EXPECT_EQ(described(*table), Lines{"1000001: Bread = 1 [1]"});
    }
}

TEST(HostileTable, EveryLineOpeningAQuote)
{
    // Each line's quote closes the one before it, but the last line's
    // never closes: read once, that costs one scan to the end, not one per line.
    constexpr std::size_t pairs = 50'000;
    std::string bytes = "Item,Price\n";
    for (std::size_t i = 0; i < 2 * pairs + 1; ++i) {
        bytes += "\"a,1\n";
    }
    const Result<ItemTable> table = readItemTable(bytes);
    ASSERT_TRUE(table.ok()) << table.message();
    ASSERT_EQ(table->items.size(), pairs);
    EXPECT_EQ(table->items.back().name, "a,1\na");
    EXPECT_EQ(table->items.back().line, 2 * pairs);
    ASSERT_EQ(table->refused.size(), 1u);
    EXPECT_EQ(table->refused[0].line, 2 * pairs + 2);
    EXPECT_EQ(table->refused[0].reason, "a quote is not closed");
}

TEST(HostileTable, WideRowKeepsTheFirstColumns)
{
    // Each line has 2000002 fields, and those past the second are empty. They must neither hide
    // the name and price columns nor turn up in the result.
    std::string bytes =
        "Item,Price" + std::string(2'000'000, ',') + "\nBread,1" + std::string(2'000'000, ',') + "\n";
    const Result<ItemTable> table = readItemTable(bytes);
    ASSERT_TRUE(table.ok()) << table.message();
    EXPECT_EQ(described(*table), Lines{"2: Bread = 1 [1]"});
}

TEST(HostileTable, RefusalsBeyondTheListedAreCounted)
{
    std::string bytes = "Item,Price\n";
    // 500 more than the list holds, which is the number expected in unlistedRefusals.
    const std::size_t bad = maxListedRefusals + 500;
    for (std::size_t i = 0; i < bad; ++i) {
        bytes += "Bread,x\n";
    }
    bytes += "Milk,2\n";
    const Result<ItemTable> table = readItemTable(bytes);
    ASSERT_TRUE(table.ok()) << table.message();
    EXPECT_EQ(table->refused.size(), maxListedRefusals);
    EXPECT_EQ(table->unlistedRefusals, 500u);
    EXPECT_EQ(table->refused.back().line, maxListedRefusals + 1);
    ASSERT_EQ(table->items.size(), 1u);
    // A full list does not end the reading: the good row after the last bad one is still taken,
    // with its right line number.
    EXPECT_EQ(table->items[0].line, bad + 2);
}

TEST(HostileTable, RowsBeyondTheLimitAreNotRead)
{
    std::string bytes;
    bytes.reserve((maxTableRows + 10) * 4);
    // There is no header, so row and line numbers agree and the first row past the limit is on
    // line maxTableRows + 1.
    for (std::size_t i = 0; i < maxTableRows + 10; ++i) {
        bytes += "a,1\n";
    }
    const Result<ItemTable> table = readItemTable(bytes);
    ASSERT_TRUE(table.ok()) << table.message();
    EXPECT_EQ(table->items.size(), maxTableRows);
    // The ten rows past the limit give one refusal between them, placed on the first of them, and
    // the rows before it are kept.
    ASSERT_EQ(table->refused.size(), 1u);
    EXPECT_EQ(table->refused[0].line, maxTableRows + 1);
    // The limit is spelled out in this text, so a change of maxTableRows has to be followed here.
    EXPECT_EQ(table->refused[0].reason, "the table has more than 1000000 rows; the rest is not read");
}

TEST(HostileTable, TooLargeIsRefusedUnread)
{
    // The line ends alone fill the limit, and the two rows before them put the table 19 bytes over
    // it.
    const std::string bytes = "Item,Price\nBread,1\n" + std::string(maxTableBytes, '\n');
    const Result<ItemTable> table = readItemTable(bytes);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.message(), "the table is larger than 64 MB");
    // A table of exactly maxTableBytes is still accepted, so the limit itself is allowed.
    EXPECT_TRUE(readItemTable(std::string_view(bytes).substr(0, maxTableBytes)).ok());
}

TEST(HostileTable, BrokenEncodingsStillRead)
{
    // UTF-16 with a high surrogate alone and an odd byte at the end.
    std::string cut = utf16(U"Item,Price\nTea,1\nX", false);
    // The length is given because the bytes hold NULs, at which the string would otherwise end.
    // The literal is split after the first \0 because "\02" would be read as a single octal
    // escape.
    cut += std::string("\x3D\xD8,\0"
                       "2\0\n\0A",
                       9);
    const Result<ItemTable> utf16Table = readItemTable(cut);
    ASSERT_TRUE(utf16Table.ok()) << utf16Table.message();
    EXPECT_EQ(described(*utf16Table),
              (Lines{"2: Tea = 1 [1]", "3: X\xEF\xBF\xBD = 2 [2]", "4 refused: all fields are required"}));
    EXPECT_EQ(utf16Table->encoding, "UTF-16LE");

    // A byte order mark for UTF-8 on Windows-1252 bytes.
    const Result<ItemTable> misMarked = readItemTable("\xEF\xBB\xBFItem,Price\nCaf\xE9,1\n");
    ASSERT_TRUE(misMarked.ok()) << misMarked.message();
    // The byte E9 followed by a comma is not valid UTF-8, so the content outweighs the mark and
    // the text is read as Windows-1252.
    EXPECT_EQ(described(*misMarked), Lines{"2: Caf\xC3\xA9 = 1 [1]"});
    EXPECT_EQ(misMarked->encoding, "Windows-1252");
}

}  // namespace
}  // namespace pricelist::testing
