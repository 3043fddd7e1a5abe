// The item table reader on files LibreOffice Calc wrote from one sheet in
// its different encodings and separators (fixtures/README.md says how).
#include "transfer/item_table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "table_description.h"

namespace pricelist::testing {
namespace {

using Lines = std::vector<std::string>;

struct FixtureCase {
    const char* file;
    std::string encoding;
    char separator;
    Lines expected;
};

// GoogleTest finds this by argument type and shows the file name, instead of the raw bytes of the
// struct, when a case fails.
void PrintTo(const FixtureCase& c, std::ostream* out)
{
    *out << c.file;
}

// The sheet's rows as read from a file whose prices are written `prices`.
Lines sheetRows(const std::vector<const char*>& names, const std::vector<const char*>& prices)
{
    // The four lists run in parallel, one index for each row of the sheet, so a new row needs an
    // entry in all of them.
    const double values[] = {4.5, 3.25, 55, 3, 12, 7000, 2.75, 1, 0.5, 7, 1234.5};
    const std::size_t lines[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    Lines rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        char value[32];
        const auto written = std::to_chars(value, value + sizeof value, values[i]);
        // to_chars writes the shortest form and no terminating zero, hence the end pointer. With
        // commaPrices the first row becomes "2: Café crème = 4.5 [4,5]": the value stays the same
        // and only the bracketed text follows the file.
        rows.push_back(std::to_string(lines[i]) + ": " + names[i] + " = " + std::string(value, written.ptr) +
                       " [" + prices[i] + "]");
    }
    return rows;
}

// The names are in UTF-8. The \x65 is a plain "e", escaped because a bare one would be taken as
// another hex digit of \xA9.
const std::vector<const char*> names = {
    "Caf\xC3\xA9 cr\xC3\xA8me",
    "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xC3\xA0 l'orange",
    "\xD0\xA5\xD0\xBB\xD0\xB5\xD0\xB1 \xD1\x80\xD0\xB6\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB9",
    "\xD8\xAE\xD8\xA8\xD8\xB2 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A",
    "\xE7\xBB\xBF\xE8\x8C\xB6 \xE6\x8A\xB9\xE8\x8C\xB6",
    "\xEA\xB9\x80\xEC\xB9\x98",
    "Tea, green \"special\"",
    "Two\nlines",
    "  spaces around  ",
    "Semi;colon",
    "Bi\xC3\xA8re \xE2\x82\xACuro",
};
const std::vector<const char*> pointPrices = {"4.5",  "3.25", "55",  "3", "12",    "7000",
                                              "2.75", "1",    "0.5", "7", "1234.5"};
const std::vector<const char*> commaPrices = {"4,5",  "3,25", "55",  "3", "12",    "7000",
                                              "2,75", "1",    "0,5", "7", "1234,5"};
const std::vector<const char*> windows1252Names = {
    names[0], names[1], "???? ??????", "??? ????", "?? ??",   "??",
    names[6], names[7], names[8],      names[9],   names[10],
};

// This has to stay below the name and price vectors: objects in one source file are initialised in
// order, and sheetRows reads them while the array is built.
const FixtureCase fixtureCases[] = {
    {"items_utf8_comma.csv", "UTF-8", ',', sheetRows(names, pointPrices)},
    {"items_utf8_semicolon_decimal_comma.csv", "UTF-8", ';', sheetRows(names, commaPrices)},
    {"items_windows1252.csv", "Windows-1252", ',', sheetRows(windows1252Names, pointPrices)},
    {"items_utf16.txt", "UTF-16LE", '\t', sheetRows(names, pointPrices)},
};

class CalcFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(CalcFixture, ReadsTheSheet)
{
    const FixtureCase& c = GetParam();
    const std::string bytes = readFile(std::string(TRANSFER_FIXTURES_DIR) + "/" + c.file);
    ASSERT_FALSE(bytes.empty()) << "missing fixture " << c.file;
    const Result<ItemTable> table = readItemTable(bytes);
    ASSERT_TRUE(table.ok()) << table.message();
    EXPECT_EQ(described(*table), c.expected);
    EXPECT_EQ(table->encoding, c.encoding);
    EXPECT_EQ(table->separator, c.separator);
    EXPECT_TRUE(table->hadHeader);
}

// Test names may hold only letters, digits and underscores, so "items_utf16.txt" becomes
// "items_utf16_txt".
INSTANTIATE_TEST_SUITE_P(Files, CalcFixture, ::testing::ValuesIn(fixtureCases), [](const auto& param) {
    std::string name = param.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return ch == '.'; }, '_');
    return name;
});

}  // namespace
}  // namespace pricelist::testing
