/*
 * Reports a broken expectation on stderr, flushed before abort, which need not write out buffered
 * text.
 */
#include "expect.h"

#include <cstdio>
#include <cstdlib>

namespace pricelist::detail {

void expectationFailed(const char* condition, const char* why, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: expectation failed: %s (%s)\n", file, line, why, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace pricelist::detail
