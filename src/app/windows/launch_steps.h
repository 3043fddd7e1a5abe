#pragma once

#include <string>
#include <string_view>

#include "status.h"

// The steps of the Windows launcher (launcher.cpp): the Start-menu entry
// starts the program in "Price List" inside the Documents folder of whoever
// starts it, looked up at every start, since an account's Documents folder
// can move (to OneDrive, another drive) long after the program was installed.
namespace pricelist::launcher {

// The folder the program keeps pricelist.db and Pricelist.pdf in, inside
// the account's Documents folder.
inline constexpr std::wstring_view priceListFolderName = L"Price List";

// The launcher's own argument that opens the folder instead of the program
// (the Start menu's link to the user's price lists).
inline constexpr std::wstring_view openFolderArgument = L"--open-folder";

// What follows the program's own name in a command line, as Windows splits
// it: a quoted name runs to the closing quote, an unquoted one to the first
// blank; the blanks after it are dropped.
std::wstring_view argumentsAfterProgram(std::wstring_view commandLine);

// The Documents folder of the account running this process, wherever it has
// been moved; made if the account has none yet.
Result<std::wstring> documentsFolder();

// "Price List" inside documents, made on first start.
Result<std::wstring> priceListFolderIn(const std::wstring& documents);

// The program's path: beside the launcher's own file.
Result<std::wstring> programBesideLauncher(std::wstring_view programFileName);

// Starts program with arguments in folder, showing its window as the
// launcher's was asked to, and does not wait for it.
Status startProgram(const std::wstring& program, std::wstring_view arguments, const std::wstring& folder);

// Shows folder in the file manager.
Status openFolder(const std::wstring& folder);

}  // namespace pricelist::launcher
