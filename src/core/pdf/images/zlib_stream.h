#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "status.h"

namespace pricelist::pdf {

// Receives inflated data piece by piece; an error stops the inflation.
using InflateSink = std::function<Status(std::string_view)>;

// Inflates a complete zlib stream into `sink`, in pieces, so that a small
// input that inflates to a huge output never has to be held in memory. Fails
// with zlib's message for corrupt data, or with `truncatedMessage` when the
// input ends before the stream does.
Status inflateStream(std::string_view compressed, const InflateSink& sink, std::string_view truncatedMessage);

// Compresses `raw` into a zlib stream, as /FlateDecode expects it.
Result<std::string> deflateBytes(std::string_view raw);

}  // namespace pricelist::pdf
