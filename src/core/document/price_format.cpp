#include "document/price_format.h"

#include <charconv>
#include <cmath>
#include <limits>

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
    auto end = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed, 2).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.front() == '-' && allZeros(text.substr(1))) {
        text.remove_prefix(1);
    }
    return std::string(text);
}

std::string_view hostOf(std::string_view url)
{
    auto scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
    }
    url = url.substr(0, url.find_first_of("/?#"));
    auto user = url.rfind('@');
    if (user != std::string_view::npos) {
        url.remove_prefix(user + 1);
    }
    if (!url.empty() && url.front() == '[') {
        auto close = url.find(']');
        return close == std::string_view::npos ? url.substr(1) : url.substr(1, close - 1);
    }
    return url.substr(0, url.find(':'));
}

}  // namespace pricelist
