#pragma once

// Checked expectations: a rule the code relies on (an order, a bound, a
// buffer's life) is checked where it is relied on, not only written down.
// PRICELIST_EXPECT(condition, why) aborts with `why`, the condition and the
// place when the condition is false. The checks are on in the test and
// sanitizer builds and compiled out of a release build (PRICELIST_CHECKS),
// where the condition is not evaluated.

namespace pricelist::detail {

[[noreturn]] void expectationFailed(const char* condition, const char* why, const char* file, int line);

}  // namespace pricelist::detail

#if PRICELIST_CHECKS
#define PRICELIST_EXPECT(condition, why)                                                                     \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::pricelist::detail::expectationFailed(#condition, why, __FILE__, __LINE__))
#else
#define PRICELIST_EXPECT(condition, why) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
