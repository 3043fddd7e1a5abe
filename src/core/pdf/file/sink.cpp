/*
 * Gathers written pieces in one string, in call order, reporting success.
 */
#include "pdf/file/sink.h"

namespace pricelist::pdf {

Status StringSink::write(std::string_view bytes)
{
    m_bytes.append(bytes);
    return Status::success();
}

}  // namespace pricelist::pdf
