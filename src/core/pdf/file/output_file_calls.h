#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "status.h"

// The system calls under OutputFile::write and the in-place rewrite, defined
// once per system (output_file_posix.cpp, output_file_windows.cpp) so that
// the steps themselves, and the order they keep, have one home
// (output_file.cpp).
namespace pricelist::pdf::output_calls {

#ifdef _WIN32
using Handle = void*;  // a HANDLE
#else
using Handle = int;  // a file descriptor
#endif

// Writes all of `bytes` to the open file, or gives the system's reason,
// naming the file as `name`.
Status writeAll(Handle handle, std::string_view bytes, const std::string& name);

// Takes room for `size` bytes from the disk before the first old byte of the
// open file is overwritten, so that a full disk refuses the rewrite while the
// old file is still whole.
Status reserveRoom(Handle handle, std::uint64_t size, const std::string& name);

// Copies the whole content of the file open as `from` to the start of `to`.
Status copyContent(Handle from, Handle to, const std::string& name);

// Whether the system's reason for a failed rename over the old file means
// the folder or another program refused it, while the file itself may still
// be written in place.
bool renameRefused(unsigned long reason);

}  // namespace pricelist::pdf::output_calls
