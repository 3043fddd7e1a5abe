/*
 * Appends numbers as decimal text to a caller's string. Digits come from std::to_chars on an
 * unsigned integer in a stack buffer, so no locale is involved; fractions are first scaled to
 * integers and the point is inserted between the digits.
 */
#include "pdf/number_format.h"

#include <charconv>
#include <cmath>

namespace pricelist::pdf {

namespace {

constexpr double powersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};

// Far beyond any page (a PDF reader's limit for reals is about 3.4e38, but
// keeping the scaled value inside 64 bits keeps the formatting in integers).
constexpr double largestOperand = 1e12;

}  // namespace

void appendFixed(std::string& out, double value, int decimals)
{
    // Must precede the clamp: fmin and fmax ignore a NaN operand, which would turn it into
    // largestOperand.
    if (std::isnan(value)) {
        value = 0;
    }
    // At most 1e12 times 1e6 gives 1e18, which fits a long long.
    value = std::fmax(-largestOperand, std::fmin(largestOperand, value));
    long long scaled = std::llround(value * powersOfTen[decimals]);
    unsigned long long magnitude = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled)
                                              : static_cast<unsigned long long>(scaled);
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    int count = static_cast<int>(end - digits);
    // The sign follows the rounded value: -0.001 with two decimals scales to 0 and gives "0.00".
    if (scaled < 0) {
        out.push_back('-');
    }
    // Too few digits for an integer part: 0.05 with two decimals scales to 5, so one zero is
    // padded in to give "0.05".
    if (count <= decimals) {
        out.push_back('0');
        if (decimals > 0) {
            out.push_back('.');
            out.append(static_cast<std::size_t>(decimals - count), '0');
            out.append(digits, end);
        }
        return;
    }
    out.append(digits, end - decimals);
    if (decimals > 0) {
        out.push_back('.');
        out.append(end - decimals, end);
    }
}

void appendInteger(std::string& out, unsigned long long value)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendPadded(std::string& out, unsigned long long value, int width)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    int count = static_cast<int>(end - digits);
    // A wider value is kept whole; without this test the negative difference would become a huge
    // count.
    if (count < width) {
        out.append(static_cast<std::size_t>(width - count), '0');
    }
    out.append(digits, end);
}

}  // namespace pricelist::pdf
