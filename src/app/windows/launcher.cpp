// The Start-menu entry's program on Windows: a small program without a
// window of its own that starts the price list in "Price List" inside the
// Documents folder of the account starting it, made on first start. With
// --open-folder it shows that folder instead. Everything it cannot do is
// said in a message box: a program without a console has no other voice.
#include <string>

#include "launch_steps.h"
#include "windows_api.h"
#include "windows_text.h"

namespace {

constexpr std::wstring_view programFileName = L"vorir-ivode-vadu.exe";

void showError(const std::string& reason)
{
    const std::string text = "Price List cannot start: " + reason + ".";
    pricelist::Result<std::wstring> wide = pricelist::toWide(text);
    MessageBoxW(nullptr, wide ? wide->c_str() : L"Price List cannot start.", L"Price List",
                MB_OK | MB_ICONERROR);
}

pricelist::Status launch(std::wstring_view arguments)
{
    using namespace pricelist::launcher;
    pricelist::Result<std::wstring> documents = documentsFolder();
    if (!documents) {
        return documents.status();
    }
    pricelist::Result<std::wstring> folder = priceListFolderIn(*documents);
    if (!folder) {
        return folder.status();
    }
    if (arguments == openFolderArgument) {
        return openFolder(*folder);
    }
    pricelist::Result<std::wstring> program = programBesideLauncher(programFileName);
    if (!program) {
        return program.status();
    }
    return startProgram(*program, arguments, *folder);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const pricelist::Status launched = launch(pricelist::launcher::argumentsAfterProgram(GetCommandLineW()));
    if (!launched) {
        showError(launched.message());
        return 1;
    }
    return 0;
}
