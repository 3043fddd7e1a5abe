#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "pdf/sink.h"
#include "status.h"

namespace pricelist::pdf {

// A file that is replaced only once its new content is complete: the bytes go
// to a temporary file in the same directory, which is renamed over the target
// on commit, so a failed write (a full disk) leaves the previous file as it
// was. The temporary file is removed unless the commit succeeded.
//
// A target that exists but is no regular file (a device such as /dev/null) is
// written in place, since renaming over it would replace the device; so is an
// existing file in a folder where no temporary file may be made.
//
// Failures read "open <path>: <reason>" when the file cannot be created or
// replaced, and "write <path>: <reason>" when writing fails, with the path as
// the caller gave it. The path is UTF-8 on every system; the reason is the
// system's own message (on Windows, in the user's language).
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

private:
#ifdef _WIN32
    using Handle = void*;  // a HANDLE, without bringing <windows.h> to every includer
#else
    using Handle = int;  // a file descriptor
#endif
    using Path = std::filesystem::path;  // in the system's own encoding

    OutputFile(std::string name, Path target, Path temporary, Handle handle);
    static Result<OutputFile> openInPlace(const std::string& path, const Path& target);

    std::string m_name;  // as the caller gave it, for messages
    Path m_target;       // the file to replace, symbolic links resolved
    Path m_temporary;    // empty when writing in place
    Handle m_handle;
};

}  // namespace pricelist::pdf
