#include "transfer/item_table_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "expect.h"
#include "numbers/price_text.h"
#include "unicode/utf.h"
#include "unicode/windows_1252.h"

namespace pricelist {

namespace {

// Columns after these are read past but not kept: a line of a million
// separators must not make a million empty fields.
constexpr std::size_t maxColumns = 256;
// The rows that decide the separator and the columns.
constexpr std::size_t sampleRows = 100;

// ---- Encoding -------------------------------------------------------------

struct DecodedText {
    std::string owned;      // the converted text, unless the input already was UTF-8
    std::string_view text;  // UTF-8, without a byte order mark
    std::string encoding;
};

DecodedText decoded(std::string_view bytes)
{
    DecodedText out;
    auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (startsWith("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        out.encoding = "UTF-8";
        // A file marked as UTF-8 that is not was most likely changed by an
        // editor that kept the mark.
        if (!unicode::isUtf8(bytes)) {
            out.owned = unicode::utf8FromWindows1252(bytes);
            out.encoding = "Windows-1252";
        }
    } else if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) {
        const bool bigEndian = bytes[0] == '\xFE';
        out.owned = unicode::utf8FromUtf16(bytes.substr(2), bigEndian);
        out.encoding = bigEndian ? "UTF-16BE" : "UTF-16LE";
    } else if (unicode::isUtf8(bytes)) {
        out.encoding = "UTF-8";
    } else {
        out.owned = unicode::utf8FromWindows1252(bytes);
        out.encoding = "Windows-1252";
    }
    out.text = out.owned.empty() ? bytes : std::string_view(out.owned);
    return out;
}

// ---- Records --------------------------------------------------------------

struct Record {
    std::size_t line = 0;
    std::vector<std::string> fields;  // the first maxColumns; only `fieldCount` of them are this record's
    std::size_t fieldCount = 0;       // stored fields of this record
    bool unclosedQuote = false;

    std::string_view field(std::size_t column) const
    {
        return column < fieldCount ? std::string_view(fields[column]) : std::string_view();
    }

    // The emptied string for the field at `index`, reusing the one the last
    // record had there; null past the kept columns.
    std::string* startField(std::size_t index)
    {
        if (index >= maxColumns) {
            return nullptr;
        }
        if (fields.size() <= index) {
            fields.emplace_back();
        }
        fieldCount = index + 1;
        fields[index].clear();
        return &fields[index];
    }
};

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool isBlank(const Record& record)
{
    for (std::size_t i = 0; i < record.fieldCount; ++i) {
        if (!isBlank(record.fields[i])) {
            return false;
        }
    }
    return true;
}

// Splits the text into records of fields, RFC 4180 style. A quote opens a
// quoted field only at the start of a field; inside, two quotes stand for
// one and separators and line breaks are text. A quote never closed makes
// its record refused, and the rest of the text is read from the next line
// with quotes as plain text, so that the scan stays linear.
class RecordReader {
public:
    RecordReader(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

    // The next record, blank ones included but empty lines skipped; false
    // at the end of the text.
    bool next(Record& record)
    {
        skipEmptyLines();
        if (m_at >= m_text.size()) {
            return false;
        }
        const std::size_t start = m_at;
        record.line = m_line;
        record.fieldCount = 0;
        record.unclosedQuote = false;
        for (std::size_t index = 0;; ++index) {
            const std::optional<bool> more = readField(record.startField(index));
            if (!more) {
                record.unclosedQuote = true;
                restartAfterLineOf(start, record.line);
                break;
            }
            if (!*more) {
                break;
            }
        }
        PRICELIST_EXPECT(m_at > start, "each record moves the reading on, so that the scan ends");
        return true;
    }

private:
    // Reads one field into `field` (dropped where null): whether another
    // field of the same record follows, or nothing for a quote never closed.
    std::optional<bool> readField(std::string* field)
    {
        if (m_quoting && m_at < m_text.size() && m_text[m_at] == '"' && !readQuoted(field)) {
            return std::nullopt;
        }
        std::size_t end = m_at;
        while (end < m_text.size() && !endsField(m_text[end])) {
            ++end;
        }
        append(field, m_text.substr(m_at, end - m_at));
        m_at = end;
        if (m_at == m_text.size()) {
            return false;
        }
        if (m_text[m_at] == m_separator) {
            ++m_at;
            return true;
        }
        m_at += lineEndLength();
        ++m_line;
        return false;
    }

    // Reads a quoted part from its opening quote to its closing one; false
    // when none closes it.
    bool readQuoted(std::string* field)
    {
        ++m_at;
        for (;;) {
            const std::size_t quote = m_text.find('"', m_at);
            if (quote == std::string_view::npos) {
                return false;
            }
            const std::string_view part = m_text.substr(m_at, quote - m_at);
            append(field, part);
            m_line += lineBreaks(part);
            m_at = quote + 1;
            if (m_at < m_text.size() && m_text[m_at] == '"') {
                append(field, "\"");
                ++m_at;
                continue;
            }
            return true;
        }
    }

    void restartAfterLineOf(std::size_t start, std::size_t line)
    {
        const std::size_t end = std::min(m_text.find_first_of("\r\n", start), m_text.size());
        m_at = end;
        if (m_at < m_text.size()) {
            m_at += lineEndLength();
        }
        m_line = line + 1;
        m_quoting = false;
    }

    static void append(std::string* field, std::string_view part)
    {
        if (field != nullptr) {
            field->append(part);
        }
    }

    // CRLF, LF and CR each end one line.
    static std::size_t lineBreaks(std::string_view text)
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
                ++count;
            }
        }
        return count;
    }

    // The length of the line end at the reading position: CRLF, or LF or CR alone.
    std::size_t lineEndLength() const
    {
        return m_text[m_at] == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n' ? 2 : 1;
    }

    bool endsField(char c) const { return c == m_separator || c == '\n' || c == '\r'; }

    // A file can hold millions of empty lines: passed over here, they cost
    // no record each.
    void skipEmptyLines()
    {
        while (m_at < m_text.size() && (m_text[m_at] == '\n' || m_text[m_at] == '\r')) {
            m_at += lineEndLength();
            ++m_line;
        }
    }

    std::string_view m_text;
    char m_separator;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    bool m_quoting = true;
};

// Calls `visit` on each non-blank record of the text until it returns false.
template <class Visit> void forEachRecord(std::string_view text, char separator, Visit visit)
{
    RecordReader reader(text, separator);
    Record record;
    while (reader.next(record)) {
        if ((record.unclosedQuote || !isBlank(record)) && !visit(record)) {
            return;
        }
    }
}

// ---- Separator ------------------------------------------------------------

// How many of the first rows have the same number of fields, more than one,
// when split at `separator`.
std::size_t agreeingRows(std::string_view text, char separator)
{
    std::vector<std::size_t> counts;
    forEachRecord(text, separator, [&](const Record& record) {
        if (!record.unclosedQuote) {
            counts.push_back(record.fieldCount);
        }
        return counts.size() < sampleRows;
    });
    std::size_t best = 0;
    for (const std::size_t count : counts) {
        if (count > 1) {
            best = std::max(best, static_cast<std::size_t>(std::count(counts.begin(), counts.end(), count)));
        }
    }
    return best;
}

// The separator that splits the most of the first rows into the same number
// of columns. On a tie the tab wins, as the clipboard's separator, then the
// semicolon, since a semicolon file's decimal commas would also split evenly.
char detectedSeparator(std::string_view text)
{
    char best = ',';
    std::size_t bestRows = 0;
    for (const char separator : {'\t', ';', ','}) {
        const std::size_t rows = agreeingRows(text, separator);
        if (rows > bestRows) {
            best = separator;
            bestRows = rows;
        }
    }
    return best;
}

// ---- Prices ---------------------------------------------------------------

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "12,50", "-0,5" or "1.234,50" as "12.50", "-0.5", "1234.50": the decimal
// comma that Excel writes where it separates with semicolons. Nothing for
// any other text.
std::optional<std::string> withDecimalPoint(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, last - first + 1);
    std::string out;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        out += text.front();
        text.remove_prefix(1);
    }
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == text.size()) {
        return std::nullopt;
    }
    const std::string_view whole = text.substr(0, comma);
    const std::string_view fraction = text.substr(comma + 1);
    if (!std::all_of(fraction.begin(), fraction.end(), isDigit)) {
        return std::nullopt;
    }
    // The whole part: digits, or groups of three after a first of one to three.
    std::size_t groupLength = 0;
    bool grouped = false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (whole[i] == '.') {
            const bool firstGroupFits = grouped || (groupLength >= 1 && groupLength <= 3);
            if (!firstGroupFits || (grouped && groupLength != 3)) {
                return std::nullopt;
            }
            grouped = true;
            groupLength = 0;
        } else if (isDigit(whole[i])) {
            out += whole[i];
            ++groupLength;
        } else {
            return std::nullopt;
        }
    }
    if (groupLength == 0 || (grouped && groupLength != 3)) {
        return std::nullopt;
    }
    out += '.';
    out += fraction;
    return out;
}

struct PriceReading {
    bool decimalComma = false;

    std::optional<double> operator()(std::string_view text) const
    {
        if (std::optional<double> price = readPrice(text)) {
            return price;
        }
        if (!decimalComma) {
            return std::nullopt;
        }
        const std::optional<std::string> pointed = withDecimalPoint(text);
        return pointed ? readPrice(*pointed) : std::nullopt;
    }
};

// ---- Columns --------------------------------------------------------------

constexpr std::size_t noColumn = static_cast<std::size_t>(-1);

struct Columns {
    std::size_t name = noColumn;
    std::size_t price = noColumn;
    bool header = false;
};

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a header cell names the column with one of `words`: one of its
// words, in any case and with a plural s, is one of them, and it holds no
// digit ("Item name", "Unit price", "PRICES (EUR)"; not "Item 5").
bool headerNames(std::string_view cell, std::initializer_list<std::string_view> words)
{
    if (std::any_of(cell.begin(), cell.end(), isDigit)) {
        return false;
    }
    std::string word;
    auto known = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
    auto matches = [&] {
        const std::string_view w = word;
        return known(w) || (w.size() > 1 && w.back() == 's' && known(w.substr(0, w.size() - 1)));
    };
    for (const char c : cell) {
        const char l = lowered(c);
        if (l >= 'a' && l <= 'z') {
            word += l;
            continue;
        }
        if (matches()) {
            return true;
        }
        word.clear();
    }
    return matches();
}

bool namesItems(std::string_view cell)
{
    return headerNames(cell, {"item", "name", "product", "description"});
}

bool namesPrices(std::string_view cell)
{
    return headerNames(cell, {"price", "cost", "amount"});
}

// "Item price" names the prices, not the items.
bool namesItemsAlone(std::string_view cell)
{
    return namesItems(cell) && !namesPrices(cell);
}

std::size_t firstColumn(const Record& record, bool (*names)(std::string_view))
{
    for (std::size_t i = 0; i < record.fieldCount; ++i) {
        if (names(record.fields[i])) {
            return i;
        }
    }
    return noColumn;
}

// What the first rows say of each column: how many cells read as prices and
// how many hold other text.
struct ColumnCounts {
    std::vector<std::size_t> prices;
    std::vector<std::size_t> texts;

    void add(const Record& record, const PriceReading& readPrice)
    {
        if (prices.size() < record.fieldCount) {
            prices.resize(record.fieldCount);
            texts.resize(record.fieldCount);
        }
        for (std::size_t i = 0; i < record.fieldCount; ++i) {
            if (isBlank(record.fields[i])) {
                continue;
            }
            ++(readPrice(record.fields[i]) ? prices : texts)[i];
        }
    }

    bool isPrices(std::size_t i) const { return prices[i] > 0 && prices[i] >= texts[i]; }
    bool isText(std::size_t i) const { return texts[i] > prices[i]; }
};

// The first text column; else the first column with anything in it but the prices.
std::size_t nameColumn(const ColumnCounts& counts, std::size_t price)
{
    for (std::size_t i = 0; i < counts.texts.size(); ++i) {
        if (i != price && counts.isText(i)) {
            return i;
        }
    }
    for (std::size_t i = 0; i < counts.texts.size(); ++i) {
        if (i != price && counts.prices[i] + counts.texts[i] > 0) {
            return i;
        }
    }
    return noColumn;
}

// The first column of prices after the names (a leading column of numbers
// is more often a code than a price), else the first one before them.
std::size_t priceColumn(const ColumnCounts& counts, std::size_t name)
{
    const std::size_t from = name == noColumn ? 0 : name + 1;
    for (std::size_t i = from; i < counts.prices.size(); ++i) {
        if (counts.isPrices(i)) {
            return i;
        }
    }
    for (std::size_t i = 0; i < std::min(from, counts.prices.size()); ++i) {
        if (i != name && counts.isPrices(i)) {
            return i;
        }
    }
    return noColumn;
}

// The columns a first row names, when it is a header: it names the items or
// the prices, and none of its cells reads as a price.
Columns headerColumns(const Record& first, const PriceReading& readPrice)
{
    for (std::size_t i = 0; i < first.fieldCount; ++i) {
        if (readPrice(first.fields[i])) {
            return Columns{};
        }
    }
    Columns columns{firstColumn(first, namesItemsAlone), firstColumn(first, namesPrices), false};
    columns.header = columns.name != noColumn || columns.price != noColumn;
    return columns;
}

Result<Columns> detectedColumns(std::string_view text, char separator, const PriceReading& readPrice)
{
    Columns columns;
    ColumnCounts counts;
    bool first = true;
    std::size_t rows = 0;
    forEachRecord(text, separator, [&](const Record& record) {
        if (record.unclosedQuote) {
            return true;
        }
        if (std::exchange(first, false)) {
            columns = headerColumns(record, readPrice);
            if (columns.header) {
                return true;
            }
        }
        counts.add(record, readPrice);
        return ++rows < sampleRows;
    });
    if (columns.name == noColumn) {
        columns.name =
            nameColumn(counts, columns.price != noColumn ? columns.price : priceColumn(counts, noColumn));
    }
    if (columns.price == noColumn) {
        columns.price = priceColumn(counts, columns.name);
    }
    if (columns.name == noColumn) {
        return Error{"no column of item names found"};
    }
    if (columns.price == noColumn) {
        return Error{"no column of prices found"};
    }
    return columns;
}

// ---- Rows -----------------------------------------------------------------

void refuse(ItemTable& table, std::size_t line, std::string reason)
{
    if (table.refused.size() < maxListedRefusals) {
        table.refused.push_back({line, std::move(reason)});
    } else {
        ++table.unlistedRefusals;
    }
}

// The reason a row cannot be stored, as the Add Item dialog would give it;
// nothing when it can.
std::optional<std::string> refusal(std::string_view name, std::string_view priceText,
                                   const std::optional<double>& price)
{
    if (name.empty() || priceText.empty()) {
        return "all fields are required";
    }
    if (name.find('\0') != std::string_view::npos) {
        return "the name holds a NUL character";
    }
    if (!price) {
        return "price must be a number";
    }
    return std::nullopt;
}

void readRows(std::string_view text, const Columns& columns, const PriceReading& readPrice, ItemTable& table)
{
    bool skipHeader = columns.header;
    std::size_t rows = 0;
    forEachRecord(text, table.separator, [&](const Record& record) {
        if (skipHeader) {
            skipHeader = false;
            return true;
        }
        if (++rows > maxTableRows) {
            table.refused.push_back({record.line, "the table has more than " + std::to_string(maxTableRows) +
                                                      " rows; the rest is not read"});
            return false;
        }
        if (record.unclosedQuote) {
            refuse(table, record.line, "a quote is not closed");
            return true;
        }
        const std::string_view name = record.field(columns.name);
        const std::string_view priceText = record.field(columns.price);
        const std::optional<double> price = readPrice(priceText);
        if (std::optional<std::string> reason = refusal(name, priceText, price)) {
            refuse(table, record.line, std::move(*reason));
            return true;
        }
        table.items.push_back({record.line, std::string(name), *price, std::string(priceText)});
        return true;
    });
}

}  // namespace

Result<ItemTable> readItemTable(std::string_view bytes)
{
    if (bytes.size() > maxTableBytes) {
        return Error{"the table is larger than " + std::to_string(maxTableBytes / (1024 * 1024)) + " MB"};
    }
    const DecodedText decodedText = decoded(bytes);
    const std::string_view text = decodedText.text;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Error{"there is no table to read"};
    }
    ItemTable table;
    table.encoding = decodedText.encoding;
    table.separator = detectedSeparator(text);
    const PriceReading readPrice{table.separator == ';'};
    const Result<Columns> columns = detectedColumns(text, table.separator, readPrice);
    if (!columns) {
        return Error{columns.message()};
    }
    table.hadHeader = columns->header;
    readRows(text, *columns, readPrice, table);
    return table;
}

}  // namespace pricelist
