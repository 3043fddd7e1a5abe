#pragma once

#include <string>
#include <string_view>

namespace pricelist {

// A price as the price list prints it: fixed-point with exactly two decimals,
// rounded to nearest from the exact binary value with ties to even, "-" for
// negatives, no grouping, never in the user's locale; "+Inf", "-Inf" and
// "NaN" for the values that are no number. A price that rounds to zero prints
// as "0.00" whatever its sign, as "-0.00" means nothing on a price list.
std::string formatPrice(double price);

// A stored price text as the price list prints it: what formatPrice gives
// for parseFloat's reading of it. A plain decimal of up to 13 integer digits
// and 2 decimals keeps its digits, as the round trip through the nearest
// double would, without making that trip. An empty text, which is how the
// store gives a NULL another tool left, prints empty, as the table shows it.
std::string printedPrice(std::string_view stored);

// The host of a web address: without scheme, user, port, path, query or
// fragment ("https://www.example.com:8080/a" gives "www.example.com").
std::string_view hostOf(std::string_view url);

}  // namespace pricelist
