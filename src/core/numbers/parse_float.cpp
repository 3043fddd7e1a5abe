#include "numbers/parse_float.h"

// from_chars is locale-independent and rounds to nearest with ties to even;
// the grammar around it is checked here, since from_chars accepts neither a
// plus sign, underscores nor a 0x prefix, and reads "inf"/"nan" on its own terms.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace pricelist {

namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerWord)
{
    return text.size() == lowerWord.size() &&
           std::equal(text.begin(), text.end(), lowerWord.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// "inf" and "infinity" with an optional sign, "nan" without one, any case.
std::optional<double> special(std::string_view text)
{
    if (equalsIgnoringCase(text, "nan")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
        const double infinity = std::numeric_limits<double>::infinity();
        return negative ? -infinity : infinity;
    }
    return std::nullopt;
}

// A number checked against the grammar, without its sign and underscores, in
// the form from_chars reads (the hexadecimal one without its 0x).
struct Number {
    bool negative = false;
    bool hex = false;
    std::string body;
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    std::optional<Number> scan()
    {
        Number number;
        if (peek() == '+' || peek() == '-') {
            number.negative = take() == '-';
        }
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            number.hex = true;
            m_pos += 2;
        }
        const auto isDigit = number.hex ? isHexDigit : isDecimalDigit;
        if (!mantissa(isDigit, number.body)) {
            return std::nullopt;
        }
        const char mark = peek();
        const bool hasExponent = number.hex ? (mark == 'p' || mark == 'P') : (mark == 'e' || mark == 'E');
        if (number.hex && !hasExponent) {
            return std::nullopt;  // a hexadecimal number needs its binary exponent
        }
        if (hasExponent && !exponent(number.body)) {
            return std::nullopt;
        }
        if (m_pos != m_text.size()) {
            return std::nullopt;
        }
        return number;
    }

private:
    char peek(std::size_t ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }
    char take() { return m_text[m_pos++]; }

    // Digits, copied to `out`, with single underscores allowed between two of them.
    bool digits(bool (*isDigit)(char), std::string& out, bool& any)
    {
        while (true) {
            if (isDigit(peek())) {
                out += take();
                any = true;
            } else if (peek() == '_') {
                const bool betweenDigits = m_pos > 0 && isDigit(m_text[m_pos - 1]) && isDigit(peek(1));
                if (!betweenDigits) {
                    return false;
                }
                ++m_pos;
            } else {
                return true;
            }
        }
    }

    bool mantissa(bool (*isDigit)(char), std::string& out)
    {
        bool any = false;
        if (!digits(isDigit, out, any)) {
            return false;
        }
        if (peek() == '.') {
            out += take();
            if (!digits(isDigit, out, any)) {
                return false;
            }
        }
        return any;
    }

    bool exponent(std::string& out)
    {
        out += take();
        if (peek() == '+' || peek() == '-') {
            out += take();
        }
        bool any = false;
        return digits(isDecimalDigit, out, any) && any;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// For a body that from_chars found out of range: whether it is too large
// (rather than too small). Only the order of magnitude matters, which is the
// place of the first non-zero digit plus the exponent.
bool beyondLargest(const Number& number)
{
    const std::string& body = number.body;
    const std::size_t end = std::min(body.find_first_of(number.hex ? "pP" : "eE"), body.size());
    const std::size_t point = std::min(body.find('.'), end);
    const std::size_t first = body.find_first_not_of("0.");
    if (first >= end) {
        return false;
    }
    const std::int64_t place = first < point ? static_cast<std::int64_t>(point - first) - 1
                                             : -static_cast<std::int64_t>(first - point);
    std::int64_t exponent = 0;
    if (end < body.size()) {
        std::size_t i = end + 1;
        const bool negative = body[i] == '-';
        if (body[i] == '+' || body[i] == '-') {
            ++i;
        }
        for (; i < body.size(); ++i) {
            exponent = std::min<std::int64_t>(exponent * 10 + (body[i] - '0'), 1'000'000'000);
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    return place * (number.hex ? 4 : 1) + exponent > 0;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text)
{
    if (std::optional<double> value = special(text)) {
        return value;
    }
    std::optional<Number> number = Scanner(text).scan();
    if (!number) {
        return std::nullopt;
    }

    double value = 0.0;
    const char* first = number->body.data();
    const char* last = first + number->body.size();
    const auto format = number->hex ? std::chars_format::hex : std::chars_format::general;
    const auto [end, error] = std::from_chars(first, last, value, format);
    if (error == std::errc::result_out_of_range) {
        value = beyondLargest(*number) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return number->negative ? -value : value;
}

double parseFloat(std::string_view text)
{
    return parseNumber(text).value_or(0.0);
}

}  // namespace pricelist
