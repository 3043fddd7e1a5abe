#pragma once

#include <string>

namespace pricelist {

// The business's own details as stored, in the column order of the business
// table; all texts are the stored bytes.
struct BusinessDetails {
    std::string name;
    std::string address;
    std::string phone;
    std::string postal;
    std::string logo;  // the logo file's path; empty for no logo
};

}  // namespace pricelist
