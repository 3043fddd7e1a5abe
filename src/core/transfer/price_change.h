#pragma once

#include <optional>

namespace pricelist {

enum class PriceChangeKind { Percent, Amount };
enum class Rounding { Up, Nearest, Down };

struct PriceChange {
    PriceChangeKind kind = PriceChangeKind::Percent;
    double by = 0;    // +5 raises by 5 % or by 5.00; a negative number lowers
    double step = 0;  // 0 rounds nothing; else 0.01, 0.05, 0.10, ... 100
    Rounding rounding = Rounding::Nearest;
};

// The price after `change`, rounded to its step in decimal (2.675 to the
// nearest 0.01 is 2.68, as written, not 2.67 as its binary value would
// give); halves round away from zero. Nothing when the result is below zero
// or not finite.
std::optional<double> changedPrice(double oldPrice, const PriceChange& change);

}  // namespace pricelist
