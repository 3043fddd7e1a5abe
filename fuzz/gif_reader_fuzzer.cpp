/*
 * Feeds libFuzzer's bytes to the GIF reader and lets fuzzReader check the outcome.
 */
#include <cstddef>
#include <cstdint>

#include "image_invariants.h"
#include "pdf/images/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return pricelist::pdf::fuzzing::fuzzReader(pricelist::pdf::readGif, data, size);
}
