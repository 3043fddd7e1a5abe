#include "pdf/file/output_file.h"

#include <type_traits>

#include "expect.h"
#include "pdf/file/output_file_calls.h"

namespace pricelist::pdf {

Status OutputFile::write(std::string_view bytes)
{
    static_assert(std::is_same_v<Handle, output_calls::Handle>);
    if (m_mode == Mode::InPlace) {
        PRICELIST_EXPECT(m_written == 0,
                         "a file rewritten in place takes its whole content in one write, "
                         "so that all its room is reserved before an old byte is overwritten");
        if (Status reserved = output_calls::reserveRoom(m_handle, m_written + bytes.size(), m_name);
            !reserved) {
            return reserved;
        }
    }
    Status written = output_calls::writeAll(m_handle, bytes, m_name);
    if (written) {
        m_written += bytes.size();
    }
    return written;
}

}  // namespace pricelist::pdf
