#include "transfer/price_change.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "expect.h"

namespace pricelist {

namespace {

// 128 bits hold the product of two 17-digit mantissas scaled by 10^4.
__extension__ using Wide = __int128;

// A decimal number m * 10^e: a price or a change as the user wrote it, read
// from the shortest text that gives its double back.
struct Decimal {
    Wide mantissa = 0;
    int exponent = 0;
};

// Decimals whose exponents lie this far apart are not aligned exactly; the
// change is then worked in binary, where the cents are long past mattering.
constexpr int maxAlignment = 18;
constexpr Wide wideLimit = static_cast<Wide>(1) << 120;
// A sum of two numbers below the limit stays exact.
static_assert(sizeof(Wide) == 16, "the limit leaves room for a sum in 128 bits");

Wide powerOfTen(int n)
{
    PRICELIST_EXPECT(n >= 0 && n <= maxAlignment, "powers of ten stay within the exact range");
    Wide power = 1;
    for (int i = 0; i < n; ++i) {
        power *= 10;
    }
    return power;
}

bool fits(Wide value)
{
    return value < wideLimit && value > -wideLimit;
}

std::optional<Decimal> decimalOf(double value)
{
    // The shortest scientific text, "-d.ddde-05": up to 17 digits and the exponent.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (written.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    Decimal decimal;
    int digitsAfterPoint = 0;
    bool afterPoint = false;
    const char* at = text;
    const bool negative = *at == '-';
    at += negative ? 1 : 0;
    for (; *at != 'e'; ++at) {
        if (*at == '.') {
            afterPoint = true;
            continue;
        }
        decimal.mantissa = decimal.mantissa * 10 + (*at - '0');
        digitsAfterPoint += afterPoint ? 1 : 0;
    }
    int exponent = 0;
    ++at;
    at += *at == '+' ? 1 : 0;
    std::from_chars(at, written.ptr, exponent);
    decimal.exponent = exponent - digitsAfterPoint;
    decimal.mantissa = negative ? -decimal.mantissa : decimal.mantissa;
    return decimal;
}

// Both numbers with the smaller exponent of the two; nothing when that
// would leave the exact range.
bool align(Decimal& a, Decimal& b)
{
    Decimal& larger = a.exponent > b.exponent ? a : b;
    const int smaller = std::min(a.exponent, b.exponent);
    const int shift = larger.exponent - smaller;
    if (shift > maxAlignment) {
        return false;
    }
    const Wide scale = powerOfTen(shift);
    if (!fits(a.mantissa) || !fits(b.mantissa) || larger.mantissa > wideLimit / scale ||
        larger.mantissa < -wideLimit / scale) {
        return false;
    }
    larger.mantissa *= scale;
    larger.exponent = smaller;
    return true;
}

std::optional<Decimal> sum(Decimal a, Decimal b)
{
    if (!align(a, b)) {
        return std::nullopt;
    }
    return Decimal{a.mantissa + b.mantissa, a.exponent};
}

std::optional<Decimal> product(const Decimal& a, const Decimal& b)
{
    const Wide limit = static_cast<Wide>(1) << 60;
    if (a.mantissa >= limit || a.mantissa <= -limit || b.mantissa >= limit || b.mantissa <= -limit) {
        return std::nullopt;
    }
    return Decimal{a.mantissa * b.mantissa, a.exponent + b.exponent};
}

// The new price before rounding: old * (100 + by) / 100, or old + by.
std::optional<Decimal> changed(const Decimal& old, const Decimal& by, PriceChangeKind kind)
{
    if (kind == PriceChangeKind::Amount) {
        return sum(old, by);
    }
    const std::optional<Decimal> factor = sum(Decimal{100, 0}, by);
    if (!factor) {
        return std::nullopt;
    }
    std::optional<Decimal> scaled = product(old, *factor);
    if (scaled) {
        scaled->exponent -= 2;
    }
    return scaled;
}

// numerator / denominator rounded the given way; the denominator is positive.
Wide divideRounded(Wide numerator, Wide denominator, Rounding rounding)
{
    PRICELIST_EXPECT(denominator > 0, "a rounding step is positive");
    Wide quotient = numerator / denominator;  // towards zero
    const Wide remainder = numerator % denominator;
    if (remainder == 0) {
        return quotient;
    }
    const bool negative = numerator < 0;
    switch (rounding) {
    case Rounding::Up:
        return negative ? quotient : quotient + 1;
    case Rounding::Down:
        return negative ? quotient - 1 : quotient;
    case Rounding::Nearest:
        break;
    }
    const Wide twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice >= denominator) {
        quotient += negative ? -1 : 1;
    }
    return quotient;
}

// `value` as a whole number of `step`s, rounded, and back: nothing when the
// exponents lie too far apart for the exact range.
std::optional<Decimal> roundedToStep(Decimal value, const Decimal& step, Rounding rounding)
{
    Decimal unit{step.mantissa, step.exponent};
    if (!align(value, unit) || unit.mantissa <= 0) {
        return std::nullopt;
    }
    const Wide steps = divideRounded(value.mantissa, unit.mantissa, rounding);
    return Decimal{steps * unit.mantissa, unit.exponent};
}

// The double nearest to the decimal, read as text so that it is rounded
// once; beyond the doubles' range, infinity or zero.
double toDouble(const Decimal& decimal)
{
    Wide magnitude = decimal.mantissa < 0 ? -decimal.mantissa : decimal.mantissa;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    const bool negative = decimal.mantissa < 0;
    const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(decimal.exponent);
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        value = decimal.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        value = negative ? -value : value;
    }
    return value;
}

// The same change worked in binary, for numbers beyond the exact range.
double changedInBinary(double oldPrice, const PriceChange& change)
{
    double price =
        change.kind == PriceChangeKind::Percent ? oldPrice * (100 + change.by) / 100 : oldPrice + change.by;
    if (change.step <= 0) {
        return price;
    }
    const double steps = price / change.step;
    switch (change.rounding) {
    case Rounding::Up:
        return std::ceil(steps) * change.step;
    case Rounding::Down:
        return std::floor(steps) * change.step;
    case Rounding::Nearest:
        break;
    }
    return std::round(steps) * change.step;
}

std::optional<double> changedExactly(double oldPrice, const PriceChange& change)
{
    const std::optional<Decimal> old = decimalOf(oldPrice);
    const std::optional<Decimal> by = decimalOf(change.by);
    if (!old || !by) {
        return std::nullopt;
    }
    std::optional<Decimal> price = changed(*old, *by, change.kind);
    if (price && change.step > 0) {
        const std::optional<Decimal> step = decimalOf(change.step);
        price = step ? roundedToStep(*price, *step, change.rounding) : std::nullopt;
    }
    if (!price) {
        return std::nullopt;
    }
    return toDouble(*price);
}

}  // namespace

std::optional<double> changedPrice(double oldPrice, const PriceChange& change)
{
    if (!std::isfinite(oldPrice) || !std::isfinite(change.by) || !std::isfinite(change.step)) {
        return std::nullopt;
    }
    const double price = changedExactly(oldPrice, change).value_or(changedInBinary(oldPrice, change));
    if (!std::isfinite(price) || price < 0) {
        return std::nullopt;
    }
    // -0 would be stored as "-0.0".
    return price == 0 ? 0.0 : price;
}

}  // namespace pricelist
