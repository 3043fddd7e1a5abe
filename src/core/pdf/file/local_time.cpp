/*
 * Reads the system clock and breaks it down into local calendar fields, returned by value.
 */
#include "pdf/file/local_time.h"

namespace pricelist::pdf {

std::tm localNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

}  // namespace pricelist::pdf
