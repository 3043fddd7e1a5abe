#include "items/price_input.h"

#include <cmath>
#include <string>
#include <string_view>

#include "store/store.h"

namespace pricelist::ui {
namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Steps over a run of digits with single underscores between two of them.
// False when an underscore stands anywhere else.
bool skipDigits(std::string_view text, std::size_t& at, bool (*isDigit)(char), bool& sawDigit)
{
    const std::size_t start = at;
    for (; at < text.size(); ++at) {
        if (isDigit(text[at])) {
            sawDigit = true;
        } else if (text[at] == '_') {
            const bool betweenDigits = at > start && at + 1 < text.size() && isDigit(text[at + 1]);
            if (!betweenDigits)
                return false;
        } else {
            break;
        }
    }
    return true;
}

// Whether the whole of `text` is a number written the way parseFloat reads
// one, leaving out the words for infinity and not-a-number: an optional
// sign, digits with at most one point, an optional exponent, or a 0x number
// with its binary exponent. Where the notation leaves room for doubt this
// says no: refusing an odd price costs a retype, taking it would store 0.
bool isFiniteNumeral(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const bool hex = text.size() - at >= 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
    if (hex)
        at += 2;
    const auto isDigit = hex ? isHexDigit : isDecimalDigit;
    bool sawDigit = false;
    if (!skipDigits(text, at, isDigit, sawDigit))
        return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!skipDigits(text, at, isDigit, sawDigit))
            return false;
    }
    if (!sawDigit)
        return false;
    const std::string_view marks = hex ? "pP" : "eE";
    const bool hasExponent = at < text.size() && marks.find(text[at]) != std::string_view::npos;
    if (hex && !hasExponent)
        return false;
    if (hasExponent) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        bool sawExponentDigit = false;
        if (!skipDigits(text, at, isDecimalDigit, sawExponentDigit) || !sawExponentDigit)
            return false;
    }
    return at == text.size();
}

}  // namespace

std::optional<double> parsePrice(const QString& text)
{
    const std::string trimmed = text.trimmed().toStdString();
    const double value = parseFloat(trimmed);
    // Only a number makes parseFloat give anything but 0 (NaN included).
    if (value != 0)
        return std::isfinite(value) ? std::optional(value) : std::nullopt;
    // A 0 is all parseFloat gives for a text that is no number, so here the
    // text itself must show that it is one.
    if (!isFiniteNumeral(trimmed))
        return std::nullopt;
    return value;
}

}  // namespace pricelist::ui
