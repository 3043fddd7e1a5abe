/*
 * Fetches the system's text for an error code, trims its ending and converts it to UTF-8.
 */
#include "system_error.h"

#include "windows_api.h"
#include "windows_text.h"

namespace pricelist {

// In the user's language, without the closing ".\r\n" that the system adds.
std::string systemErrorMessage(unsigned long code)
{
    wchar_t* buffer = nullptr;
    // The system allocates the text and stores its address in `buffer`, hence the cast; LocalFree
    // must release it.
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    while (length > 0 &&
           (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' ')) {
        --length;
    }
    // One full stop goes: "Access is denied.\r\n" becomes "Access is denied".
    if (length > 0 && buffer[length - 1] == L'.') {
        --length;
    }
    std::string message = length > 0 ? toUtf8(buffer, static_cast<int>(length)) : std::string();
    LocalFree(buffer);
    // Without a system text, code 5 would give "error 5".
    if (message.empty()) {
        message = "error " + std::to_string(code);
    }
    return message;
}

}  // namespace pricelist
