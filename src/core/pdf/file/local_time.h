#pragma once

#include <ctime>

namespace pricelist::pdf {

// The current local time, in the system's time zone. One place to port: the
// thread-safe conversion is localtime_r on POSIX and localtime_s on Windows.
std::tm localNow();

}  // namespace pricelist::pdf
