#pragma once

#include <string>
#include <string_view>

#include "status.h"

namespace pricelist {

// The operating system's own message for an error code it reported in its
// native form: an errno value on POSIX, a GetLastError() code on Windows
// (SQLite's sqlite3_system_errno gives either, by platform). In UTF-8, without
// a closing full stop, so that it reads the same after "<what failed>: ".
std::string systemErrorMessage(unsigned long code);

// The one wording of a file that could not be used: "<action> <name>: <reason>",
// e.g. "open Pricelist.pdf: Permission denied".
Error fileError(std::string_view action, std::string_view name, std::string_view reason);

// The same with the system's reason for a native error code (see systemErrorMessage).
Error fileError(std::string_view action, std::string_view name, unsigned long code);

}  // namespace pricelist
