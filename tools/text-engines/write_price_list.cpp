// Writes a price list with the program's own core from a text file, so that
// scripts can put any text through the writer:
//
//   write_price_list <lines.txt> <out.pdf>
//
// The file is UTF-8: the first five lines are the business's name, address,
// phone, postal address and logo path (empty for none); each further line is
// an item, its name and price separated by a tab.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "document/price_list.h"

namespace {

using pricelist::BusinessDetails;
using pricelist::Item;

bool readLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line)) {
        return false;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

BusinessDetails readDetails(std::istream& in)
{
    BusinessDetails details;
    for (std::string* field :
         {&details.name, &details.address, &details.phone, &details.postal, &details.logo}) {
        readLine(in, *field);
    }
    return details;
}

std::vector<Item> readItems(std::istream& in)
{
    std::vector<Item> rows;
    for (std::string line; readLine(in, line);) {
        std::size_t tab = line.find('\t');
        std::string name = line.substr(0, tab);
        std::string price = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        rows.push_back({std::to_string(rows.size() + 1), name, price});
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: write_price_list <lines.txt> <out.pdf>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    BusinessDetails details = readDetails(in);
    std::vector<Item> rows = readItems(in);
    pricelist::Status status = pricelist::writePriceList(details, rows, argv[2]);
    if (!status.ok()) {
        std::cerr << status.message() << "\n";
        return 1;
    }
    return 0;
}
