#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace pricelist::testing {

// Sets the C library's locale (LC_ALL) for as long as it lives. Qt sets it
// from the environment at start-up, so number output is checked again under a
// comma-decimal locale.
class ScopedLocale {
public:
    ScopedLocale();
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the locale is not installed. `locale` is a POSIX name
    // ("de_DE.UTF-8"); Windows is given its own name for the same locale.
    bool set(const std::string& locale);

private:
    std::string m_previous;
};

// A parameterised test whose parameter is (locale, case): each case runs
// under that locale, and is skipped where the locale is not installed.
template <class Case> class LocaleParamTest : public ::testing::TestWithParam<std::tuple<std::string, Case>> {
protected:
    void SetUp() override
    {
        const std::string& locale = std::get<0>(this->GetParam());
        if (!m_locale.set(locale)) {
            GTEST_SKIP() << "locale " << locale << " is not installed";
        }
    }

private:
    ScopedLocale m_locale;
};

}  // namespace pricelist::testing
