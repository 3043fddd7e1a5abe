#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "status.h"

// The two system calls under OutputFile::write, defined once per system
// (output_file_posix.cpp, output_file_windows.cpp) so that the write itself,
// and the order it keeps between them, has one home (output_file.cpp).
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

}  // namespace pricelist::pdf::output_calls
