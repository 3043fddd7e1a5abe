/*
 * Remembers the C locale's name on construction and sets it again on destruction, whatever set()
 * chose meanwhile.
 */
#include "locale_guard.h"

#include <clocale>

#include "platform.h"

namespace pricelist::testing {

// A null name only asks for the current locale; the string keeps its own copy, as later setlocale
// calls may overwrite the result.
ScopedLocale::ScopedLocale() : m_previous(std::setlocale(LC_ALL, nullptr))
{
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, m_previous.c_str());
}

bool ScopedLocale::set(const std::string& locale)
{
    return std::setlocale(LC_ALL, systemLocaleName(locale).c_str()) != nullptr;
}

}  // namespace pricelist::testing
