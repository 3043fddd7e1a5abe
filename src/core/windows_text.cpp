/*
 * Converts between UTF-8 and UTF-16 with the system's calls, each made twice: first without a
 * buffer to learn the size, then to fill a string of that size.
 */
#include "windows_text.h"

#include "windows_api.h"

#include <climits>

#include "system_error.h"

namespace pricelist {

Result<std::wstring> toWide(const std::string& utf8)
{
    // MultiByteToWideChar reports a length of zero as an error, so empty text is answered here.
    if (utf8.empty()) {
        return std::wstring();
    }
    // The call takes its length as an int; a larger size would not survive the cast.
    if (utf8.size() > INT_MAX) {
        return Error{systemErrorMessage(ERROR_FILENAME_EXCED_RANGE)};
    }
    const int length = static_cast<int>(utf8.size());
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (size == 0) {
        return Error{systemErrorMessage(GetLastError())};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), size);
    return wide;
}

std::string toUtf8(const wchar_t* text, int length)
{
    std::string utf8;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    // A failed call gives an empty string, with no error reported.
    if (size > 0) {
        utf8.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    }
    return utf8;
}

}  // namespace pricelist
