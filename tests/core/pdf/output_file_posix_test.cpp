// The output file as the system sees it, through wrapped system calls
// (system_call_seams.h): the order of the calls that make a replacement last,
// and the in-place rewrite that a refused rename or a closed folder falls
// back to, on file systems with and without fallocate.
#include "pdf/file/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <linux/fs.h>
#include <optional>

#include "file_bytes.h"
#include "scratch_folder.h"
#include "system_call_seams.h"
#include "write_refusals.h"

namespace pricelist::pdf {
namespace {

namespace fs = std::filesystem;

// "<word> 1\n<word> 2\n..." cut to `size` bytes: no byte is zero, and a piece
// copied to the wrong place shows.
std::string numberedLines(std::string_view word, std::size_t size)
{
    std::string text;
    for (int line = 1; text.size() < size; ++line) {
        text.append(word).append(" ").append(std::to_string(line)).append("\n");
    }
    text.resize(size);
    return text;
}

// Whether the file at `path` holds `expected`, byte for byte; the failure
// names the first byte that differs instead of printing both.
::testing::AssertionResult holds(const std::string& path, const std::string& expected)
{
    const std::string actual = testing::readFile(path);
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure()
           << path << " has " << actual.size() << " bytes, not " << expected.size()
           << ", the first differing at byte " << (differ.first - actual.begin());
}

// What a replacement should ask of the system, with "temporary", "target"
// and "folder" standing for the absolute paths of the test's files.
struct SyncCase {
    const char* name;
    bool renameRefused;
    std::vector<std::array<const char*, 3>> calls;
};

void PrintTo(const SyncCase& c, std::ostream* out)
{
    *out << c.name;
}

const SyncCase syncCases[] = {
    {"Renamed",
     false,
     {{"fsync", "temporary", ""}, {"rename", "temporary", "target"}, {"fsync", "folder", ""}}},
    // The copy in place is synced too before the commit reports success.
    {"CopiedInPlace",
     true,
     {{"fsync", "temporary", ""}, {"rename", "temporary", "target"}, {"fsync", "target", ""}}},
};

class SyncOrderTest : public ::testing::TestWithParam<SyncCase> {
protected:
    testing::ScratchFolder m_directory;
};

TEST_P(SyncOrderTest, TheContentIsOnDiskBeforeItBecomesThePriceList)
{
    testing::writeFile("Pricelist.pdf", "old");
    testing::SystemCallLog log;
    {
        std::optional<testing::ScopedRenameRefusal> refusal;
        if (GetParam().renameRefused) {
            refusal.emplace(EBUSY);
        }
        Result<OutputFile> file = OutputFile::create("Pricelist.pdf");
        ASSERT_TRUE(file.ok()) << file.message();
        ASSERT_TRUE(file->write("new").ok());
        const Status committed = file->commit();
        ASSERT_TRUE(committed.ok()) << committed.message();
    }
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "new");

    // The temporary file's name is known only from the calls: the first that names it.
    ASSERT_FALSE(log.calls().empty());
    const fs::path temporary = log.calls().front().path;
    const fs::path folder = fs::canonical(m_directory.path());
    EXPECT_EQ(temporary.parent_path(), folder);
    EXPECT_EQ(temporary.filename().string().rfind(".Pricelist.pdf.tmp-", 0), 0u) << temporary;
    const auto pathOf = [&](std::string_view stand) {
        return stand == "temporary" ? temporary.string()
               : stand == "target"  ? (folder / "Pricelist.pdf").string()
               : stand == "folder"  ? folder.string()
                                    : std::string(stand);
    };
    std::vector<testing::SystemCall> expected;
    for (const auto& [name, path, target] : GetParam().calls) {
        expected.push_back({name, pathOf(path), pathOf(target)});
    }
    EXPECT_EQ(log.calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Replacements, SyncOrderTest, ::testing::ValuesIn(syncCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// How the price list comes to be rewritten in place.
enum class Route {
    BoundFile,         // the rename is refused (EBUSY), as for a file bound into a container
    AppendOnlyFolder,  // the folder refuses renames (EPERM), as a sticky one does
    ClosedFolder,      // the folder takes no temporary file at all
};

struct InPlaceCase {
    const char* name;
    Route route;
    bool withoutFallocate;  // a file system without fallocate (ext3, NFSv3)
};

void PrintTo(const InPlaceCase& c, std::ostream* out)
{
    *out << c.name;
}

const InPlaceCase inPlaceCases[] = {
    {"BoundFile", Route::BoundFile, false},
    {"BoundFileWithoutFallocate", Route::BoundFile, true},
    {"AppendOnlyFolder", Route::AppendOnlyFolder, false},
    {"AppendOnlyFolderWithoutFallocate", Route::AppendOnlyFolder, true},
    {"ClosedFolder", Route::ClosedFolder, false},
    {"ClosedFolderWithoutFallocate", Route::ClosedFolder, true},
};

// Folder flags hold even for root, but need a file system that has them and
// the right to set them: where they do not take, those routes are skipped.
class InPlaceRewriteTest : public ::testing::TestWithParam<InPlaceCase> {
protected:
    void SetUp() override
    {
        fs::create_directory("shared");
        testing::writeFile(m_path, m_old);
        if (GetParam().route == Route::BoundFile) {
            return;
        }
        const int flag = GetParam().route == Route::ClosedFolder ? FS_IMMUTABLE_FL : FS_APPEND_FL;
        if (!m_flag.emplace("shared", flag).set()) {
            GTEST_SKIP() << "this file system cannot set the folder's flag";
        }
    }

    // Writes `bytes` to the price list, with the disk full beyond `room`
    // bytes from the moment the bytes go to the price list itself: at once
    // in place, at commit() when they go to a temporary file first.
    Status rewrite(const std::string& bytes, std::optional<rlim_t> room = std::nullopt)
    {
        std::optional<testing::ScopedNoFallocate> noFallocate;
        if (GetParam().withoutFallocate) {
            noFallocate.emplace();
        }
        std::optional<testing::ScopedRenameRefusal> refusal;
        if (GetParam().route == Route::BoundFile) {
            refusal.emplace(EBUSY);
        }
        Result<OutputFile> file = OutputFile::create(m_path);
        if (!file) {
            return file.status();
        }
        std::optional<testing::ScopedFileSizeLimit> full;
        if (room && !file->replacesOnCommit()) {
            full.emplace(*room);
        }
        const Status written = file->write(bytes);
        if (room && !full) {
            full.emplace(*room);
        }
        return written.ok() ? file->commit() : written;
    }

    const std::string m_path = "shared/Pricelist.pdf";
    const std::string m_old = numberedLines("the previous price list", 20'000);
    testing::ScratchFolder m_directory;
    std::optional<testing::ScopedFolderFlag> m_flag;
};

TEST_P(InPlaceRewriteTest, GivesExactlyTheNewContent)
{
    Status written = rewrite("shorter");
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(testing::readFile(m_path), "shorter");

    const std::string longer = numberedLines("the new price list", 200'000);
    written = rewrite(longer);
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_TRUE(holds(m_path, longer));
}

// The disk has room for more than the old file but not for the new one: the
// old file stays as it was, byte for byte, and the error says why.
TEST_P(InPlaceRewriteTest, AFullDiskLeavesTheOldFileWhole)
{
    const Status written = rewrite(numberedLines("the new price list", 200'000), 100'000);
    EXPECT_EQ(written.message(), "write " + m_path + ": File too large");
    EXPECT_TRUE(holds(m_path, m_old));
}

INSTANTIATE_TEST_SUITE_P(Routes, InPlaceRewriteTest, ::testing::ValuesIn(inPlaceCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace pricelist::pdf
