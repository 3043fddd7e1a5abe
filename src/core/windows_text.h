#pragma once

#include <string>

#include "status.h"

// Windows only: the program's texts and paths are UTF-8, the system's wide
// calls take UTF-16.
namespace pricelist {

// Bytes that are no UTF-8 are refused, with the system's reason, rather
// than guessed at.
Result<std::wstring> toWide(const std::string& utf8);

std::string toUtf8(const wchar_t* text, int length);

}  // namespace pricelist
