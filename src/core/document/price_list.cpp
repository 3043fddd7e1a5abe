/*
 * Draws the price list from top to bottom and writes it to a file. The drawing helpers share the
 * document's current position, font and fill colour, so each relies on where the one before it
 * stopped and they must run in the order composePriceList calls them. The footer is not part of
 * that sequence: it is handed over as a callback before the first page is added. writePriceList
 * wraps the composing with opening the file, checking for errors and saving.
 */
#include "document/price_list.h"

#include "document/price_format.h"
#include "document/price_list_layout.h"
#include "pdf/file/local_time.h"
#include "pdf/file/number_format.h"
#include "pdf/page/document.h"
#include "vendor_contact.h"

namespace pricelist {

namespace {

using pdf::Advance;

constexpr std::string_view font = "Arial";
// Printed where the number of pages belongs, since that is not known while pages are still being
// drawn. The footer and setTotalPagesAlias must use the same text.
constexpr std::string_view totalPagesAlias = "{nb}";

// "Generated On: DD-MM-YYYY HH:MM:SS" in local time.
std::string generationLine()
{
    std::tm local = pdf::localNow();
    std::string line = "Generated On: ";
    pdf::appendInteger(line, static_cast<unsigned>(local.tm_mday), 2);
    line.push_back('-');
    // tm_mon counts from 0 and tm_year from 1900: March 2025 is held as 2 and 125.
    pdf::appendInteger(line, static_cast<unsigned>(local.tm_mon + 1), 2);
    line.push_back('-');
    pdf::appendInteger(line, static_cast<unsigned>(local.tm_year + 1900), 4);
    line.push_back(' ');
    pdf::appendInteger(line, static_cast<unsigned>(local.tm_hour), 2);
    line.push_back(':');
    pdf::appendInteger(line, static_cast<unsigned>(local.tm_min), 2);
    line.push_back(':');
    pdf::appendInteger(line, static_cast<unsigned>(local.tm_sec), 2);
    return line;
}

void drawBusinessBlock(pdf::Document& document, const BusinessDetails& details)
{
    document.setFont(font, "B", 13);
    document.setXY(130, 10);
    // The line breaks are added even around an empty field, so the text has four lines or more.
    std::string block = details.name + "\n" + details.address + "\n" + details.phone + "\n" + details.postal;
    document.multiCell(70, 6, block, "", "R");
}

void drawHeading(pdf::Document& document)
{
    document.setFont(font, "B", 16);
    // A fixed place below the logo, which ends at 10 + 30 = 40, and a block of four lines, which
    // ends at 10 + 4 * 6 = 34.
    document.setY(45);
    document.cell(0, 10, "PRICE LIST", "", Advance::NextLine, "C");
    document.setFont(font, "", 11);
    document.lineFeed(5);
    document.cell(0, 8, generationLine(), "", Advance::NextLine, "L");
}

void drawTable(pdf::Document& document, const std::vector<Item>& rows)
{
    document.lineFeed(5);
    document.setFont(font, "B", 11);
    document.setFillColor(240, 240, 240);
    document.cell(90, 8, "ITEM", "1", Advance::Right, "C", true);
    document.cell(90, 8, "PRICE (KES)", "1", Advance::NextLine, "C", true);
    // Back from the header's bold; the rows set no font of their own.
    document.setFont(font, "", 11);
    for (const Item& row : rows) {
        document.cell(90, 8, row.Item, "1", Advance::Right, "", false);
        // An empty stored price gives an empty text, so the row keeps its frame with a blank price
        // cell.
        document.cell(90, 8, printedPrice(row.Price), "1", Advance::NextLine, "R", false);
    }
}

}  // namespace

const std::string& footerText()
{
    // Built on the first call and kept, as the footer asks for it on every page.
    static const std::string text = "Powered by ZuduvAdozur | " + std::string(hostOf(vendor::vendorUrl)) +
                                    " | " + std::string(vendor::vendorPhone);
    return text;
}

void priceListFooter(pdf::Document& document)
{
    document.setY(-20);
    document.setFont(font, "I", 9);
    document.cell(0, 6, "Note: Prices are subject to change without prior notice.", "", Advance::NextLine,
                  "C");
    // A cell without height or text, framed at its top edge alone, gives the rule.
    document.cell(0, 0, "", "T", Advance::NextLine, "C");
    document.cell(0, 8, footerText(), "", Advance::Right, "C");
    // Placed anew, so the page line does not depend on the heights of the cells above it.
    document.setY(-10);
    std::string pageLine = "Page ";
    pdf::appendInteger(pageLine, static_cast<unsigned>(document.pageNumber()));
    pageLine.append(" of ").append(totalPagesAlias);
    document.cell(0, 6, pageLine, "", Advance::Right, "R");
}

void composePriceList(pdf::Document& document, const BusinessDetails& details, const std::vector<Item>& rows)
{
    document.setFont(font, "", 12);
    document.setTotalPagesAlias(std::string(totalPagesAlias));
    // Set before addPage, so that the first page has its footer too.
    document.setFooter([&document] { priceListFooter(document); });
    document.addPage();
    if (!details.logo.empty()) {
        document.image(details.logo, 15, 10, 30, 30);
    }
    drawBusinessBlock(document, details);
    drawHeading(document);
    drawTable(document, rows);
}

// The file is opened first so that a long list goes to it page by page, not
// held whole; the list's own errors still come before the file's, as when
// the file is opened once the list is complete.
Status writePriceList(const BusinessDetails& details, const std::vector<Item>& rows, const std::string& path)
{
    pdf::Document document;
    Result<pdf::OutputFile> file = pdf::OutputFile::create(path);
    // Pages go out early only to a file that replaces the old one on commit. Otherwise nothing is
    // handed over until save, after both checks below have passed.
    if (file && file->replacesOnCommit()) {
        document.streamTo(*file);
    }
    composePriceList(document, details, rows);
    if (!document.status()) {
        return document.status();
    }
    if (!file) {
        return file.status();
    }
    return document.save(*file);
}

}  // namespace pricelist
