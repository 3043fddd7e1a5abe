#include "transfer/item_table_writer.h"

#include <string_view>

namespace pricelist {

namespace {

bool hasOuterSpace(std::string_view field)
{
    return !field.empty() &&
           (field.front() == ' ' || field.back() == ' ' || field.front() == '\t' || field.back() == '\t');
}

// Quotes a field that holds the separator, a quote or a line break (RFC
// 4180), and one with spaces at either end, which some readers would drop.
void appendField(std::string& out, std::string_view field, char separator)
{
    const bool quote =
        field.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos ||
        hasOuterSpace(field);
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

std::string writeRows(const std::vector<Item>& items, char separator, std::string_view start)
{
    std::string out(start);
    for (const Item& item : items) {
        appendField(out, item.Item, separator);
        out += separator;
        appendField(out, item.Price, separator);
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string writeItemsCsv(const std::vector<Item>& items)
{
    // The byte order mark is what makes Excel read the file as UTF-8.
    return writeRows(items, ',', "\xEF\xBB\xBFItem,Price\r\n");
}

std::string writeItemsTsv(const std::vector<Item>& items)
{
    return writeRows(items, '\t', "");
}

}  // namespace pricelist
