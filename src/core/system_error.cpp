/*
 * Builds the error for a file that could not be used; a native code is first turned into the
 * system's text, then worded alike.
 */
#include "system_error.h"

#include <utility>

namespace pricelist {

Error fileError(std::string_view action, std::string_view name, std::string_view reason)
{
    std::string message(action);
    message.append(" ").append(name).append(": ").append(reason);
    return Error{std::move(message)};
}

Error fileError(std::string_view action, std::string_view name, unsigned long code)
{
    return fileError(action, name, systemErrorMessage(code));
}

}  // namespace pricelist
