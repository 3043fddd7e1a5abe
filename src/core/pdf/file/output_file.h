#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "pdf/file/sink.h"
#include "status.h"

namespace pricelist::pdf {

// A file that is replaced only once its new content is complete: the bytes go
// to a temporary file in the same directory, which is synced and renamed over
// the target on commit, so a failed write (a full disk) leaves the previous
// file as it was. The temporary file is removed unless the commit succeeded.
// Its writer holds it (a lock on POSIX, a handle shared with no one on
// Windows) for as long as it lives, so that the next writer of the same file
// removes the temporary files that killed writers left, and only those.
//
// Where the folder takes no temporary file, or refuses the rename, an
// existing file is rewritten in place, with the whole new size reserved on
// the disk before the first old byte is overwritten, so a full disk still
// keeps the old file whole; in place, write() then takes the whole content
// in one call. A character device such as /dev/null is written as it is;
// any other target that is no regular file (a FIFO, a socket) is refused, and
// nothing is opened in a way that could wait on another program.
//
// Failures read "open <path>: <reason>" when the file cannot be created or
// replaced, and "write <path>: <reason>" when writing fails, with the path as
// the caller gave it. The path is UTF-8 on every system; the reason is the
// system's own message (on Windows, in the user's language). A write beyond
// the process's file size limit fails as "File too large" instead of ending
// the process.
class OutputFile : public Sink {
public:
    static Result<OutputFile> create(const std::string& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    ~OutputFile() override;

    Status write(std::string_view bytes) override;
    // Makes the written bytes the target's content.
    Status commit();
    // Whether the target stays as it was until commit(), so that a writer
    // may give up halfway: true for a temporary file renamed over it.
    bool replacesOnCommit() const { return m_mode == Mode::Replace; }

private:
#ifdef _WIN32
    using Handle = void*;  // a HANDLE, without bringing <windows.h> to every includer
#else
    using Handle = int;  // a file descriptor
#endif
    using Path = std::filesystem::path;  // in the system's own encoding

    enum class Mode {
        Replace,  // a temporary file, renamed over the target on commit
        InPlace,  // the target itself, the whole content's room reserved first
        Device,   // a character device, written as it is
    };

    OutputFile(std::string name, Path target, Path temporary, Handle handle, Mode mode);
    static Result<OutputFile> openInPlace(const std::string& path, const Path& target, Mode mode);
    Status commitInPlace(unsigned long renameError);

    std::string m_name;  // as the caller gave it, for messages
    Path m_target;       // the file to replace, symbolic links resolved
    Path m_temporary;    // empty unless replacing
    Handle m_handle;
    Mode m_mode;
    std::uint64_t m_written = 0;
};

}  // namespace pricelist::pdf
