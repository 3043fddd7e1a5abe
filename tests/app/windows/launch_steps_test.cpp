// The Windows launcher's steps: where the program's arguments begin in the
// launcher's command line, and the "Price List" folder it makes in the
// account's Documents folder.
#include "launch_steps.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "windows_api.h"

#include "scratch_folder.h"

namespace pricelist::launcher {
namespace {

namespace fs = std::filesystem;

struct CommandLineCase {
    const wchar_t* commandLine;
    const wchar_t* arguments;
};

class ArgumentsAfterProgram : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ArgumentsAfterProgram, SkipsTheProgramsOwnNameAndTheBlanksAfterIt)
{
    EXPECT_EQ(argumentsAfterProgram(GetParam().commandLine), std::wstring_view(GetParam().arguments));
}

INSTANTIATE_TEST_SUITE_P(
    LauncherCommandLines, ArgumentsAfterProgram,
    ::testing::Values(CommandLineCase{L"", L""}, CommandLineCase{L"launcher.exe", L""},
                      CommandLineCase{L"launcher.exe --open-folder", L"--open-folder"},
                      CommandLineCase{L"launcher.exe \t a \"b c\"", L"a \"b c\""},
                      // A quoted name holds blanks; the arguments keep theirs and their quotes.
                      CommandLineCase{L"\"C:\\Program Files\\Price List\\Price List.exe\"", L""},
                      CommandLineCase{L"\"C:\\Program Files\\Price List\\Price List.exe\" \"x y\"",
                                      L"\"x y\""},
                      CommandLineCase{L"\"C:\\a b\\l.exe\"x", L"x"},
                      // An unclosed quote runs to the end: all of it is the name.
                      CommandLineCase{L"\"C:\\a b\\l.exe x", L""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& param) {
        return "case" + std::to_string(param.index);
    });

class PriceListFolder : public ::testing::Test {
protected:
    testing::ScratchFolder scratch;
    // "Dokumente Ümit 東京": an account name outside any one ANSI code page.
    fs::path documents = fs::path(scratch.path()) / fs::path(L"Dokumente \u00DCmit \u6771\u4EAC");
};

TEST_F(PriceListFolder, IsMadeOnFirstStart)
{
    fs::create_directory(documents);
    const Result<std::wstring> folder = priceListFolderIn(documents.wstring());
    ASSERT_TRUE(folder.ok()) << folder.message();
    EXPECT_EQ(fs::path(*folder), documents / L"Price List");
    EXPECT_TRUE(fs::is_directory(*folder));
}

TEST_F(PriceListFolder, IsKeptWithWhatItHoldsOnLaterStarts)
{
    fs::create_directories(documents / L"Price List");
    std::ofstream(documents / L"Price List" / L"pricelist.db") << "the shop's items";
    const Result<std::wstring> folder = priceListFolderIn(documents.wstring() + L"\\");
    ASSERT_TRUE(folder.ok()) << folder.message();
    EXPECT_EQ(fs::path(*folder), documents / L"Price List");
    EXPECT_EQ(fs::file_size(documents / L"Price List" / L"pricelist.db"), 16U);
}

TEST_F(PriceListFolder, TakenByAFileIsRefusedWithTheFoldersName)
{
    fs::create_directory(documents);
    std::ofstream(documents / L"Price List") << "not a folder";
    const Result<std::wstring> folder = priceListFolderIn(documents.wstring());
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.message().find("make the folder "), std::string::npos) << folder.message();
    EXPECT_NE(folder.message().find("\\Price List: "), std::string::npos) << folder.message();
    EXPECT_TRUE(fs::is_regular_file(documents / L"Price List"));
}

TEST_F(PriceListFolder, InAMissingDocumentsFolderIsRefused)
{
    const Result<std::wstring> folder = priceListFolderIn(documents.wstring());
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.message().find("make the folder "), std::string::npos) << folder.message();
    EXPECT_FALSE(fs::exists(documents));
}

TEST(DocumentsFolder, IsAnExistingFolderOfTheAccount)
{
    const Result<std::wstring> documents = documentsFolder();
    ASSERT_TRUE(documents.ok()) << documents.message();
    EXPECT_TRUE(fs::is_directory(*documents));
}

TEST(ProgramBesideLauncher, IsInTheRunningProgramsOwnFolder)
{
    const Result<std::wstring> program = programBesideLauncher(L"vorir-ivode-vadu.exe");
    ASSERT_TRUE(program.ok()) << program.message();
    wchar_t own[4096];
    const DWORD length = GetModuleFileNameW(nullptr, own, 4096);
    ASSERT_GT(length, 0U);
    EXPECT_EQ(fs::path(*program),
              fs::path(std::wstring(own, length)).parent_path() / L"vorir-ivode-vadu.exe");
}

}  // namespace
}  // namespace pricelist::launcher
