// Running the PDF tools from a Windows test. They are the Linux programs of
// the machine the Windows tests run on, under Wine: a Windows program can
// start a Linux program there, but neither its output nor its exit status
// comes back through the usual handles, so a shell writes both into files,
// read once the status file appears.
#include "tool_run.h"

#include "windows_api.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

namespace pricelist::testing {
namespace {

namespace fs = std::filesystem;

std::wstring wide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
    return text;
}

// Wine's own call for the host's name of a Windows path; real Windows has none.
using HostPathCall = char*(CDECL*)(const wchar_t*);

HostPathCall hostPathCall()
{
    static const auto call = reinterpret_cast<HostPathCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return call;
}

std::string hostPath(const fs::path& path)
{
    char* host = hostPathCall()(fs::absolute(path).wstring().c_str());
    if (host == nullptr) {
        return path.string();
    }
    std::string result(host);
    HeapFree(GetProcessHeap(), 0, host);
    return result;
}

// An argument naming an existing file, or a file to be made in an existing
// folder (a full path, or a name with an extension), is given as the host's
// path, and so is the value of an option written "-name=value" (Ghostscript's
// "-sOutputFile=…"); other options and words stay as they are.
std::string hostArgument(const std::string& argument)
{
    if (argument.empty()) {
        return argument;
    }
    if (argument[0] == '-') {
        const std::size_t equals = argument.find('=');
        return equals == std::string::npos
                   ? argument
                   : argument.substr(0, equals + 1) + hostArgument(argument.substr(equals + 1));
    }
    std::error_code error;
    const fs::path path(wide(argument));
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(L".");
    const bool toBeMade = (path.is_absolute() || path.has_extension()) && fs::is_directory(folder, error);
    return fs::exists(path, error) || toBeMade ? hostPath(path) : argument;
}

// Quotes one argument the way Windows programs (and Wine, for a Linux
// program) split a command line: backslashes count only before a quote.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

std::string readAll(const fs::path& path)
{
    std::string bytes;
    if (FILE* file = _wfopen(path.wstring().c_str(), L"rb")) {
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, got);
        }
        std::fclose(file);
    }
    return bytes;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& arguments)
{
    ToolRun run;
    if (hostPathCall() == nullptr) {
        run.output =
            "cannot run " + arguments[0] + ": the PDF tools are Linux programs, reached under Wine only";
        return run;
    }
    const fs::path scratch =
        fs::temp_directory_path() / ("pricelist-tool-" + std::to_string(std::random_device()()));
    fs::create_directory(scratch);
    const fs::path output = scratch / "output";
    const fs::path status = scratch / "status";

    std::vector<std::string> shell{"/bin/sh",
                                   "-c",
                                   "out=$1; status=$2; shift 2; PATH=/usr/bin:/bin \"$@\" >\"$out\" 2>&1; "
                                   "echo $? >\"$status.part\"; mv \"$status.part\" \"$status\"",
                                   "sh",
                                   hostPath(scratch) + "/output",
                                   hostPath(scratch) + "/status"};
    for (const std::string& argument : arguments) {
        shell.push_back(hostArgument(argument));
    }
    std::wstring commandLine;
    for (const std::string& argument : shell) {
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        run.output = "cannot run " + arguments[0];
        fs::remove_all(scratch);
        return run;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine gives no handle to wait on for a Linux process: the status file
    // appears, whole, when the tool has finished.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::error_code error;
    while (!fs::exists(status, error) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.output = readAll(output);
    const std::string code = readAll(status);
    run.exitCode = code.empty() ? -1 : std::stoi(code);
    fs::remove_all(scratch, error);
    return run;
}

}  // namespace pricelist::testing
