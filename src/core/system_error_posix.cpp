/*
 * Looks up errno text, copied because strerror may reuse its buffer.
 */
#include "system_error.h"

#include <cstring>

namespace pricelist {

std::string systemErrorMessage(unsigned long code)
{
    return std::strerror(static_cast<int>(code));
}

}  // namespace pricelist
