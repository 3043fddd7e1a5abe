#include "pdf/file/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace pricelist::pdf {

namespace {

constexpr double powersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};

// Far beyond any page (a PDF reader's limit for reals is about 3.4e38, but
// keeping the scaled value inside 64 bits keeps the formatting in integers).
constexpr double largestOperand = 1e12;

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

long long toHundredths(double value)
{
    // NaN fails both comparisons.
    if (!(value > -largestOperand && value < largestOperand)) {
        value = std::isnan(value) ? 0 : std::copysign(largestOperand, value);
    }
    double scaled = value * 100.0;
    return static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

char* writeHundredths(char* out, long long hundredths)
{
    if (hundredths < 0) {
        *out++ = '-';
    }
    unsigned long long magnitude = hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths)
                                                  : static_cast<unsigned long long>(hundredths);
    auto cents = static_cast<unsigned>(magnitude % 100);
    unsigned long long whole = magnitude / 100;
    // The integer part is written from its last digit back, in place.
    int length = 1;
    for (unsigned long long rest = whole; rest >= 10; rest /= 10) {
        ++length;
    }
    char* point = out + length;
    char* first = point;
    while (whole >= 100) {
        first -= 2;
        std::memcpy(first, digitPairs + 2 * (whole % 100), 2);
        whole /= 100;
    }
    if (whole >= 10) {
        std::memcpy(first - 2, digitPairs + 2 * whole, 2);
    } else {
        first[-1] = static_cast<char>('0' + whole);
    }
    *point = '.';
    std::memcpy(point + 1, digitPairs + 2 * cents, 2);
    return point + 3;
}

char* writeFixed(char* out, double value, int decimals)
{
    // Two decimals of a value a page can hold, the operands of almost every
    // operator, without the general path's library calls. NaN fails both
    // comparisons and takes the general path.
    if (decimals == 2 && value > -1e9 && value < 1e9) {
        return writeHundredths(out, toHundredths(value));
    }
    if (std::isnan(value)) {
        value = 0;
    }
    value = std::fmax(-largestOperand, std::fmin(largestOperand, value));
    double scaled = value * powersOfTen[decimals];
    // Halves round away from zero; a few thousandths of a point either way
    // make no difference on a page.
    auto rounded = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (rounded < 0) {
        *out++ = '-';
    }
    unsigned long long magnitude = rounded < 0 ? 0ULL - static_cast<unsigned long long>(rounded)
                                               : static_cast<unsigned long long>(rounded);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    int count = static_cast<int>(end - digits);
    int integerDigits = count - decimals;
    if (integerDigits <= 0) {
        *out++ = '0';
    } else {
        std::memcpy(out, digits, static_cast<std::size_t>(integerDigits));
        out += integerDigits;
    }
    if (decimals > 0) {
        *out++ = '.';
        for (int i = integerDigits; i < 0; ++i) {
            *out++ = '0';
        }
        int fractionDigits = std::min(count, decimals);
        std::memcpy(out, end - fractionDigits, static_cast<std::size_t>(fractionDigits));
        out += fractionDigits;
    }
    return out;
}

char* writeInteger(char* out, unsigned long long value, int width)
{
    char digits[maxIntegerLength];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto count = static_cast<int>(end - digits); count < width; ++count) {
        *out++ = '0';
    }
    return std::copy(digits, end, out);
}

}  // namespace pricelist::pdf
