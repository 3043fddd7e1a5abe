#pragma once

#include <string>

namespace pricelist {

// The operating system's own message for an error code it reported in its
// native form: an errno value on POSIX, a GetLastError() code on Windows
// (SQLite's sqlite3_system_errno gives either, by platform). In UTF-8, without
// a closing full stop, so that it reads the same after "<what failed>: ".
std::string systemErrorMessage(unsigned long code);

}  // namespace pricelist
