#pragma once

#include <string_view>

// The vendor's contact details: shown on the Contact tab, and the web host and
// phone number repeat in every price list's footer. Fixed in the program.
namespace pricelist::vendor {

inline constexpr std::string_view vendorName = "Amani Wanjiru";
inline constexpr std::string_view vendorEmail = "hello@zuduvadozur.example";
inline constexpr std::string_view vendorPhone = "+254 700 000 000";
inline constexpr std::string_view vendorUrl = "https://www.zuduvadozur.example/contact";

}  // namespace pricelist::vendor
