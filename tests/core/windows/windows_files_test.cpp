// Windows-only file handling: the shop keeper's folder may be named in any
// script (Windows would read a narrow path in the ANSI code page, so every
// name must go through its UTF-16 form), and a PDF viewer may hold the price
// list open while a new one replaces it.
#include "windows_api.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/price_list.h"
#include "file_bytes.h"
#include "pdf_reader.h"
#include "platform.h"
#include "scratch_folder.h"
#include "store/store.h"

namespace pricelist {
namespace {

namespace fs = std::filesystem;

// UTF-8 of "Duka la Mama Ümit ₹ 東京": Latin-1, Indian and Japanese letters
// that no one ANSI code page holds together.
const std::string shopFolder = "Duka la Mama \xC3\x9Cmit \xE2\x82\xB9 \xE6\x9D\xB1\xE4\xBA\xAC";

using testing::utf8Path;
using testing::utf8Text;

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(utf8Text(entry.path().filename()));
    }
    return names;
}

std::string contentOf(HANDLE file)
{
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

// Each test works in the shop's folder, made fresh inside a scratch folder
// and made the working folder, as the program is started in it.
class WindowsFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = utf8Path(m_scratch.path()) / utf8Path(shopFolder);
        ASSERT_TRUE(fs::create_directory(m_folder));
        m_previous = fs::current_path();
        fs::current_path(m_folder);
    }

    void TearDown() override
    {
        db = Database();
        items.clear();
        fs::current_path(m_previous);
    }

    std::string inFolder(const std::string& name) const { return utf8Text(m_folder / utf8Path(name)); }

    HANDLE openForReading(const std::string& name, DWORD sharing) const
    {
        return CreateFileW((m_folder / utf8Path(name)).c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    const BusinessDetails shop{"Duka la Mama "
                               "\xC3\x9Cmit",
                               "Moi Avenue", "0700 000000", "P.O. Box 1", ""};
    const std::vector<Item> goods{{"1", "Sugar", "200.0"}, {"2", "Tea", "35.5"}};

    testing::ScratchFolder m_scratch;
    fs::path m_folder;
    fs::path m_previous;
};

TEST_F(WindowsFilesTest, TheDatabaseIsMadeAndReopenedInTheFolder)
{
    db = *Database::open("sqlite3", "./pricelist.db");
    initDB();
    ASSERT_TRUE(addItem("Sugar", 200.0).ok());
    db = Database();
    ASSERT_TRUE(fs::is_regular_file(m_folder / L"pricelist.db"));

    // Again by the full UTF-8 path, as a stored name would give it.
    db = *Database::open("sqlite3", inFolder("pricelist.db"));
    items.clear();
    loadItemsFromDB();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Item, "Sugar");
    EXPECT_EQ(items[0].Price, "200.0");
}

TEST_F(WindowsFilesTest, ALogoInTheFolderIsPrinted)
{
    fs::copy_file(fs::path(IMAGE_FIXTURES_DIR) / "rgb.png", m_folder / utf8Path("logo \xE6\x9D\xB1.png"));
    BusinessDetails details = shop;
    details.logo = inFolder("logo \xE6\x9D\xB1.png");
    const Status written = writePriceList(details, goods, "Pricelist.pdf");
    ASSERT_TRUE(written.ok()) << written.message();

    const testing::PdfContent content = testing::readPdf(inFolder("Pricelist.pdf"));
    EXPECT_EQ(content.images.size(), 1u);
    EXPECT_NE(content.find("Sugar"), nullptr);
}

TEST_F(WindowsFilesTest, AMissingLogoIsNamedInUtf8)
{
    BusinessDetails details = shop;
    details.logo = inFolder("gone \xE2\x82\xB9.png");
    EXPECT_EQ(writePriceList(details, goods, "Pricelist.pdf").message(),
              "open " + details.logo + ": " + testing::reason(testing::Fault::fileMissing));
    EXPECT_FALSE(fs::exists(m_folder / L"Pricelist.pdf"));
}

// How the viewer shares the file decides what the new price list can do.
struct Viewer {
    const char* name;
    DWORD sharing;
    bool replaced;
};

void PrintTo(const Viewer& viewer, std::ostream* out)
{
    *out << viewer.name;
}

class HeldPriceList : public WindowsFilesTest, public ::testing::WithParamInterface<Viewer> {};

TEST_P(HeldPriceList, IsReplacedWhereTheViewerAllows)
{
    testing::writeFile(inFolder("Pricelist.pdf"), "the previous price list");
    const HANDLE viewer = openForReading("Pricelist.pdf", GetParam().sharing);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);

    const Status written = writePriceList(shop, goods, "Pricelist.pdf");
    const std::string seenByViewer = contentOf(viewer);
    CloseHandle(viewer);

    if (GetParam().replaced) {
        ASSERT_TRUE(written.ok()) << written.message();
        EXPECT_EQ(testing::readFile(inFolder("Pricelist.pdf")).substr(0, 5), "%PDF-");
        EXPECT_NE(testing::readPdf(inFolder("Pricelist.pdf")).find("Tea"), nullptr);
    } else {
        EXPECT_FALSE(written.ok());
        EXPECT_EQ(testing::readFile(inFolder("Pricelist.pdf")), "the previous price list");
        EXPECT_EQ(seenByViewer, "the previous price list");
    }
    // No temporary file is left behind either way.
    EXPECT_EQ(namesIn(m_folder), std::vector<std::string>{"Pricelist.pdf"});
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, HeldPriceList,
    ::testing::Values(
        // Sharing everything: the new file is moved into place, the viewer keeps the old one.
        Viewer{"SharingReadWriteDelete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
        // No delete sharing: the move is refused, the content goes in place.
        Viewer{"SharingReadWrite", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        // Reading only: nothing may change the file, and the old one stays whole.
        Viewer{"SharingReadOnly", FILE_SHARE_READ, false}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace pricelist
