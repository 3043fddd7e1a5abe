/*
 * Supplies the separate steps of a launcher: cutting the program name off a command line, finding
 * or making the folder under Documents, locating a program beside the running executable, starting
 * it and opening a folder. The steps share no state; strings pass between them through parameters
 * and results, and a failed Windows call comes back as an error with the system's reason.
 */
#include "launch_steps.h"

// <windows.h> comes before the shell's headers, which need its macros.
#include "windows_api.h"

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "system_error.h"
#include "windows_text.h"

namespace pricelist::launcher {

namespace {

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::string utf8(const std::wstring& text)
{
    return toUtf8(text.c_str(), static_cast<int>(text.size()));
}

bool isFolder(const std::wstring& path)
{
    // The failure value has every bit set, the directory bit too, so without the first test a
    // missing path would count as a folder.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// For `"C:\My Apps\run.exe"  -v "a b"` this gives `-v "a b"`, the user's quotes untouched. The
// result is a view into `commandLine` and must not outlive its text.
std::wstring_view argumentsAfterProgram(std::wstring_view commandLine)
{
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        const std::size_t closing = commandLine.find(L'"', 1);
        // Without a closing quote the whole line counts as the program name and no arguments
        // remain.
        end = closing == std::wstring_view::npos ? commandLine.size() : closing + 1;
    } else {
        while (end < commandLine.size() && !isBlank(commandLine[end])) {
            ++end;
        }
    }
    while (end < commandLine.size() && isBlank(commandLine[end])) {
        ++end;
    }
    return commandLine.substr(end);
}

Result<std::wstring> documentsFolder()
{
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path);
    if (FAILED(result)) {
        // The shell's string has to be freed after a failure as well; CoTaskMemFree ignores null.
        CoTaskMemFree(path);
        return Error{"find the Documents folder: " + systemErrorMessage(static_cast<unsigned long>(result))};
    }
    std::wstring folder(path);
    CoTaskMemFree(path);
    return folder;
}

Result<std::wstring> priceListFolderIn(const std::wstring& documents)
{
    std::wstring folder = documents;
    if (!folder.empty() && folder.back() != L'\\') {
        folder += L'\\';
    }
    folder += priceListFolderName;
    // CreateDirectoryW fails when the folder is already there, as on each later run, so an
    // existing folder counts as success.
    if (CreateDirectoryW(folder.c_str(), nullptr) || isFolder(folder)) {
        return folder;
    }
    DWORD code = GetLastError();
    // Something that is no folder has taken the name.
    if (code == ERROR_ALREADY_EXISTS) {
        code = ERROR_DIRECTORY;
    }
    return fileError("make the folder", utf8(folder), code);
}

Result<std::wstring> programBesideLauncher(std::wstring_view programFileName)
{
    // Paths may be longer than MAX_PATH: the buffer grows until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return Error{"find the launcher's own folder: " + systemErrorMessage(GetLastError())};
        }
        // A name that was cut off is reported with the full buffer size, so only a smaller length
        // proves it complete; otherwise the buffer goes from 260 to 520, 1040 and so on.
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            // Keeps the last backslash: C:\Apps\run.exe becomes C:\Apps\, ready for the file name.
            path.erase(path.find_last_of(L'\\') + 1);
            return path.append(programFileName);
        }
        buffer.resize(buffer.size() * 2);
    }
}

Status startProgram(const std::wstring& program, std::wstring_view arguments, const std::wstring& folder)
{
    // The quotes keep a path with spaces together as the program's first argument; `arguments`
    // follows exactly as given.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) {
        commandLine.append(L" ").append(arguments);
    }
    // The shortcut's "Run: minimised / maximised" reaches the program.
    STARTUPINFOW own{};
    GetStartupInfoW(&own);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if ((own.dwFlags & STARTF_USESHOWWINDOW) != 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = own.wShowWindow;
    }
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, which must be writable.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return fileError("start", utf8(program), GetLastError());
    }
    // Closing the handles does not end the new process; it runs on, and nothing here waits for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return Status::success();
}

// Success means that the shell took the request, not that the folder's window is already showing.
Status openFolder(const std::wstring& folder)
{
    // ShellExecuteW answers a number above 32 on success (a historical int).
    const auto answer = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (answer <= 32) {
        return fileError("open the folder", utf8(folder), GetLastError());
    }
    return Status::success();
}

}  // namespace pricelist::launcher
