#include "pdf/file/output_file.h"

#include <type_traits>

#include "expect.h"
#include "pdf/file/output_file_calls.h"
#include "system_error.h"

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

// A folder or another program may refuse the rename although the old file
// itself can be written: the new content is then copied over the old one,
// with all its room reserved before the first old byte is overwritten.
Status OutputFile::commitInPlace(unsigned long renameError)
{
    if (!output_calls::renameRefused(renameError)) {
        return fileError("open", m_name, renameError);
    }
    Result<OutputFile> inPlace = openInPlace(m_name, m_target, Mode::InPlace);
    if (!inPlace) {
        return fileError("open", m_name, renameError);
    }
    if (Status reserved = output_calls::reserveRoom(inPlace->m_handle, m_written, m_name); !reserved) {
        return reserved;
    }
    if (Status copied = output_calls::copyContent(m_handle, inPlace->m_handle, m_name); !copied) {
        return copied;
    }
    inPlace->m_written = m_written;
    return inPlace->commit();
}

}  // namespace pricelist::pdf
