/*
 * Turns prices into the text the list shows and cuts web addresses down to their host.
 * printedPrice edits the digits of a plain decimal directly and sends the rest through parseFloat
 * and formatPrice; both ways must give the same text.
 */
#include "document/price_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "numbers/parse_float.h"

namespace pricelist {

namespace {

bool allZeros(std::string_view digits)
{
    return digits.find_first_not_of("0.") == std::string_view::npos;
}

}  // namespace

std::string formatPrice(double price)
{
    if (std::isnan(price)) {
        return "NaN";
    }
    if (std::isinf(price)) {
        return price > 0 ? "+Inf" : "-Inf";
    }
    // The largest double has 309 integer digits.
    char buffer[std::numeric_limits<double>::max_exponent10 + 8];
    // A sign, 309 digits, the point and two decimals make 313 characters, within the buffer's 316.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed, 2).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    // -0.004 comes out as "-0.00" and loses its sign; "-0.01" keeps it.
    if (text.front() == '-' && allZeros(text.substr(1))) {
        text.remove_prefix(1);
    }
    return std::string(text);
}

std::string printedPrice(std::string_view stored)
{
    if (stored.empty()) {
        return {};
    }
    // Up to 13 integer digits, a double is within a thousandth of the
    // decimal it was read from, so rounding it to cents gives the decimal's
    // own digits back.
    constexpr std::size_t maxIntegerDigits = 13;
    constexpr std::size_t maxDecimals = 2;
    std::size_t point = stored.find('.');
    std::string_view integer = stored.substr(0, point);
    std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : stored.substr(point + 1);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool plain = !integer.empty() && integer.size() <= maxIntegerDigits &&
                 std::all_of(integer.begin(), integer.end(), isDigit) &&
                 (point == std::string_view::npos || (!decimals.empty() && decimals.size() <= maxDecimals)) &&
                 std::all_of(decimals.begin(), decimals.end(), isDigit);
    // A sign, an exponent or a third decimal goes the long way: "1.234" gives "1.23".
    if (!plain) {
        return formatPrice(parseFloat(stored));
    }
    // "007.5" becomes "7.50"; for "000" the search finds nothing, and size less one keeps a single
    // zero.
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size() - 1));
    std::string text(integer);
    text.push_back('.');
    text.append(decimals);
    text.append(maxDecimals - decimals.size(), '0');
    return text;
}

std::string_view hostOf(std::string_view url)
{
    auto scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
    }
    // Cut before the search for '@', so that one in a path is not taken for the end of a user
    // name.
    url = url.substr(0, url.find_first_of("/?#"));
    auto user = url.rfind('@');
    if (user != std::string_view::npos) {
        url.remove_prefix(user + 1);
    }
    // The colons of a bracketed IPv6 address are no port mark: "[::1]:80" gives "::1".
    if (!url.empty() && url.front() == '[') {
        auto close = url.find(']');
        return close == std::string_view::npos ? url.substr(1) : url.substr(1, close - 1);
    }
    return url.substr(0, url.find(':'));
}

}  // namespace pricelist
